/*
 * Sets up a rig with two spawn points and keeps a glowing sun and moon on them.
 * makeFlatEarthScenery fills the component's references and templates and leaves the rig switched
 * off and bare. Once the rig is active, onEnable subscribes to PlanetController::onResetStar and
 * ResetStar puts the bodies in place; they circle because they hang under the turning rig. The
 * sun's FlatEarthStar lists itself in _live and damages the current planet shell from wherever the
 * rig has carried it.
 */
#include "game/planet/FlatEarthScenery.h"

#include <algorithm>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/WeaponInterfaces.h"

void FlatEarthScenery::update() {
    // Scaled by frame time: at 2 degrees a second a full circle takes 180 seconds at any frame
    // rate.
    transform().rotate(glm::vec3(0.0f, kTurnRate * wb::Time::deltaTime(), 0.0f), false);
}

void FlatEarthScenery::ResetStar() {
    if (!gameObject().activeInHierarchy()) return;
    auto refill = [this](wb::Transform* spawn, const wb::Template& t) {
        if (!spawn) return;
        // The list is copied because destroying children may change the one the spawn point holds.
        const std::vector<wb::Transform*> old = spawn->children();
        for (wb::Transform* child : old)
            child->gameObject().destroy();
        // Parenting to the spawn point makes the body follow the rig; an empty template leaves the
        // point bare.
        if (t) t.instantiate(gameObject().scene(), spawn->position(), spawn->rotation(), spawn);
    };
    refill(starSpawn.get(), star);
    refill(moonSpawn.get(), moon);
    // Counted afresh after both refills. An old body can still be among the children with its
    // destruction pending, so it counts 0 and its replacement 1.
    _bodies = 0;
    for (wb::Transform* spawn : {starSpawn.get(), moonSpawn.get()})
        if (spawn)
            for (wb::Transform* child : spawn->children())
                _bodies += child->gameObject().destroyPending() ? 0 : 1;
}

void FlatEarthScenery::onEnable() {
    resetToken_ = PlanetController::onResetStar.add([this] { ResetStar(); }, this);
}

void FlatEarthScenery::onDisable() {
    if (resetToken_) PlanetController::onResetStar.remove(resetToken_);
    resetToken_ = 0;
}

void FlatEarthStar::onEnable() {
    _live.push_back(this);
}

void FlatEarthStar::onDisable() {
    _live.erase(std::remove(_live.begin(), _live.end(), this), _live.end());
}

void FlatEarthStar::update() {
    PlanetShell* shell = PlanetController::_planetShell.get();
    if (!shell || !shell->gameObject().activeInHierarchy()) return;
    // Shells that do not implement EarthShellTarget take no scorch.
    if (auto* earth = dynamic_cast<EarthShellTarget*>(shell))
        earth->ApplyDamage(1.0f, kRange, transform().position(), false);
}

// ---- The rig ----

namespace {

using wb::Color;
using wb::MinMax;

// A glowing ball of particles: a bright core and a soft halo.
void glowBall(wb::GameObject& root, Color core, Color halo, float size) {
    // Five particles a second living 0.8 seconds keep about 4 alive, which is the cap. With no
    // speed and no shape they stack on one point.
    auto& c = root.addComponent<wb::ParticleSystem>();
    c.main.startLifetime = 0.8f;
    c.main.startSpeed = 0.0f;
    c.main.startSize = size;
    c.main.startColor = core;
    c.main.maxParticles = 4;
    c.emission.rateOverTime = 5.0f;
    c.shape.enabled = false;
    c.main.simulationSpace = wb::SimulationSpace::Local;
    wb::GameObject& haloObj = root.scene().createObject("Halo", &root.transform());
    auto& h = haloObj.addComponent<wb::ParticleSystem>();
    h.main.startLifetime = MinMax<float>(1.0f, 1.6f);
    h.main.startSpeed = 0.0f;
    h.main.startSize = MinMax<float>(size * 2.0f, size * 3.0f);
    h.main.startColor = halo;
    // The longest life, 1.6 seconds at 10 a second, needs 16 particles.
    h.main.maxParticles = 16;
    h.emission.rateOverTime = 10.0f;
    h.shape.type = wb::ParticleShapeType::Sphere;
    h.shape.radius = size * 0.1f;
    h.main.simulationSpace = wb::SimulationSpace::Local;
    h.colorOverLifetime.enabled = true;
    h.colorOverLifetime.color =
        wb::Gradient({{0.0f, Color(1, 1, 1, 0)}, {0.4f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
}

const wb::Template& flatSun() {
    static const wb::Template t("FlatEarthSun", [](wb::GameObject& root) {
        glowBall(root, Color(6.0f, 5.0f, 3.0f, 1.0f), Color(2.4f, 1.4f, 0.5f, 0.5f), 2.4f);
        // The moon has no such component, so it scorches nothing.
        root.addComponent<FlatEarthStar>();
    });
    return t;
}

const wb::Template& flatMoon() {
    static const wb::Template t("FlatEarthMoon", [](wb::GameObject& root) {
        glowBall(root, Color(2.2f, 2.3f, 2.6f, 1.0f), Color(0.5f, 0.6f, 0.9f, 0.35f), 1.6f);
    });
    return t;
}

}  // namespace

wb::GameObject& makeFlatEarthScenery(wb::Scene& scene, wb::Transform& parent) {
    wb::GameObject& rig = scene.createObject("Flat Earth Scenery", &parent);
    wb::GameObject& sunSpawn = scene.createObject("StarSpawn", &rig.transform());
    sunSpawn.transform().setLocalPosition({11.0f, 9.0f, 0.0f});
    wb::GameObject& moonSpawn = scene.createObject("MoonSpawn", &rig.transform());
    moonSpawn.transform().setLocalPosition({-11.0f, 9.0f, 0.0f});
    auto& scenery = rig.addComponent<FlatEarthScenery>();
    scenery.starSpawn = wb::Ref<wb::Transform>(sunSpawn.transform());
    scenery.moonSpawn = wb::Ref<wb::Transform>(moonSpawn.transform());
    scenery.star = flatSun();
    scenery.moon = flatMoon();
    rig.setActive(false);
    return rig;
}
