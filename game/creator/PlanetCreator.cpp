#include "game/creator/PlanetCreator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Widgets.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetController.h"
#include "game/planet/RingSpawner.h"
#include "game/planet/Shield.h"
#include "game/planet/ShieldScenery.h"
#include "game/ui/HudHighlight.h"

// ---- Frame ----

void PlanetCreator::awake() {
    Control = wb::Ref<PlanetCreator>(this);
    if (Earth* e = gameObject().getComponent<Earth>()) earth = wb::Ref<Earth>(e);
}

void PlanetCreator::update() {
    // The density view ends as soon as another tool is chosen.
    if (popDensity && brushSelected != brushType::Population) {
        popDensity = false;
        ResetMaterial();
    }
    // The cursor shows only while the brush is on the surface under the finger.
    if (wb::GameObject* c = cursor.get()) {
        const bool shown = brushSelected != brushType::Default && paintedFrame >= wb::Time::frameCount() - 1;
        if (c->activeSelf() != shown) c->setActive(shown);
    }
}

void PlanetCreator::onDestroy() {
    if (Control.get() == this) Control = {};
}

// ---- Brushes ----

void PlanetCreator::SetTerrainBrush(wb::Image* image) {
    if (brushSelected == brushType::Terrain && image && image == selectedButton.get())
        brushSelected = brushType::Default;
    else
        brushSelected = brushType::Terrain;
    SetButton(image, false);
}

void PlanetCreator::SetPopulationBrush(wb::Image* image) {
    if (brushSelected == brushType::Population && image && image == selectedButton.get()) {
        brushSelected = brushType::Default;
    } else {
        Earth* e = earth.get();
        if (e && e->_rend && populationDensity) {
            if (!popDensity) createMaterial = e->_rend->sharedMaterial();
            e->_rend->setSharedMaterial(populationDensity);
        }
        popDensity = true;
        brushSelected = brushType::Population;
    }
    SetButton(image, false);
}

void PlanetCreator::SetButton(wb::Image* image, bool setIcon) {
    wb::Image* current = selectedButton.get();
    if (current) {
        game::ui::HighlightButton(current, false);
        (void)setIcon;
    }
    if (!image || image == current) {
        selectedButton = {};
        return;
    }
    game::ui::HighlightButton(image, true);
    selectedButton = wb::Ref<wb::Image>(image);
}

// ---- Painting ----

std::int32_t PlanetCreator::CountPopulation(const std::vector<glm::vec4>& colours) {
    std::int64_t n = 0;
    for (const glm::vec4& c : colours)
        n += static_cast<std::int64_t>(std::trunc(std::clamp(c.g, 0.0f, 1.0f) * 100.0f));
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

void PlanetCreator::PaintArea(const glm::vec3& pos) {
    // Real time: the brush keeps its pace in slow motion and still paints while the game is paused.
    PaintAreaFor(pos, wb::Time::unscaledDeltaTime());
}

void PlanetCreator::PaintAreaFor(const glm::vec3& pos, float dt) {
    if (brushSelected == brushType::Default) return;
    Earth* e = earth.get();
    if (cursor) {
        wb::Transform& t = cursor->transform();
        t.setPosition(pos);
        const glm::vec3 up = glm::length(pos) > 1e-6f ? glm::normalize(pos) : glm::vec3(0, 1, 0);
        t.setRotation(wb::fromToRotation(glm::vec3(0, 1, 0), up));
        t.setLocalScale(glm::vec3(range));
        paintedFrame = static_cast<std::int32_t>(wb::Time::frameCount());
    }
    if (!e || !(range > 0.0f)) return;
    std::vector<glm::vec4>& colours = e->_vertColours;
    const std::size_t count = std::min(colours.size(), e->_vertsWorldPos.size());
    const float range2 = range * range;
    const bool terrain = brushSelected == brushType::Terrain;
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 d3 = e->_vertsWorldPos[i] - pos;
        const float d2 = glm::dot(d3, d3);
        if (!(d2 < range2)) continue;
        const float d = std::sqrt(d2);
        if (!(d < range)) continue;
        glm::vec4 c = colours[i];
        const float f = 1.0f - d / range;
        if (terrain) {
            const float s = c.a > 1.0f ? 2.0f - c.a : 1.0f;
            c.a += dt * intensity * 5.0f * f * s;
            // Land sunk under the sea drowns its people.
            if (c.a < 0.5f && intensity < 0.0f) c.g = 0.0f;
        } else if (c.a > 0.5f) {
            c.g += dt * intensity * 0.05f * f * (1.0f - c.r);
        }
        c.g = std::clamp(c.g, 0.0f, 0.1f);
        c.a = std::clamp(c.a, 0.0f, 2.0f);
        colours[i] = c;
    }
    // The whole shell is recounted; painted people are not killed people, so the killed count stays.
    const std::int32_t counted = CountPopulation(colours);
    if (!terrain) populationPainted += static_cast<std::int64_t>(counted) - e->GetPopCount();
    e->SetPopCount(counted);
    PlanetController::PopulationCount();
    if (const auto& mesh = e->mesh(); mesh && mesh->vertexCount() == static_cast<int>(colours.size()))
        mesh->setColors(colours);
}

// ---- Palette ----

void PlanetCreator::SetColour(const std::string& parameter, const glm::vec4& colour) {
    wb::Shader::setGlobalVector(parameter, colour);
}

void PlanetCreator::SetTemperature(float value) {
    wb::Shader::setGlobalFloat("_Temperature", std::clamp(value, 0.0f, 1.0f));
}

void PlanetCreator::SetCloudEdge(float value) {
    wb::Shader::setGlobalFloat("_CloudEdge", std::clamp(value, 0.0f, 1.0f));
}

// ---- Ring and shield ----

void PlanetCreator::SetRing(bool enabled, bool forceReset) {
    ringEnabled = enabled;
    game::ui::HighlightButton(ringSelect.get(), enabled);
    if (forceReset)
        ResetRing();
    else
        CheckRing();
}

void PlanetCreator::SetShield(bool enabled, bool forceReset) {
    shieldEnabled = enabled;
    game::ui::HighlightButton(shieldSelect.get(), enabled);
    if (forceReset)
        ResetShield();
    else
        CheckShield();
}

void PlanetCreator::CheckRing() {
    RingSpawner* r = ringSpawner.get();
    if (!r) return;
    const bool hasPieces = r->transform().childCount() > 0;
    if (!hasPieces && ringEnabled)
        r->PopulateRing();
    else if (hasPieces && !ringEnabled)
        r->RemoveRing();
}

void PlanetCreator::ResetRing() {
    RingSpawner* r = ringSpawner.get();
    if (!r) return;
    r->RemoveRing();
    if (ringEnabled) r->PopulateRing();
}

void PlanetCreator::CheckShield() {
    if (!shield && shieldEnabled)
        PopulateShield();
    else if (shield && !shieldEnabled)
        RemoveShield();
}

void PlanetCreator::ResetShield() {
    RemoveShield();
    if (shieldEnabled) PopulateShield();
}

void PlanetCreator::PopulateShield() {
    wb::Transform* parent = shieldParent.get();
    if (!parent) parent = &transform();
    // The generator stands on the face the camera first sees.
    const glm::vec3 site = glm::normalize(glm::vec3(-0.35f, 0.6f, 0.72f)) * 15.2f;
    Shield& s = ShieldScenery::BuildShield(gameObject().scene(), *parent, "CustomShield", shieldRadius, site);
    s.gameObject().setActive(true);
    s.ActivateShield();
    shield = wb::Ref<wb::GameObject>(&s.gameObject());
}

void PlanetCreator::RemoveShield() {
    if (wb::GameObject* s = shield.get()) {
        s->setActive(false);
        wb::destroy(*s);
    }
    shield = {};
}

// ---- Reset ----

bool PlanetCreator::CustomIsCurrent() {
    const PlanetRef& p = PlanetController::_currentPlanetStatic;
    return p && p->planetType == PlanetObject::PlanetType::Custom;
}

void PlanetCreator::ResetPlanet() {
    Earth* e = earth.get();
    if (e && CustomIsCurrent()) {
        // Damage heals; terrain and people stay.
        for (glm::vec4& c : e->_vertColours) {
            c.r = 0.0f;
            c.b = 0.0f;
        }
        if (const auto& mesh = e->mesh();
            mesh && mesh->vertexCount() == static_cast<int>(e->_vertColours.size()))
            mesh->setColors(e->_vertColours);
        if (ringEnabled) ResetRing();
        if (shieldEnabled) ResetShield();
    } else {
        SetColour("_GroundColour", kGroundColour);
        SetColour("_DesertColour", kDesertColour);
        SetColour("_WaterColour", kWaterColour);
        SetColour("_LightColour", kLightColour);
        SetTemperature(kTemperature);
        SetCloudEdge(kCloudEdge);
        if (ringEnabled) SetRing(false, false);
        if (shieldEnabled) SetShield(false, false);
        for (const auto& reset : swatchReset)
            if (reset) reset();
    }
    CloseOpenTools(true);
}

void PlanetCreator::ResetMaterial() {
    Earth* e = earth.get();
    if (createMaterial && CustomIsCurrent() && e && e->_rend) e->_rend->setSharedMaterial(createMaterial);
}

void PlanetCreator::CloseOpenTools(bool reset) {
    (void)reset;
    if (wb::Image* current = selectedButton.get()) game::ui::HighlightButton(current, false);
    selectedButton = {};
    brushSelected = brushType::Default;
    ResetMaterial();
    popDensity = false;
}
