/*
 * Takes the planet scene's sun from beam hits through supernova to reset, and builds the objects
 * it consists of. Strikes drain _hp in RemoveHealth, which at zero only raises _detonate and opens
 * the collider; the visible explosion, the growing blast sphere and the apocalypse flag all follow
 * in update. ResetStar, reached through the planet controller's onResetStar while the component is
 * enabled, undoes each of these changes. The builder at the end creates the parts and hands the
 * component its references to them.
 */
#include "game/planet/Star.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "game/core/ProgressSink.h"
#include "game/planet/PlanetController.h"

void Star::RemoveHealth() {
    // Gone and settled: nothing left to hit.
    if (_detonate && _wait < 0.0f) return;
    // Each call costs a whole frame's time, so at 60 frames a second 0.5 health lasts about 30
    // strikes, and two strikes in one frame drain it twice as fast.
    _hp -= wb::Time::deltaTime();
    if (_hp > 0.0f || _detonate) return;
    // Detonation happens once; after it the collider is a trigger the beams' rays pass through.
    if (wb::Collider* c = _collider.get(); c && c->isTrigger()) return;
    // Two separate tallies follow: the event reports a step of 1 to its listeners, while the sink
    // holds the lifetime totals and is saved at once. The sink may be null, in which case only the
    // event is raised.
    onValidateAchievementE.invoke(1, AchievementType::StarDestroyed);
    if (ProgressSink* sink = ProgressSink::current) {
        Achievements::AddSaturated(sink->LifetimeTotals().StarsDestroyed, 1);
        sink->SaveAchievements();
    }
    // Only state changes here; update sees the flag and starts the visuals, so a strike never
    // touches the particles.
    _detonate = true;
    if (wb::Collider* c = _collider.get()) c->setIsTrigger(true);
}

void Star::update() {
    if (!_detonate) return;
    const float dt = wb::Time::deltaTime();
    // One-time start. The nova object is built inactive, so it has to be switched on before it is
    // played.
    if (!started_) {
        started_ = true;
        if (wb::ParticleSystem* nova = _supernovaParticles.get()) {
            nova->gameObject().setActive(true);
            nova->play();
        }
        if (wb::GameObject* look = _starObjects.get()) look->setActive(false);
    }
    float radius = 0.0f;
    if (wb::SphereCollider* blast = _trigger.get()) {
        // Growth is 1.75 units a second from 0: about 4.4 when the 2.5 s wait runs out, and past
        // 20 after roughly 11.4 s.
        radius = blast->radius() + dt * kBlastGrowth;
        blast->setRadius(radius);
    }
    _wait -= dt;
    // Holds on every frame from the end of the wait until the blast sphere is full, so the flag
    // and the forcefield are set again each time; what is done here must bear repeating.
    if (_wait < 0.0f) {
        PlanetController::_apocalypse = true;
        if (wb::GameObject* field = _forcefield.get()) {
            field->setActive(true);
            for (auto& ring : _rings)
                if (wb::ParticleSystem* r = ring.get()) r->stop();
        }
    }
    // Ends the per-frame work. The collider stays a trigger and started_ stays true, so the sun
    // cannot detonate again before ResetStar.
    if (radius > kBlastMaxRadius) _detonate = false;
}

void Star::ResetStar() {
    if (wb::GameObject* field = _forcefield.get()) field->setActive(false);
    if (wb::SphereCollider* blast = _trigger.get()) blast->setRadius(0.0f);
    // Same values as the member initialisers in the header; change both together, or a restored
    // sun will differ from a new one.
    _wait = 2.5f;
    _hp = 0.5f;
    // Solid again, which also lifts the trigger check in RemoveHealth that blocks a second
    // detonation.
    if (wb::Collider* c = _collider.get()) c->setIsTrigger(false);
    if (wb::GameObject* look = _starObjects.get()) look->setActive(true);
    if (wb::ParticleSystem* nova = _supernovaParticles.get()) {
        // Clears the live particles as well as stopping emission, so no embers of the old
        // explosion remain for the next one.
        nova->stop(true, wb::ParticleStopBehavior::StopEmittingAndClear);
        nova->gameObject().setActive(false);
    }
    _detonate = false;
    started_ = false;
}

void Star::onEnable() {
    // The token is kept so that exactly this subscription can be removed; 0 stands for none. A
    // disabled star hears no resets and keeps its state until one arrives after it is enabled
    // again.
    resetToken_ = PlanetController::onResetStar.add([this] { ResetStar(); }, this);
    _live.push_back(this);
}

void Star::onDisable() {
    if (resetToken_) PlanetController::onResetStar.remove(resetToken_);
    resetToken_ = 0;
    _live.erase(std::remove(_live.begin(), _live.end(), this), _live.end());
}

// ---- The planet scene's sun ----

wb::GameObject& makePlanetSceneStar(wb::Scene& scene, wb::Transform& parent, const std::string& name,
                                    wb::Color colour, float size, const glm::vec3& position) {
    using wb::Color;
    using wb::MinMax;
    wb::GameObject& g = scene.createObject(name, &parent);
    g.setLayer(16);
    g.transform().setPosition(position);
    auto& body = g.addComponent<wb::SphereCollider>();
    body.setRadius(size);

    // The normal look: a white-hot disc in a halo of the star's colour. Meshes rather than particles:
    // the sun draws nothing from the game's random numbers, so whether it is shown never moves the
    // carving or the debris of a seeded run.
    wb::GameObject& lookObj = scene.createObject("StarObjects", &g.transform());
    // Built on the first call, then shared by disc and halo and by later suns. Its radius is 1, so
    // scaling by size makes the disc match the collider.
    static auto disc = wb::MeshShapes::icosphere(1.0f, 3);
    auto& core = lookObj.addComponent<wb::MeshRenderer>(disc, wb::Material::load("Effects/Additive"));
    if (wb::Material* m = core.material()) m->setColor("_Color", colour * 6.0f);
    lookObj.transform().setLocalScale(glm::vec3(size));
    wb::GameObject& haloObj = scene.createObject("Halo", &lookObj.transform());
    auto& halo = haloObj.addComponent<wb::MeshRenderer>(disc, wb::Material::load("Effects/Additive"));
    if (wb::Material* m = halo.material())
        m->setColor("_Color", wb::Color(colour.r, colour.g, colour.b, 0.35f) * 1.5f);
    // Relative to the parent look object, which is already scaled by size: the halo's radius is
    // 1.6 times the sun's.
    haloObj.transform().setLocalScale(glm::vec3(1.6f));

    // The supernova: a blinding flash, a shell of fire racing outwards and embers drifting after it.
    wb::GameObject& novaObj = scene.createObject("Supernova", &g.transform());
    auto& nova = novaObj.addComponent<wb::ParticleSystem>();
    nova.main.looping = false;
    // Covers the whole effect: the second burst at 0.4 s with the longest lifetime of 11 s ends at
    // 11.4 s, about when the blast sphere stops growing.
    nova.main.duration = 12.0f;
    nova.main.playOnAwake = false;
    nova.main.startLifetime = MinMax<float>(6.0f, 11.0f);
    nova.main.startSpeed = MinMax<float>(size * 1.0f, size * 4.0f);
    nova.main.startSize = MinMax<float>(size * 0.8f, size * 2.0f);
    nova.main.startColor = Color(3.0f, 2.2f + colour.g, 1.2f + colour.b * 2.0f, 1.0f);
    nova.main.maxParticles = 600;
    nova.emission.rateOverTime = 0.0f;
    // 350 and 150 particles make 500, which stays under the cap of 600.
    nova.emission.bursts = {{0.0f, 350, 1, 0.01f}, {0.4f, 150, 1, 0.01f}};
    nova.shape.type = wb::ParticleShapeType::Sphere;
    nova.shape.radius = size * 0.5f;
    nova.shape.radiusThickness = 0.0f;
    nova.sizeOverLifetime.enabled = true;
    nova.sizeOverLifetime.size = wb::Curve({{0.0f, 0.4f}, {0.3f, 1.6f}, {1.0f, 3.0f}});
    nova.colorOverLifetime.enabled = true;
    nova.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1.4f, 1.4f, 1.4f, 1.0f)},
                                                 {0.25f, Color(1.2f, 0.6f, 0.3f, 0.9f)},
                                                 {0.6f, Color(0.8f, 0.25f, 0.5f, 0.5f)},
                                                 {1.0f, Color(0.2f, 0.1f, 0.3f, 0.0f)}});
    wb::GameObject& flashObj = scene.createObject("Flash", &novaObj.transform());
    auto& flash = flashObj.addComponent<wb::ParticleSystem>();
    flash.main.looping = false;
    flash.main.duration = 3.0f;
    flash.main.startLifetime = 3.0f;
    flash.main.startSpeed = 0.0f;
    // With the size curve below, the flash opens at 2.8 times size, reaches 14 times at 0.45 s and
    // ends at 22.4 times.
    flash.main.startSize = size * 14.0f;
    flash.main.startColor = Color(6.0f, 5.0f, 4.0f, 1.0f);
    flash.main.maxParticles = 1;
    flash.emission.rateOverTime = 0.0f;
    flash.emission.bursts = {{0.0f, 1, 1, 0.01f}};
    flash.shape.enabled = false;
    flash.sizeOverLifetime.enabled = true;
    flash.sizeOverLifetime.size = wb::Curve({{0.0f, 0.2f}, {0.15f, 1.0f}, {1.0f, 1.6f}});
    flash.colorOverLifetime.enabled = true;
    flash.colorOverLifetime.color = wb::Gradient(
        {{0.0f, Color(1, 1, 1, 1)}, {0.3f, Color(1, 0.8f, 0.6f, 0.7f)}, {1.0f, Color(1, 0.5f, 0.3f, 0)}});
    novaObj.setActive(false);

    // The blast sphere, in world units whatever the sun's size.
    wb::GameObject& blastObj = scene.createObject("BlastSphere", &g.transform());
    blastObj.setLayer(16);
    auto& blast = blastObj.addComponent<wb::SphereCollider>();
    blast.setIsTrigger(true);
    blast.setRadius(0.0f);

    auto& star = g.addComponent<Star>();
    // _forcefield and _rings are not set here; update copes with an empty reference and an empty
    // list.
    star._collider = body;
    star._starObjects = lookObj;
    star._supernovaParticles = nova;
    star._trigger = blast;
    g.setActive(false);
    return g;
}
