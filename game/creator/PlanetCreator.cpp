/*
 * Runs the editing of the custom planet: it opens and closes tool panels, paints terrain and
 * people into vertex colours, sets the shader globals for palette and climate, builds the ring and
 * shield, and converts the planet to and from a save record. A vertex colour holds damage in r and
 * b, people in g and terrain height in a; painting, reset and saving share these channels. Button
 * presses choose the brush, PaintArea applies it at a point, and update() tidies up between
 * frames. CloseOpenTools is the common way back to having no tool in hand.
 */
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
#include "game/creator/ColourPicker.h"
#include "game/creator/SaveLoadCustomPlanet.h"
#include "game/creator/SliderUpdate.h"
#include "game/planet/Clouds.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetController.h"
#include "game/planet/RingSpawner.h"
#include "game/planet/Shield.h"
#include "game/planet/ShieldScenery.h"
#include "game/ui/HudHighlight.h"
#include "game/ui/TweenBase.h"
#include "game/ui/WindowTween.h"

namespace {

// The colour buttons by object name, and the globals they show.
struct SwatchParameter {
    const char* button;
    const char* parameter;
};
constexpr SwatchParameter kSwatches[] = {{"Ground", "_GroundColour"},
                                         {"Desert", "_DesertColour"},
                                         {"Water", "_WaterColour"},
                                         {"Lights", "_LightColour"},
                                         {"Atmosphere", "_AtmosphereColour"}};

float finite(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}

glm::vec4 finiteColour(const glm::vec4& c) {
    return {finite(c.r, 0.0f, 1.0f), finite(c.g, 0.0f, 1.0f), finite(c.b, 0.0f, 1.0f),
            finite(c.a, 0.0f, 1.0f)};
}

void paintSwatch(wb::Image* swatch, const glm::vec4& c) {
    if (swatch) swatch->color = wb::Color(c.r, c.g, c.b, 1.0f);
}

// Background only, or background and first child.
void highlight(wb::Image* image, bool selected, bool setIcon) {
    if (!image) return;
    if (setIcon)
        game::ui::HighlightButton(image, selected);
    else
        game::ui::PaintImage(image, game::ui::ButtonColour(selected));
}

}  // namespace

// ---- Frame ----

void PlanetCreator::awake() {
    Control = wb::Ref<PlanetCreator>(this);
    if (Earth* e = gameObject().getComponent<Earth>()) earth = wb::Ref<Earth>(e);
}

void PlanetCreator::start() {
    const std::pair<const char*, glm::vec4> palette[] = {{"_GroundColour", kGroundColour},
                                                         {"_DesertColour", kDesertColour},
                                                         {"_WaterColour", kWaterColour},
                                                         {"_LightColour", kLightColour}};
    // An alpha above zero marks a colour as already set, and it is kept; the negated test also
    // treats NaN as not set.
    for (const auto& [parameter, colour] : palette)
        if (!(wb::Shader::getGlobalVector(parameter).a > 0.0f)) SetColour(parameter, colour);
    RefreshSwatches();
}

void PlanetCreator::update() {
    // The create bar hidden (its HUD button, another layout): nothing of it stays open or in hand.
    if (wb::GameObject* bar = createPanel.get(); bar && !bar->activeInHierarchy()) {
        WindowTween* window = colourPicker.get();
        SaveLoadCustomPlanet* slots = SaveLoadCustomPlanet::Control.get();
        TweenBase* current = currentTween.get();
        if ((window && window->CheckOpen()) || (slots && slots->Open()) ||
            (current && current->CheckOpen()) || brushSelected != brushType::Default) {
            // Passing false asks for no slider reset and also skips the save/load window, which is
            // why that one is closed by its own call.
            CloseOpenTools(false);
            if (slots) slots->CloseWindows();
        }
    }
    // A panel queued behind a closing one opens once the closing one has come to rest.
    if (TweenBase* next = nextTween.get()) {
        TweenBase* current = currentTween.get();
        if (!current || current->CheckIdle()) ShowMenu(next);
    }
    // The density view ends as soon as another tool is chosen.
    if (popDensity && brushSelected != brushType::Population) {
        // Switching the population brush off leaves the density material on the planet; it is
        // here, on the next update, that the planet's own material comes back.
        popDensity = false;
        ResetMaterial();
    }
    // The cursor shows only while the brush is on the surface under the finger.
    if (wb::GameObject* c = cursor.get()) {
        // One frame of slack lets painting run before or after this update within a frame. A
        // stroke ending on frame 100 keeps the cursor through 101 and hides it on 102.
        const bool shown = brushSelected != brushType::Default && paintedFrame >= wb::Time::frameCount() - 1;
        if (c->activeSelf() != shown) c->setActive(shown);
    }
}

void PlanetCreator::onDestroy() {
    // Lets go of Control only while it still points here, so destroying an older creator leaves a
    // newer one registered.
    if (Control.get() == this) Control = {};
}

// ---- Tool panels ----

namespace {
wb::Image* panelButton(const std::vector<PlanetCreator::ToolPanel>& panels, const TweenBase* tween) {
    for (const auto& p : panels)
        if (p.tween.get() == tween) return p.button.get();
    return nullptr;
}
}  // namespace

// Opens a panel, closes it if it is already the open one, or queues it behind another. Press B
// while A is open: B goes to nextTween, CloseOpenTools starts A closing, and the method stops at
// the idle test. Once A rests, update() calls again; B becomes current, nextTween is cleared and B
// opens.
void PlanetCreator::ShowMenu(TweenBase* tween) {
    if (!tween) return;
    TweenBase* current = currentTween.get();
    if (!current || (current->CheckIdle() && !current->CheckOpen())) {
        currentTween = wb::Ref<TweenBase>(tween);
    } else {
        nextTween = wb::Ref<TweenBase>(tween);
    }
    // A panel cannot wait for itself: asking for the current one again leaves nothing queued, so
    // the request just closes it.
    if (currentTween.get() == nextTween.get()) nextTween = {};
    CloseOpenTools(false);
    current = currentTween.get();
    if (!current || !current->CheckIdle()) return;
    if (current->CheckOpen()) {
        current->TriggerTransition(true);
        game::ui::HighlightButton(panelButton(toolPanels, current), false);
    } else if (!nextTween) {
        current->TriggerTransition(false);
        game::ui::HighlightButton(panelButton(toolPanels, current), true);
    } else {
        currentTween = nextTween;
    }
}

std::string PlanetCreator::OpenPanelName() const {
    for (const auto& p : toolPanels)
        if (TweenBase* t = p.tween.get(); t && t->CheckOpen()) return p.name;
    return {};
}

// ---- Brushes ----

void PlanetCreator::SetTerrainBrush(wb::Image* image) {
    // Pressing the selected button again puts the brush down; pressing a different terrain button
    // keeps the terrain brush and moves the highlight.
    if (brushSelected == brushType::Terrain && image && image == selectedButton.get())
        brushSelected = brushType::Default;
    else
        brushSelected = brushType::Terrain;
    SetButton(image, true);
}

void PlanetCreator::SetPopulationBrush(wb::Image* image) {
    if (brushSelected == brushType::Population && image && image == selectedButton.get()) {
        brushSelected = brushType::Default;
    } else {
        Earth* e = earth.get();
        if (e && e->_rend && populationDensity) {
            // The planet's material is remembered only while the density view is off; otherwise a
            // second press could store the density material as the one to go back to.
            if (!popDensity) createMaterial = e->_rend->sharedMaterial();
            e->_rend->setSharedMaterial(populationDensity);
        }
        popDensity = true;
        brushSelected = brushType::Population;
    }
    SetButton(image, true);
}

// Moves the highlight to this button. Null, or the button already selected, leaves none selected,
// so the brush methods must compare with selectedButton before they call here.
void PlanetCreator::SetButton(wb::Image* image, bool setIcon) {
    wb::Image* current = selectedButton.get();
    if (current) highlight(current, false, setIcon);
    if (!image || image == current) {
        selectedButton = {};
        return;
    }
    highlight(image, true, setIcon);
    selectedButton = wb::Ref<wb::Image>(image);
}

// ---- Painting ----

std::int32_t PlanetCreator::CountPopulation(const std::vector<glm::vec4>& colours) {
    // Each vertex adds g times 100 with the fraction dropped: 0.057 counts as 5 people, and the
    // painting limit of 0.1 as 10. The sum runs in 64 bits and is capped at the largest 32-bit
    // value instead of wrapping.
    std::int64_t n = 0;
    for (const glm::vec4& c : colours)
        n += static_cast<std::int64_t>(std::trunc(std::clamp(c.g, 0.0f, 1.0f) * 100.0f));
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

void PlanetCreator::PaintArea(const glm::vec3& pos) {
    // Real time: the brush keeps its pace in slow motion and still paints while the game is paused.
    PaintAreaFor(pos, wb::Time::unscaledDeltaTime());
}

// Applies dt seconds of the brush at a world point, strongest at the centre and fading to nothing
// at the rim, then recounts the people and uploads the colours. Without a planet or a positive
// range, only the cursor moves.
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
        // Squared distances rule out far vertices before a root is taken; testing d again keeps
        // the falloff above zero if rounding brings d up to range.
        const float d = std::sqrt(d2);
        if (!(d < range)) continue;
        glm::vec4 c = colours[i];
        // With range 2, a vertex 0.5 away gets 0.75 of the full strength.
        const float f = 1.0f - d / range;
        if (terrain) {
            // Above 1 the step shrinks towards the limit of 2. With dt 0.02, intensity 1 and f
            // 0.75 it is 0.075 at heights up to 1, but 0.0375 at 1.5, where s is 0.5.
            const float s = c.a > 1.0f ? 2.0f - c.a : 1.0f;
            c.a += dt * intensity * 5.0f * f * s;
            // Land sunk under the sea drowns its people.
            if (c.a < 0.5f && intensity < 0.0f) c.g = 0.0f;
        } else if (c.a > 0.5f) {
            // People change only on land, above 0.5, and damage holds them back: r at 0.2 leaves
            // 80 percent of the step, r at 1 leaves none.
            c.g += dt * intensity * 0.05f * f * (1.0f - c.r);
        }
        c.g = std::clamp(c.g, 0.0f, 0.1f);
        c.a = std::clamp(c.a, 0.0f, 2.0f);
        colours[i] = c;
    }
    // The whole shell is recounted; painted people are not killed people, so the killed count stays.
    const std::int32_t counted = CountPopulation(colours);
    // Must come before SetPopCount, since it needs the old count: going from 1200 to 1260 adds 60.
    // Terrain strokes are left out, so people who drown are not counted as painted away.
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

// Serves both a press on a colour button and the closing of the picker, which passes the selected
// button back in so that SetButton clears it. While the window is still moving the highlight is
// left alone, so a press in mid-animation does not toggle it.
void PlanetCreator::TriggerColourWheelTween(wb::Image* image) {
    WindowTween* window = colourPicker.get();
    if (window && window->CheckOpen() && image && image != selectedButton.get()) {
        // Open for another colour: the highlight moves, the picker stays.
        SetButton(image, false);
        return;
    }
    if (!window || window->CheckIdle()) SetButton(image, false);
    if (window) window->TriggerTransition(false);
}

void PlanetCreator::CloseColourWheel() {
    TriggerColourWheelTween(selectedButton.get());
}

wb::Image* PlanetCreator::Swatch(const std::string& buttonName) const {
    for (const auto& ref : _planetBuildBtns)
        if (wb::Image* b = ref.get(); b && b->gameObject().name() == buttonName)
            return game::ui::FirstChildImage(b->gameObject());
    return nullptr;
}

void PlanetCreator::RefreshSwatches() {
    for (const SwatchParameter& s : kSwatches) {
        const glm::vec4 c = wb::Shader::getGlobalVector(s.parameter);
        if (wb::Image* swatch = Swatch(s.button)) paintSwatch(swatch, c);
    }
}

SliderUpdate* PlanetCreator::SliderFor(const std::string& parameter) const {
    for (const auto& ref : slidersToUpdate)
        if (SliderUpdate* s = ref.get(); s && s->ShaderValue() == parameter) return s;
    return nullptr;
}

// ---- Ring and shield ----

void PlanetCreator::SetRing(bool enabled, bool forceReset) {
    // With forceReset an enabled ring is rebuilt even if it stands; without it CheckRing acts only
    // on a difference from the flag. The flag is set first because both paths read it.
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

// PopulateShield overwrites the shield reference, so the old shield has to go first or this class
// could no longer remove it.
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

// On the custom planet this clears damage and rebuilds the ring and shield if they are on, keeping
// the player's colours. With another planet current, or none, it returns palette and climate to
// their defaults and switches ring and shield off. Both cases end by closing the tools and asking
// the sliders to reset.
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
        RefreshSwatches();
    }
    CloseOpenTools(true);
}

// Does nothing until the density view has stored a material in createMaterial. That material is
// kept afterwards, so repeated calls just set it again.
void PlanetCreator::ResetMaterial() {
    Earth* e = earth.get();
    if (createMaterial && CustomIsCurrent() && e && e->_rend) e->_rend->setSharedMaterial(createMaterial);
}

// The picker is closed first, because that needs selectedButton, which is cleared further down.
// Clearing popDensity at the end tells update() that the material has already been dealt with.
// With reset true the sliders are also asked to return to their defaults.
void PlanetCreator::CloseOpenTools(bool reset) {
    if (WindowTween* window = colourPicker.get(); window && window->CheckOpen())
        TriggerColourWheelTween(selectedButton.get());
    if (TweenBase* current = currentTween.get()) {
        current->TriggerTransition(true);
        game::ui::HighlightButton(panelButton(toolPanels, current), false);
    }
    if (wb::Image* current = selectedButton.get()) game::ui::HighlightButton(current, false);
    selectedButton = {};
    for (const auto& ref : slidersToUpdate)
        if (SliderUpdate* s = ref.get()) s->ElementDisplay(true, reset);
    // A reset or another planet also puts the save/load window away.
    if (reset)
        if (SaveLoadCustomPlanet* slots = SaveLoadCustomPlanet::Control.get()) slots->CloseWindows();
    brushSelected = brushType::Default;
    ResetMaterial();
    popDensity = false;
}

// ---- Save records ----

PlanetCreatorSaveData PlanetCreator::GetSaveData() const {
    PlanetCreatorSaveData d;
    d.SaveVersion = 1;
    if (const Earth* e = earth.get()) {
        d.population = e->GetPopCount();
        // Each vertex shrinks to height then people: r 0.3, g 0.05, b 0, a 1.2 is stored as (1.2,
        // 0.05). Damage is not saved, so a loaded planet comes back healed.
        d.vertColours.reserve(e->_vertColours.size());
        for (const glm::vec4& c : e->_vertColours)
            d.vertColours.emplace_back(finite(c.a, 0.0f, 2.0f), finite(c.g, 0.0f, 0.1f));
    }
    // Non-finite values have no JSON form; a saved planet must read back.
    d.groundColour = finiteColour(wb::Shader::getGlobalVector("_GroundColour"));
    d.desertColour = finiteColour(wb::Shader::getGlobalVector("_DesertColour"));
    d.waterColour = finiteColour(wb::Shader::getGlobalVector("_WaterColour"));
    d.lightColour = finiteColour(wb::Shader::getGlobalVector("_LightColour"));
    d.temperature = finite(wb::Shader::getGlobalFloat("_Temperature"), -1.0f, 1.0f);
    d.cloudEdge = finite(wb::Shader::getGlobalFloat("_CloudEdge"), 0.0f, 1.0f);
    d.atmosphereColour = finiteColour(wb::Shader::getGlobalVector("_AtmosphereColour"));
    d.ringEnabled = ringEnabled;
    d.shieldEnabled = shieldEnabled;
    d.saveDateTicks = SaveDate::Today();
    return d;
}

// Applies a record to the custom planet, or returns false with nothing changed when another planet
// is current or the vertex counts differ. The planet reset in the middle must come before terrain,
// people, ring and shield are set, or it would work on the new state.
bool PlanetCreator::LoadSaveData(const PlanetCreatorSaveData& saveData) {
    Earth* e = earth.get();
    if (!CustomIsCurrent()) return false;
    // A record made for another shell would paint the wrong vertices or none; it is refused whole.
    if (e && e->_vertColours.size() != saveData.vertColours.size()) return false;
    const glm::vec4 ground = finiteColour(saveData.groundColour),
                    desert = finiteColour(saveData.desertColour), water = finiteColour(saveData.waterColour),
                    light = finiteColour(saveData.lightColour), air = finiteColour(saveData.atmosphereColour);
    SetColour("_GroundColour", ground);
    SetColour("_DesertColour", desert);
    SetColour("_WaterColour", water);
    SetColour("_LightColour", light);
    SetColour("_AtmosphereColour", air);
    // Kept as a lambda because it runs twice, before the reset and after it. A global with no
    // slider of its own is set directly.
    auto setSliders = [this, &saveData] {
        if (SliderUpdate* s = SliderFor("_Temperature"))
            s->SetSliderValue(finite(saveData.temperature, -1.0f, 1.0f));
        else
            SetTemperature(saveData.temperature);
        if (SliderUpdate* s = SliderFor("_CloudEdge"))
            s->SetSliderValue(finite(saveData.cloudEdge, 0.0f, 1.0f));
        else
            SetCloudEdge(saveData.cloudEdge);
    };
    setSliders();
    paintSwatch(Swatch("Ground"), ground);
    paintSwatch(Swatch("Desert"), desert);
    paintSwatch(Swatch("Water"), water);
    paintSwatch(Swatch("Lights"), light);
    if (PlanetController* pc = planetController.get())
        pc->ResetPlanet();
    else
        ResetPlanet();
    paintSwatch(atmosphereSelect.get(), air);
    if (e) {
        e->ResetKilledPopCount();
        std::vector<glm::vec4> colours;
        colours.reserve(saveData.vertColours.size());
        // The reverse of GetSaveData: x returns to alpha and y to green, with both damage channels
        // at 0. Values are limited again because a record can hold numbers outside the painting
        // range.
        for (const glm::vec2& v : saveData.vertColours)
            colours.emplace_back(0.0f, finite(v.y, 0.0f, 0.1f), 0.0f, finite(v.x, 0.0f, 2.0f));
        e->_vertColours = std::move(colours);
        // The record's own count is used instead of a recount, with a negative one raised to 0.
        e->SetPopCount(std::max(0, saveData.population));
        if (const auto& mesh = e->mesh();
            mesh && mesh->vertexCount() == static_cast<int>(e->_vertColours.size()))
            mesh->setColors(e->_vertColours);
        PlanetController::PopulationCount();
        if (Clouds* c = e->clouds.get()) c->CloudsReset();
    }
    ringEnabled = saveData.ringEnabled;
    shieldEnabled = saveData.shieldEnabled;
    // Passing the flag twice covers both cases: true rebuilds the ring or shield even if one
    // stands, while false goes to CheckRing or CheckShield, which removes it.
    SetRing(saveData.ringEnabled, saveData.ringEnabled);
    SetShield(saveData.shieldEnabled, saveData.shieldEnabled);
    // The reset above returns the sliders to their defaults and the clouds to their usual edge; the
    // planet's own climate comes back after it.
    setSliders();
    return true;
}
