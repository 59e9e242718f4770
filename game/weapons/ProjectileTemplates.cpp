// Sections: shared looks (materials, sounds, bodies), effects, flying bodies, weapons, registration.
#include "game/weapons/ProjectileTemplates.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/PoolManager.h"
#include "game/core/Poolable.h"
#include "game/weapons/Antimatter.h"
#include "game/weapons/Asteroid.h"
#include "game/weapons/Fighter.h"
#include "game/weapons/LaserBlast.h"
#include "game/weapons/MeteorShower.h"
#include "game/weapons/MeteorShowerSpawner.h"
#include "game/weapons/Nuke.h"
#include "game/weapons/NukeSpawner.h"
#include "game/weapons/ParticlePooler.h"
#include "game/weapons/ProjectileMeshes.h"
#include "game/weapons/Railgun.h"
#include "game/weapons/RailgunProjectile.h"
#include "game/weapons/WeaponCatalogue.h"

namespace ProjectileTemplates {
namespace {

using wb::Color;
using wb::MinMax;

// ---- Shared looks ----

std::shared_ptr<wb::Material> paintedMetal() {
    // Shared by all the lathed models: the paint, the baked light and the glow are in the mesh
    // colours, so no model needs a material of its own.
    return wb::Material::load("Effects/UnlitColor");
}

std::shared_ptr<wb::Material> rock() {
    return wb::Material::load("PlanetMaterials/Core/Basalt");
}

// Meteors: dark crust with fine grain, so the molten glow (the mesh's red) breaks into cracks even on a
// rock a fraction of a unit across.
std::shared_ptr<wb::Material> meteorRock() {
    // The asteroid's basalt stands in when this material does not load, so a meteor still has a
    // surface to be drawn with.
    auto m = wb::Material::load("PlanetMaterials/Core/MeteorRock");
    return m ? m : rock();
}

// Callers pass the bare name, and the folder is added here.
std::shared_ptr<const wb::AudioClip> clip(const char* name) {
    return wb::AudioClip::load(std::string("sounds/") + name);
}

// The offset is local, so the part moves, turns and scales with its parent. Callers place nozzles,
// glows and smoke by the root's own axes, with +z pointing forward.
wb::GameObject& child(wb::GameObject& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
    wb::GameObject& obj = parent.scene().createObject(name, &parent.transform());
    obj.transform().setLocalPosition(at);
    return obj;
}

// A flying body of the family: no world gravity (the planet scene has its own pull), swept tests for
// fast movers, and the layer that leaves the family's bodies to pass through one another.
wb::Rigidbody& projectileBody(wb::GameObject& root, float radius, bool fast) {
    root.setLayer(kProjectileLayer);
    // The rule belongs to the scene's physics world, so each body built sets it again rather than
    // counting on an earlier one; repeating it changes nothing.
    root.scene().system<wb::PhysicsWorld>().setLayerCollision(kProjectileLayer, kProjectileLayer, false);
    auto& rb = root.addComponent<wb::Rigidbody>();
    rb.setUseGravity(false);
    rb.setMass(1.0f);
    rb.setAngularDrag(0.0f);
    if (fast) rb.setCollisionDetectionMode(wb::CollisionDetectionMode::Continuous);
    root.addComponent<wb::SphereCollider>().setRadius(radius);
    return rb;
}

// The clip starts by itself when the copy wakes, so a weapon that uses this needs no play call.
// With loop set it runs on until something stops it, which is why makeFighter also lists its
// engine source in the component.
wb::AudioSource& launchSound(wb::GameObject& root, const char* name, float volume, bool loop = false) {
    auto& source = root.addComponent<wb::AudioSource>();
    source.setClip(clip(name));
    source.setVolume(volume);
    source.setLoop(loop);
    source.setPlayOnAwake(true);
    return source;
}

wb::TrailRenderer& trail(wb::GameObject& at, float time, float width, Color head, Color tail) {
    auto& t = at.addComponent<wb::TrailRenderer>();
    t.time = time;
    t.widthMultiplier = width;
    // The ribbon tapers from full width at the body to nothing at its oldest end, while the
    // gradient runs from head to tail over the same length. A caller may replace both afterwards,
    // as makeMeteor does.
    t.widthCurve = wb::Curve::linear(1.0f, 0.0f);
    t.colorGradient = wb::Gradient({{0.0f, head}, {1.0f, tail}});
    t.minVertexDistance = 0.15f;
    return t;
}

// ---- Effects ----

// A burst of count particles at the start of a short, non-looping cycle, left behind in the world.
wb::ParticleSystem& burst(wb::GameObject& obj, int count, MinMax<float> life, MinMax<float> speed,
                          MinMax<float> size, Color colour, bool autoPlay) {
    // Every effect here starts from this set-up, and callers then override what differs. World
    // space leaves the particles where they were thrown, so moving the object for its next blast
    // does not drag the old smoke along.
    auto& ps = obj.addComponent<wb::ParticleSystem>();
    ps.main.duration = 0.5f;
    ps.main.looping = false;
    ps.main.startLifetime = life;
    ps.main.startSpeed = speed;
    ps.main.startSize = size;
    ps.main.startColor = colour;
    ps.main.simulationSpace = wb::SimulationSpace::World;
    ps.main.playOnAwake = autoPlay;
    // Room for four overlapping bursts, for an effect that is played again before its last
    // particles have died: a fireball of 14 may hold 56. Effects fired in quick succession raise
    // this cap themselves.
    ps.main.maxParticles = count * 4;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {wb::ParticleBurst{0.0f, count, 1, 0.01f}};
    ps.shape.type = wb::ParticleShapeType::Sphere;
    ps.shape.radius = 0.3f;
    return ps;
}

// Rock thrown out of a crater: hot clods that arc up away from the planet (the effect faces the planet
// centre, so they leave along local -z), cool from orange to dark rock as they fly, and fall back under
// the planet's pull to land and settle. count clods; s scales their speed and size.
void addEjecta(wb::GameObject& root, int count, float s, bool autoPlay) {
    // The plain blasts pass 0 and get no ejecta object at all. In buildExplosion s is fixed at
    // 0.45, giving throws of about 2.3 to 5 units a second; the antimatter blast uses 1.8, for 9
    // to about 20.
    if (count <= 0) return;
    wb::GameObject& obj = child(root, "Ejecta");
    wb::ParticleSystem& clods =
        burst(obj, count, MinMax<float>(2.5f, 4.5f), MinMax<float>(5.0f * s, 11.0f * s),
              MinMax<float>(0.18f * s, 0.45f * s), Color(1, 1, 1, 1), autoPlay);
    clods.shape.type = wb::ParticleShapeType::Cone;
    clods.shape.angle = 38.0f;
    clods.shape.radius = 0.6f * s;
    // Half a turn about y points the cone along local -z, away from the ground the effect faces.
    clods.shape.rotation = {0.0f, 180.0f, 0.0f};
    clods.rendering.blend = wb::EffectBlend::Alpha;
    clods.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
    clods.rendering.lengthScale = 1.6f;
    clods.rendering.velocityScale = 0.02f;
    clods.colorOverLifetime.enabled = true;
    clods.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1.0f, 0.75f, 0.35f, 1.0f)},
                                                  {0.25f, Color(0.85f, 0.35f, 0.1f, 1.0f)},
                                                  {0.6f, Color(0.32f, 0.26f, 0.22f, 1.0f)},
                                                  {1.0f, Color(0.25f, 0.22f, 0.2f, 0.0f)}});
    clods.collision.enabled = true;
    clods.collision.collidesWith = 1u << 10;
    clods.collision.bounce = 0.15f;
    clods.collision.dampen = 0.7f;
    // A landing costs a clod part of its remaining life, so the ones that hit the ground fade
    // sooner than those still flying.
    clods.collision.lifetimeLoss = 0.4f;
    // The clods land without reporting their hits, so listeners on the things they strike are not
    // called for debris.
    clods.collision.sendCollisionMessages = false;
    clods.externalForces.enabled = true;
    // The mask must name the layer that AddSceneServices gives its force field. In a scene without
    // that field the clods fly on in straight lines.
    clods.externalForces.influenceMask = 1u << kEffectPullLayer;
}

// White flash, orange fireball, sparks and drifting grey smoke; s sets the size (the object's scale
// multiplies it again, so callers size a blast by intensity). Big blasts also throw ejecta.
void buildExplosion(wb::GameObject& root, float s, bool autoPlay, bool removeWhenDone, int ejecta = 0) {
    // The flash sits on the root itself, so its stop action decides what becomes of the whole
    // effect. It is asked to destroy only where nobody keeps the instance for another blast.
    wb::ParticleSystem& flash = burst(root, 1, 0.09f, 0.0f, 5.0f * s, Color(4.0f, 4.0f, 3.6f), autoPlay);
    flash.sizeOverLifetime.enabled = true;
    // With s at 1.6 the flash starts 8 units across and swells from 4.8 to 10.4 within its 0.09 s.
    flash.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.3f);
    flash.colorOverLifetime.enabled = true;
    flash.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    flash.main.stopAction = removeWhenDone ? wb::ParticleStopAction::Destroy : wb::ParticleStopAction::None;

    wb::GameObject& fireObj = child(root, "Fireball");
    wb::ParticleSystem& fire =
        burst(fireObj, 14, MinMax<float>(0.45f, 0.8f), MinMax<float>(0.8f * s, 2.5f * s),
              MinMax<float>(1.5f * s, 2.6f * s), Color(3.0f, 1.3f, 0.35f), autoPlay);
    fire.shape.radius = 0.4f * s;
    fire.sizeOverLifetime.enabled = true;
    fire.sizeOverLifetime.size = wb::Curve::linear(0.5f, 1.5f);
    fire.colorOverLifetime.enabled = true;
    fire.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1.0f, 0.95f, 0.8f, 1.0f)},
                                                 {0.4f, Color(1.0f, 0.55f, 0.2f, 0.9f)},
                                                 {1.0f, Color(0.5f, 0.1f, 0.05f, 0.0f)}});
    fire.rotationOverLifetime.enabled = true;
    fire.rotationOverLifetime.angularVelocity = MinMax<float>(-60.0f, 60.0f);

    wb::GameObject& sparkObj = child(root, "Sparks");
    wb::ParticleSystem& sparks =
        burst(sparkObj, 24, MinMax<float>(0.3f, 0.7f), MinMax<float>(6.0f * s, 14.0f * s),
              MinMax<float>(0.12f * s, 0.2f * s), Color(3.0f, 2.2f, 1.0f), autoPlay);
    sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
    sparks.rendering.velocityScale = 0.04f;
    sparks.colorOverLifetime.enabled = true;
    sparks.colorOverLifetime.color =
        wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 0.4f, 0.1f, 0)}});

    wb::GameObject& smokeObj = child(root, "Smoke");
    wb::ParticleSystem& smoke =
        burst(smokeObj, 8, MinMax<float>(2.0f, 3.5f), MinMax<float>(0.4f * s, 1.2f * s),
              MinMax<float>(1.8f * s, 3.0f * s), Color(0.35f, 0.35f, 0.37f, 0.55f), autoPlay);
    // The flash lives 0.09 s, so the smoke begins just after it is gone.
    smoke.main.startDelay = 0.1f;
    // Alpha blending lets the grey cover what lies behind it, so the smoke can darken the scene.
    smoke.rendering.blend = wb::EffectBlend::Alpha;
    smoke.sizeOverLifetime.enabled = true;
    smoke.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.7f);
    smoke.colorOverLifetime.enabled = true;
    // The puffs fade in over the first 15% of their life, so they do not pop into view at full
    // strength in front of the fireball.
    smoke.colorOverLifetime.color =
        wb::Gradient({{0.0f, Color(1, 1, 1, 0)}, {0.15f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    smoke.rotationOverLifetime.enabled = true;
    smoke.rotationOverLifetime.angularVelocity = MinMax<float>(-20.0f, 20.0f);
    // Blasts are scaled up by whatever made them (a rock by its size); the clods keep to a throw that
    // falls back rather than one that escapes.
    addEjecta(root, ejecta, 0.45f, autoPlay);
}

// The antimatter blast: a flash that whites out the screen for a moment, a violet-white core, a fireball
// that rolls up off the planet and lingers, sparks thrown far, and smoke. The torpedo faces into the
// ground when it blows, so the parts sit a little behind it (local -z), above the crater rather than in
// it. The ring that runs across the shell is drawn by the planet's shaders (see Antimatter).
void buildAntimatterBlast(wb::GameObject& root) {
    // The flash sits twice as far back as the core, so its very large sprite stands clear of the
    // ground. At 150 units across it covers the view from a wide range of distances.
    wb::GameObject& flashObj = child(root, "BlindingFlash", {0.0f, 0.0f, -6.0f});
    wb::ParticleSystem& flash = burst(flashObj, 1, 0.28f, 0.0f, 150.0f, Color(9.0f, 9.0f, 9.5f), true);
    flash.sizeOverLifetime.enabled = true;
    flash.sizeOverLifetime.size = wb::Curve::linear(0.7f, 1.2f);
    flash.colorOverLifetime.enabled = true;
    flash.colorOverLifetime.color =
        wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {0.3f, Color(1, 1, 1, 0.8f)}, {1.0f, Color(1, 1, 1, 0)}});

    wb::GameObject& coreObj = child(root, "Core", {0.0f, 0.0f, -3.0f});
    wb::ParticleSystem& core = burst(coreObj, 2, MinMax<float>(0.5f, 0.8f), 0.0f, MinMax<float>(22.0f, 30.0f),
                                     Color(5.0f, 4.2f, 6.5f), true);
    core.sizeOverLifetime.enabled = true;
    core.sizeOverLifetime.size = wb::Curve::linear(0.5f, 1.4f);
    core.colorOverLifetime.enabled = true;
    core.colorOverLifetime.color =
        wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(0.6f, 0.3f, 1.0f, 0)}});

    wb::GameObject& fireObj = child(root, "Fireball", {0.0f, 0.0f, -3.0f});
    wb::ParticleSystem& fire = burst(fireObj, 36, MinMax<float>(1.2f, 2.4f), MinMax<float>(1.5f, 4.5f),
                                     MinMax<float>(6.0f, 11.0f), Color(3.2f, 1.5f, 0.45f), true);
    // The flash and core show first; the fireball starts 0.05 s later and is still there after
    // both have faded.
    fire.main.startDelay = 0.05f;
    fire.main.startRotation = MinMax<float>(0.0f, 360.0f);
    fire.shape.radius = 2.5f;
    fire.sizeOverLifetime.enabled = true;
    fire.sizeOverLifetime.size = wb::Curve::linear(0.5f, 1.6f);
    fire.colorOverLifetime.enabled = true;
    // The alpha already reaches 0 at 85% of the life and stays there, so the last stretch is
    // invisible. The darkest red therefore never shows at any strength.
    fire.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1.0f, 0.95f, 0.85f, 1.0f)},
                                                 {0.25f, Color(1.0f, 0.6f, 0.25f, 0.95f)},
                                                 {0.6f, Color(0.7f, 0.2f, 0.06f, 0.35f)},
                                                 {0.85f, Color(0.3f, 0.06f, 0.02f, 0.0f)},
                                                 {1.0f, Color(0.3f, 0.06f, 0.02f, 0.0f)}});
    fire.rotationOverLifetime.enabled = true;
    fire.rotationOverLifetime.angularVelocity = MinMax<float>(-40.0f, 40.0f);

    wb::GameObject& sparkObj = child(root, "Sparks", {0.0f, 0.0f, -1.5f});
    // At up to 45 units a second for up to 1.6 s a spark can travel 72 units, far beyond the
    // fireball; the stretched rendering turns that speed into streaks.
    wb::ParticleSystem& sparks = burst(sparkObj, 90, MinMax<float>(0.6f, 1.6f), MinMax<float>(18.0f, 45.0f),
                                       MinMax<float>(0.2f, 0.45f), Color(3.5f, 2.6f, 1.4f), true);
    sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
    sparks.rendering.velocityScale = 0.05f;
    sparks.colorOverLifetime.enabled = true;
    sparks.colorOverLifetime.color =
        wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 0.35f, 0.1f, 0)}});

    wb::GameObject& smokeObj = child(root, "Smoke", {0.0f, 0.0f, -3.0f});
    wb::ParticleSystem& smoke = burst(smokeObj, 18, MinMax<float>(4.0f, 6.5f), MinMax<float>(0.8f, 2.5f),
                                      MinMax<float>(7.0f, 12.0f), Color(0.3f, 0.28f, 0.28f, 0.6f), true);
    // The smoke waits until the core is fading. With the longest life of 6.5 s it is the last of
    // these parts to go, about 7 s after the blast, and the root has to outlast it.
    smoke.main.startDelay = 0.6f;
    smoke.main.startRotation = MinMax<float>(0.0f, 360.0f);
    smoke.shape.radius = 3.0f;
    smoke.rendering.blend = wb::EffectBlend::Alpha;
    smoke.sizeOverLifetime.enabled = true;
    smoke.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.8f);
    smoke.colorOverLifetime.enabled = true;
    smoke.colorOverLifetime.color =
        wb::Gradient({{0.0f, Color(1, 1, 1, 0)}, {0.15f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    smoke.rotationOverLifetime.enabled = true;
    smoke.rotationOverLifetime.angularVelocity = MinMax<float>(-15.0f, 15.0f);
    addEjecta(root, 70, 1.8f, true);

    // An empty system on the root waits for all its children, then takes the whole blast away.
    burst(root, 0, 0.1f, 0.0f, 0.0f, Color(0, 0, 0, 0), true).main.stopAction =
        wb::ParticleStopAction::Destroy;
}

wb::Template makeExplosion(const char* name, float s, int ejecta = 0) {
    // Both values are captured by copy because the builder can run long after this call has
    // returned, when references to its parameters would dangle.
    return wb::Template(name,
                        [s, ejecta](wb::GameObject& root) { buildExplosion(root, s, true, true, ejecta); });
}

// ---- Flying bodies ----

wb::Template makeNuke() {
    return wb::Template("Missile", [](wb::GameObject& root) {
        // Missiles are taken from a pool, so the builder sets up parts that can be used again;
        // what a single flight changes has to be reset by the components, not here.
        root.addComponent<Core::Utilities::Poolable>().initialPoolCapacity = 30;
        wb::Rigidbody& rb = projectileBody(root, 0.3f, true);
        root.addComponent<wb::MeshRenderer>(ProjectileMeshes::missile(), paintedMetal());
        launchSound(root, "nuke_launch", 0.35f);

        // The flame sits just behind the model, whose tail cap is at z -0.8. A change of the
        // missile's length in ProjectileMeshes has to move it too.
        wb::GameObject& nozzle = child(root, "Flame", {0.0f, 0.0f, -0.85f});
        wb::TrailRenderer& flameTrail =
            trail(nozzle, 0.5f, 0.3f, Color(3.0f, 2.0f, 0.8f, 1.0f), Color(1.0f, 0.3f, 0.05f, 0.0f));
        auto& flame = nozzle.addComponent<wb::ParticleSystem>();
        flame.main.startLifetime = 0.12f;
        flame.main.startSpeed = 4.0f;
        flame.main.startSize = MinMax<float>(0.25f, 0.4f);
        flame.main.startColor = Color(3.0f, 1.4f, 0.4f);
        // At 40 a second and 0.12 s of life only about five are alive at once, so the cap of 16 is
        // never reached in steady flight.
        flame.main.maxParticles = 16;
        flame.emission.rateOverTime = 40.0f;
        flame.shape.angle = 8.0f;
        flame.shape.radius = 0.05f;
        // The narrow cone is turned round so that the flame leaves backwards, against the
        // direction of flight.
        flame.shape.rotation = {0.0f, 180.0f, 0.0f};
        flame.sizeOverLifetime.enabled = true;
        flame.sizeOverLifetime.size = wb::Curve::linear(1.0f, 0.0f);

        // Added after its parts, because the fields below refer to components that must exist by
        // then. The trail and body given here are this copy's own, while the self-destruct effect
        // is a template shared by all copies.
        auto& nuke = root.addComponent<Nuke>();
        nuke._rb = rb;
        nuke._trail = flameTrail;
        nuke._moveSpeed = 11.0f;
        nuke._explosionSound = clip("nuke_explosion");
        nuke._selfDestruct = explosion(Blast::SelfDestruct);
        // Warheads dig: each one bites a pit into the rock, not only the crust.
        nuke._amplitude = 2.0f;
    });
}

wb::Template makeFighter() {
    return wb::Template("Fighter", [](wb::GameObject& root) {
        wb::Rigidbody& rb = projectileBody(root, 0.8f, false);
        root.addComponent<wb::MeshRenderer>(ProjectileMeshes::fighter(), paintedMetal());
        // The two x values and the height match the engine pods of the fighter mesh, and z -1 lies
        // just behind their exhaust panels at -0.96. The trails have to be moved together with the
        // pods.
        for (float x : {0.3f, -0.3f}) {
            wb::GameObject& exhaust = child(root, "Exhaust", {x, -0.08f, -1.0f});
            trail(exhaust, 0.35f, 0.12f, Color(1.2f, 2.4f, 3.0f, 1.0f), Color(0.2f, 0.5f, 1.0f, 0.0f));
        }
        auto& fighter = root.addComponent<Fighter>();
        fighter._rb = rb;
        fighter._moveSpeed = 14.0f;
        fighter._rotateSpeed = 3.0f;
        // The fighter holds the same bolt template that is registered as a weapon, so a change to
        // makeLaserBlast alters both the player's shots and the squadron's.
        fighter._blast = laserBlast();
        wb::AudioSource& engine = launchSound(root, "fighter_engine_loop", 0.25f, true);
        fighter._loopingSources.emplace_back(engine);
    });
}

wb::Template makeShell() {
    return wb::Template("RailgunShell", [](wb::GameObject& root) {
        root.addComponent<Core::Utilities::Poolable>().initialPoolCapacity = 40;
        projectileBody(root, 0.15f, true);
        root.addComponent<wb::MeshRenderer>(ProjectileMeshes::railgunShell(), paintedMetal());
        // With only 0.12 s of history the trail is a short streak, so a fast stream of shells does
        // not merge into one long ribbon.
        trail(root, 0.12f, 0.1f, Color(2.5f, 2.2f, 1.8f, 1.0f), Color(1.0f, 0.5f, 0.2f, 0.0f));
        auto& shell = root.addComponent<RailgunProjectile>();
        shell._rb = root.getComponent<wb::Rigidbody>();
        shell._explosionSound = clip("railgun_impact");
        // A stream of small, deep bites: brush 1.2, digging three times as hard as a plain blast.
        shell._damageIntensity = 2.0f;
        shell._damageRange = 1.6f;
        shell._amplitude = 3.0f;
    });
}

wb::Template makeMeteor() {
    return wb::Template("Meteor", [](wb::GameObject& root) {
        root.addComponent<Core::Utilities::Poolable>().initialPoolCapacity = 30;
        projectileBody(root, 1.0f, true);
        // Glowing rock (the mesh's molten skin) inside a hot fringe, trailing a tail that swells just
        // behind the rock and thins and cools to nothing: no cut ends at either side.
        root.addComponent<wb::MeshRenderer>(ProjectileMeshes::meteorRock(), meteorRock());
        // The trail time of 0.5 s has to agree with _tailFade at the end of this builder: a
        // shorter fade would cut the tail off while part of it is still visible.
        wb::TrailRenderer& tail =
            trail(root, 0.5f, 0.45f, Color(2.2f, 1.2f, 0.45f, 0.9f), Color(0.7f, 0.15f, 0.04f, 0.0f));
        // This replaces the plain taper set by trail. The width starts at 0.25 * 0.45, about 0.11,
        // swells to 0.45 at 12% of the length, then thins to nothing.
        tail.widthCurve = wb::Curve({{0.0f, 0.25f}, {0.12f, 1.0f}, {1.0f, 0.0f}});
        // The colours passed to trail are replaced as well. Alpha starts at 0 and peaks at 8%, so
        // the ribbon has no hard edge where it meets the rock.
        tail.colorGradient = wb::Gradient({{0.0f, Color(2.2f, 1.3f, 0.55f, 0.0f)},
                                           {0.08f, Color(2.2f, 1.2f, 0.45f, 0.9f)},
                                           {0.5f, Color(1.4f, 0.45f, 0.1f, 0.5f)},
                                           {1.0f, Color(0.6f, 0.12f, 0.03f, 0.0f)}});
        auto& fire = root.addComponent<wb::ParticleSystem>();
        fire.main.startLifetime = MinMax<float>(0.15f, 0.3f);
        // The puffs have no speed of their own and stay where they were emitted in world space, so
        // the meteor leaves them behind and they form the fringe.
        fire.main.startSpeed = 0.0f;
        fire.main.startSize = MinMax<float>(0.9f, 1.4f);
        fire.main.startColor = Color(1.5f, 0.5f, 0.12f, 0.7f);
        fire.main.simulationSpace = wb::SimulationSpace::World;
        // Puffs come at 40 a second and live up to 0.3 s, so about 12 are alive at once, half the
        // cap.
        fire.main.maxParticles = 24;
        fire.emission.rateOverTime = 40.0f;
        fire.shape.type = wb::ParticleShapeType::Sphere;
        fire.shape.radius = 0.25f;
        fire.sizeOverLifetime.enabled = true;
        fire.sizeOverLifetime.size = wb::Curve::linear(1.0f, 0.3f);
        fire.colorOverLifetime.enabled = true;
        fire.colorOverLifetime.color =
            wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(0.6f, 0.2f, 0.1f, 0)}});
        launchSound(root, "meteor_whoosh", 0.25f);
        auto& meteor = root.addComponent<MeteorShower>();
        meteor._rb = root.getComponent<wb::Rigidbody>();
        meteor._speed = 18.0f;
        meteor._explosionSound = clip("meteor_impact");
        meteor._amplitude = 1.2f;
        // The tail outlives the rock by its own length of time, so it fades instead of vanishing.
        meteor._tailFade = 0.5f;
    });
}

// ---- Weapons ----

wb::Template makeAsteroid() {
    return wb::Template("Asteroid", [](wb::GameObject& root) {
        // The body is smaller than the rock, so a big rock strikes with its heart, not its outer crags,
        // and the blast centres in the ground rather than above it.
        wb::Rigidbody& rb = projectileBody(root, 0.4f, true);
        root.addComponent<wb::MeshRenderer>(ProjectileMeshes::asteroidRock(), rock());
        // Hot dust streaming off the rock as it enters the atmosphere.
        wb::GameObject& trailObj = child(root, "EntryTrail");
        auto& dust = trailObj.addComponent<wb::ParticleSystem>();
        dust.main.startLifetime = MinMax<float>(0.8f, 1.2f);
        dust.main.startSpeed = 0.0f;
        dust.main.startSize = MinMax<float>(1.2f, 2.0f);
        dust.main.startColor = Color(2.2f, 0.9f, 0.3f);
        dust.main.simulationSpace = wb::SimulationSpace::World;
        // The dust does not start with the rock; it waits for a play call through _particles.
        dust.main.playOnAwake = false;
        // The steady count is at most 60 * 1.2 = 72, so the cap leaves some room above it.
        dust.main.maxParticles = 120;
        // After a stop the last dust may fade out before the object removes itself, so whoever
        // ends the trail has nothing more to clean up.
        dust.main.stopAction = wb::ParticleStopAction::Destroy;
        dust.emission.rateOverTime = 60.0f;
        dust.shape.type = wb::ParticleShapeType::Sphere;
        dust.shape.radius = 0.6f;
        dust.colorOverLifetime.enabled = true;
        // The gradient multiplies the orange start colour, so the dust cools to a dull brown by
        // half its life and thins out from there.
        dust.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)},
                                                     {0.5f, Color(0.6f, 0.4f, 0.3f, 0.6f)},
                                                     {1.0f, Color(0.3f, 0.3f, 0.3f, 0)}});
        auto& asteroid = root.addComponent<Asteroid>();
        asteroid._rb = rb;
        asteroid._particles = dust;
        asteroid._explosionSound = clip("asteroid_impact");
        asteroid._impactEffect = explosion(Blast::Asteroid);
        asteroid._weaponCustomisationType = WeaponCustomisationType::Projectile;
        // A rock of this size hits like a bomb: it blasts a deep bowl out of the crust.
        asteroid._amplitude = 8.0f;
    });
}

wb::Template makeSalvo() {
    return wb::Template("MissileSalvo", [](wb::GameObject& root) {
        // The salvo's root has no body, mesh or sound; it only holds the templates it launches
        // from. The blast given here is the one the pooler also holds, so both sides agree on the
        // effect.
        auto& spawner = root.addComponent<NukeSpawner>();
        spawner._nukeObject = nuke();
        spawner._fighter = fighter();
        spawner._impactEffect = missileBlast();
        // Each missile: area intensity 1 and range 6 (a brush of 3) at intensity 1.
        spawner._damageIntensity = 2.0f;
        spawner._damageRange = 2.0f;
        spawner._weaponCustomisationType = WeaponCustomisationType::Cluster;
    });
}

wb::Template makeLaserBlast() {
    return wb::Template("LaserBlast", [](wb::GameObject& root) {
        projectileBody(root, 0.3f, true);
        // The core is a child so that it can be stretched alone: scaling the root by 1.6 along z
        // would also act on the collider, the glow and the streak.
        wb::GameObject& core = child(root, "Core");
        core.addComponent<wb::MeshRenderer>(ProjectileMeshes::boltCore(), paintedMetal());
        core.transform().setLocalScale({1.0f, 1.0f, 1.6f});
        // The trail and core are white, and neither particle system below sets a colour, so the
        // bolt's builder gives it no hue of its own.
        trail(root, 0.15f, 0.35f, Color(2.0f, 2.0f, 2.0f, 1.0f), Color(1.0f, 1.0f, 1.0f, 0.0f));

        auto& glow = root.addComponent<wb::ParticleSystem>();
        glow.main.startLifetime = 0.12f;
        glow.main.startSpeed = 0.0f;
        glow.main.startSize = 1.1f;
        glow.main.maxParticles = 16;
        glow.emission.rateOverTime = 80.0f;
        // With the shape off, the glow comes from a single point and stays centred on the bolt.
        glow.shape.enabled = false;
        wb::GameObject& streakObj = child(root, "Streak");
        auto& streak = streakObj.addComponent<wb::ParticleSystem>();
        streak.main.startLifetime = 0.1f;
        // The negative speed sends the streak against its emission direction, about 0.6 units
        // within its 0.1 s of life. Together with the length scale of 4 it draws a line along the
        // bolt's path.
        streak.main.startSpeed = -6.0f;
        streak.main.startSize = 0.5f;
        streak.main.maxParticles = 16;
        streak.emission.rateOverTime = 60.0f;
        streak.shape.enabled = false;
        streak.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        streak.rendering.lengthScale = 4.0f;

        auto& bolt = root.addComponent<LaserBlast>();
        bolt._rb = root.getComponent<wb::Rigidbody>();
        // Both systems are listed so that the bolt can treat them as one set; a further particle
        // system on the bolt would have to join this list to be handled with them.
        bolt._particles = {glow, streak};
        bolt._explosionSound = clip("laser_blast_hit");
        bolt._fireSound = clip("laser_blast_shot");
        bolt._fighterSound = clip("fighter_laser_shot");
        bolt._impactEffect = explosion(Blast::Bolt);
        bolt._amplitude = 3.0f;
        bolt._weaponCustomisationType = WeaponCustomisationType::Projectile;
    });
}

wb::Template makeAntimatter() {
    return wb::Template("Antimatter", [](wb::GameObject& root) {
        wb::Rigidbody& rb = projectileBody(root, 0.45f, false);
        root.addComponent<wb::MeshRenderer>(ProjectileMeshes::torpedo(), paintedMetal());
        wb::TrailRenderer& t =
            trail(root, 0.8f, 0.4f, Color(1.8f, 1.0f, 3.0f, 1.0f), Color(0.4f, 0.1f, 1.0f, 0.0f));
        launchSound(root, "antimatter_launch", 0.6f);
        // While it waits to blow, light is drawn in towards the hidden core.
        wb::GameObject& glowObj = child(root, "Glow");
        auto& glow = glowObj.addComponent<wb::ParticleSystem>();
        glow.main.startLifetime = MinMax<float>(0.6f, 1.0f);
        // The light starts on the surface of a sphere of radius 1.5 and moves inwards. In its life
        // of 0.6 to 1 s it covers 0.9 to 1.5 units, so it fades at or before the centre and none
        // shoots out of the far side.
        glow.main.startSpeed = -1.5f;
        glow.main.startSize = MinMax<float>(0.8f, 1.6f);
        glow.main.startColor = Color(1.6f, 0.9f, 3.0f);
        glow.main.playOnAwake = false;
        glow.main.maxParticles = 80;
        glow.emission.rateOverTime = 50.0f;
        glow.shape.type = wb::ParticleShapeType::Sphere;
        glow.shape.radius = 1.5f;
        // Zero thickness keeps the starting points on the sphere's surface. Starting within the
        // volume would let the inner ones cross the centre and fly outwards.
        glow.shape.radiusThickness = 0.0f;
        glow.colorOverLifetime.enabled = true;
        glow.colorOverLifetime.color =
            wb::Gradient({{0.0f, Color(1, 1, 1, 0)}, {0.3f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});

        auto& torpedo = root.addComponent<Antimatter>();
        torpedo._rb = rb;
        // The trail is handed over as well as the particles, so the torpedo's component can deal
        // with each in its own time.
        torpedo._trail = t;
        torpedo._antimatterParticles = glow;
        torpedo._moveSpeed = 9.0f;
        torpedo._rotateSpeed = 4.0f;
        torpedo._explosionSound = clip("antimatter_impact");
        torpedo._explosionSound2 = clip("antimatter_explosion");
        // The impact effect removes itself: the empty system on its root destroys the whole blast
        // after the last smoke, so nothing has to keep track of it.
        torpedo._impactEffect = explosion(Blast::Antimatter);
        // Annihilation goes deep: the delayed blast (range 7) hollows a bowl as wide as its reach.
        torpedo._amplitude = 1.6f;
        torpedo._weaponCustomisationType = WeaponCustomisationType::Disabled;
    });
}

wb::Template makeRailgun() {
    return wb::Template("Railgun", [](wb::GameObject& root) {
        // The gun itself has no body or model; the shells do the flying. Both its shell and its
        // impact effect are shared templates, and the hold flag marks it as firing for as long as
        // the input lasts.
        auto& gun = root.addComponent<Railgun>();
        gun._railgunProjectile = railgunProjectile();
        gun._shootSound = clip("railgun_fire");
        gun._impactEffect = railgunImpact();
        gun._holdToFire = true;
    });
}

wb::Template makeMeteorSpawner() {
    return wb::Template("MeteorShower", [](wb::GameObject& root) {
        // As with the railgun, the root only launches: the rocks come from meteorShower and carry
        // their own bodies, tails and sounds. The impact effect does not play on its own, so the
        // spawner's side has to start it.
        auto& spawner = root.addComponent<MeteorShowerSpawner>();
        spawner._meteorShower = meteorShower();
        spawner._impactEffect = meteorImpact();
        spawner._holdToFire = true;
        spawner._weaponCustomisationType = WeaponCustomisationType::Cluster;
    });
}

}  // namespace

// All four templates are made on the first call, whichever size is asked for, and live until the
// program ends, so the returned reference may be kept. The antimatter case leaves the switch so
// that the function ends in a return on every path.
const wb::Template& explosion(Blast size) {
    static const wb::Template bolt = makeExplosion("BoltExplosion", 0.8f);
    static const wb::Template selfDestruct = makeExplosion("MissileSelfDestruct", 1.5f);
    static const wb::Template rockBlast = makeExplosion("AsteroidExplosion", 1.6f, 36);
    static const wb::Template antimatterBlast("AntimatterExplosion", buildAntimatterBlast);
    switch (size) {
        case Blast::Bolt:
            return bolt;
        case Blast::SelfDestruct:
            return selfDestruct;
        case Blast::Asteroid:
            return rockBlast;
        case Blast::Antimatter:
            break;
    }
    return antimatterBlast;
}

const wb::Template& missileBlast() {
    // This effect does not destroy itself, because ParticlePooler keeps its instances and replays
    // them. If it did, the pooler would find its slots empty and have to build them anew.
    static const wb::Template t("MissileBlast",
                                [](wb::GameObject& root) { buildExplosion(root, 1.0f, true, false, 6); });
    return t;
}

const wb::Template& railgunImpact() {
    // Nothing here plays on awake: the effect waits for a play call, so one instance can serve a
    // whole stream of hits.
    static const wb::Template t("RailgunImpact", [](wb::GameObject& root) {
        wb::ParticleSystem& sparks = burst(root, 10, MinMax<float>(0.15f, 0.4f), MinMax<float>(4.0f, 10.0f),
                                           MinMax<float>(0.08f, 0.15f), Color(3.0f, 2.4f, 1.4f), false);
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.velocityScale = 0.04f;
        // Room for 40 overlapping bursts of 10, against the four that burst allows. With the
        // smaller cap, rapid hits would lose sparks while the earlier ones are still alive.
        sparks.main.maxParticles = 400;
        wb::ParticleSystem& flash =
            burst(child(root, "Flash"), 1, 0.06f, 0.0f, 1.4f, Color(3.0f, 2.6f, 2.0f), false);
        flash.main.maxParticles = 40;
        wb::ParticleSystem& dust =
            burst(child(root, "Dust"), 2, MinMax<float>(0.8f, 1.4f), MinMax<float>(0.3f, 0.8f),
                  MinMax<float>(0.6f, 1.1f), Color(0.4f, 0.38f, 0.36f, 0.5f), false);
        dust.rendering.blend = wb::EffectBlend::Alpha;
        // Dust lives longer than sparks, up to 1.4 s, so more bursts overlap: 100 allows 50 bursts
        // of 2.
        dust.main.maxParticles = 100;
        dust.colorOverLifetime.enabled = true;
        dust.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    });
    return t;
}

const wb::Template& meteorImpact() {
    static const wb::Template t("MeteorImpact", [](wb::GameObject& root) {
        // Like the railgun's impact, this is set up to be played again and again rather than to
        // start by itself or remove itself.
        wb::ParticleSystem& fire = burst(root, 6, MinMax<float>(0.3f, 0.6f), MinMax<float>(1.0f, 3.0f),
                                         MinMax<float>(1.0f, 1.8f), Color(3.0f, 1.3f, 0.35f), false);
        // The cap allows 50 bursts of 6, and the sparks below get the same number of bursts with
        // 400 for 8 each.
        fire.main.maxParticles = 300;
        fire.colorOverLifetime.enabled = true;
        fire.colorOverLifetime.color =
            wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(0.5f, 0.1f, 0.05f, 0)}});
        wb::ParticleSystem& sparks =
            burst(child(root, "Sparks"), 8, MinMax<float>(0.3f, 0.6f), MinMax<float>(5.0f, 11.0f),
                  MinMax<float>(0.1f, 0.16f), Color(3.0f, 2.2f, 1.0f), false);
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.velocityScale = 0.04f;
        sparks.main.maxParticles = 400;
        wb::ParticleSystem& smoke =
            burst(child(root, "Smoke"), 2, MinMax<float>(1.5f, 2.5f), MinMax<float>(0.3f, 0.9f),
                  MinMax<float>(1.2f, 2.0f), Color(0.35f, 0.35f, 0.37f, 0.5f), false);
        smoke.rendering.blend = wb::EffectBlend::Alpha;
        // Smoke stays longest, up to 2.5 s, and is given the most room: 75 bursts of 2.
        smoke.main.maxParticles = 150;
        smoke.colorOverLifetime.enabled = true;
        smoke.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    });
    return t;
}

// This accessor and the ones below build their template on first use and return the same one
// afterwards. Templates refer to one another through these functions in one direction only, from
// the salvo to missile and fighter, and from the fighter to its bolt; a circle could re-enter a
// static that is still being made.
const wb::Template& asteroid() {
    static const wb::Template t = makeAsteroid();
    return t;
}
const wb::Template& missileSalvo() {
    static const wb::Template t = makeSalvo();
    return t;
}
const wb::Template& nuke() {
    static const wb::Template t = makeNuke();
    return t;
}
const wb::Template& fighter() {
    static const wb::Template t = makeFighter();
    return t;
}
const wb::Template& laserBlast() {
    static const wb::Template t = makeLaserBlast();
    return t;
}
const wb::Template& antimatter() {
    static const wb::Template t = makeAntimatter();
    return t;
}
const wb::Template& railgun() {
    static const wb::Template t = makeRailgun();
    return t;
}
const wb::Template& railgunProjectile() {
    static const wb::Template t = makeShell();
    return t;
}
const wb::Template& meteorShowerSpawner() {
    static const wb::Template t = makeMeteorSpawner();
    return t;
}
const wb::Template& meteorShower() {
    static const wb::Template t = makeMeteor();
    return t;
}
const wb::Template& particlePooler() {
    // The pooler's object has nothing but this component, and its list of instances starts empty;
    // the explosions are made when blasts first ask for them.
    static const wb::Template t("ParticlePooler", [](wb::GameObject& root) {
        root.addComponent<ParticlePooler>().missileBlast = missileBlast();
    });
    return t;
}

// ---- Registration ----

void Register() {
    // Only the weapons that are launched by name are entered. The missile, the fighter, the shell
    // and the meteor are left out because the launching templates hold them directly.
    WeaponTemplates::Register(kAsteroidName, asteroid());
    WeaponTemplates::Register(kMissileSalvoName, missileSalvo());
    WeaponTemplates::Register(kLaserBlastName, laserBlast());
    WeaponTemplates::Register(kAntimatterName, antimatter());
    WeaponTemplates::Register(kRailgunName, railgun());
    WeaponTemplates::Register(kMeteorShowerName, meteorShowerSpawner());
}

wb::GameObject& AddSceneServices(wb::Scene& scene) {
    // Each service is looked for before it is made, so calling this twice on one scene adds
    // nothing the second time.
    if (!scene.findObjectOfType<Core::Utilities::PoolManager>(true))
        scene.createObject("PoolManager").addComponent<Core::Utilities::PoolManager>();
    // The field is recognised by its object name alone, so renaming that object would lead to a
    // second field and a doubled pull.
    if (!scene.find(kEffectPullName)) {
        // The planet's pull on the rock blasts throw: every ejecta system feels this field's layer.
        wb::GameObject& pull = scene.createObject(kEffectPullName);
        // The ejecta's influence mask is built from the same constant; on another layer the field
        // would not reach them.
        pull.setLayer(kEffectPullLayer);
        auto& field = pull.addComponent<wb::ParticleForceField>();
        field.shape = wb::ForceFieldShape::Sphere;
        field.endRange = 400.0f;
        field.gravity = 9.0f;
    }
    // Whether found or newly made, the pooler's object is what the caller gets back; the pool
    // manager and the pull field are not returned.
    if (ParticlePooler* existing = scene.findObjectOfType<ParticlePooler>(true))
        return existing->gameObject();
    return *particlePooler().instantiate(scene);
}

}  // namespace ProjectileTemplates
