// Sections: shared pieces (materials, sounds, bodies, particle presets); effects; the saucer; the planet
// killer; the orbital cannon; the shield ship; registration.
#include "game/weapons/ShipTemplates.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/AnimationClip.h"
#include "engine/effects/Animator.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "game/planet/Shield.h"
#include "game/weapons/BeamTemplates.h"
#include "game/weapons/OrbitalCannon.h"
#include "game/weapons/PlanetKiller.h"
#include "game/weapons/PlanetKillerBeam.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/ShieldShip.h"
#include "game/weapons/ShipMeshes.h"
#include "game/weapons/UFO.h"
#include "game/weapons/UFOBeam.h"
#include "game/weapons/WeaponCatalogue.h"

namespace ShipTemplates {
namespace {

using wb::Color;
using wb::GameObject;
using wb::MinMax;
using wb::ParticleSystem;

constexpr float kPi = 3.14159265f;
// The same number as the 1u << 17 bit in kBeamTargets, which is what lets the particle beams
// strike the dome. Change one and the other must follow.
constexpr int kShieldLayer = 17;
// The shield ship's dome: its radius, and how far below the ship its centre lies (world units).
constexpr float kDomeRadius = 8.0f;
// With radius 8 and its centre 2 behind the ship, the dome reaches 6 past the ship on the outer
// side and 10 towards the ground, so the ship sits inside its own shield.
constexpr float kDomeDrop = 2.0f;
// What the beams' particles strike: planet bodies, shields, voxel asteroids and the gas giant.
constexpr std::uint32_t kBeamTargets = (1u << 10) | (1u << 17) | (1u << 18) | (1u << 26);

// ---- Shared pieces ----

std::shared_ptr<wb::Material> paintedMetal() {
    // No colour is set here because the models bring theirs in their vertices, which lets one look
    // serve hulls, blades and gyro rings alike.
    return wb::Material::load("Effects/UnlitColor");
}

std::shared_ptr<const wb::AudioClip> clip(const char* name) {
    // Callers pass the bare name: "shield_up" asks for "sounds/shield_up".
    return wb::AudioClip::load(std::string("sounds/") + name);
}

GameObject& child(GameObject& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
    GameObject& obj = parent.scene().createObject(name, &parent.transform());
    // Local to the parent, so a parent's scale stretches the offset. Under the planet killer's
    // body, scaled by 1.3, a child placed at z = 1.35 ends up 1.755 from the ship's root.
    obj.transform().setLocalPosition(at);
    return obj;
}

// Moved by its own code, touched by whatever runs into it: a kinematic body with a sphere.
void shipBody(GameObject& root, int layer, float radius) {
    root.setLayer(layer);
    auto& rb = root.addComponent<wb::Rigidbody>();
    rb.setUseGravity(false);
    rb.setIsKinematic(true);
    // In the root's units. The saucer's hull is scaled on its own child, so its visible radius is
    // 1.36 * 1.5 = 2.04 while its sphere stays at 1.6.
    root.addComponent<wb::SphereCollider>().setRadius(radius);
}

GameObject& model(GameObject& parent, const char* name, std::shared_ptr<wb::Mesh> mesh,
                  const glm::vec3& at = glm::vec3(0.0f)) {
    GameObject& obj = child(parent, name, at);
    // The move passes on this function's pointer, not the geometry, which stays shared with the
    // other ships that show the same mesh.
    obj.addComponent<wb::MeshRenderer>(std::move(mesh), paintedMetal());
    return obj;
}

// A system that emits forever in its own space (engine glows, running lights).
ParticleSystem& steady(GameObject& obj, float rate, MinMax<float> life, MinMax<float> speed,
                       MinMax<float> size, Color colour) {
    auto& ps = obj.addComponent<ParticleSystem>();
    ps.main.startLifetime = life;
    ps.main.startSpeed = speed;
    ps.main.startSize = size;
    ps.main.startColor = colour;
    // Ample for the engine glows: 30 a second living 0.12 s keeps about 4 alive, and 40 a second
    // living up to 0.2 s at most about 8. A faster or longer-lived system needs a higher cap.
    ps.main.maxParticles = 64;
    ps.emission.rateOverTime = rate;
    ps.colorOverLifetime.enabled = true;
    // White with falling opacity tints nothing, so particles keep their start colour and just fade
    // out.
    ps.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    return ps;
}

// An engine's glow: a soft blob sitting on the nozzle and short flame licks blown back along -Z.
void engineGlow(GameObject& parent, const glm::vec3& at, Color colour, float size) {
    GameObject& nozzle = child(parent, "EngineGlow", at);
    ParticleSystem& blob =
        steady(nozzle, 30.0f, 0.12f, 0.0f, MinMax<float>(size * 1.6f, size * 2.2f), colour);
    // With no shape and no speed the particles pile up on the nozzle itself and read as one
    // flickering blob. A size of 0.9 gives blobs 1.44 to 1.98 wide.
    blob.shape.enabled = false;
    GameObject& lickObj = child(nozzle, "Flame");
    ParticleSystem& lick = steady(lickObj, 40.0f, MinMax<float>(0.1f, 0.2f), MinMax<float>(2.0f, 4.0f),
                                  MinMax<float>(size * 0.5f, size), colour);
    lick.shape.angle = 6.0f;
    lick.shape.radius = size * 0.2f;
    // The half turn about Y points the cone from +Z to -Z, behind the ship. At 2 to 4 units a
    // second for 0.1 to 0.2 s, the licks reach 0.2 to 0.8 units.
    lick.shape.rotation = {0.0f, 180.0f, 0.0f};
    lick.sizeOverLifetime.enabled = true;
    lick.sizeOverLifetime.size = wb::Curve::linear(1.0f, 0.2f);
}

// A running light that blinks once a second.
void beacon(GameObject& parent, const glm::vec3& at, Color colour, float phase) {
    GameObject& obj = child(parent, "Beacon", at);
    auto& ps = obj.addComponent<ParticleSystem>();
    ps.main.duration = 1.0f;
    // Shifts the blink within the one-second cycle. The planet killer's fin lights use 0 and 0.5
    // and so flash by turns, each lit for 0.18 s.
    ps.main.startDelay = phase;
    ps.main.startLifetime = 0.18f;
    ps.main.startSpeed = 0.0f;
    ps.main.startSize = 0.7f;
    ps.main.startColor = colour;
    ps.main.maxParticles = 4;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {wb::ParticleBurst{0.0f, 1, 1, 0.01f}};
    ps.shape.enabled = false;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
}

// A one-off burst at the start of a short cycle, left behind in the world.
ParticleSystem& burst(GameObject& obj, int count, MinMax<float> life, MinMax<float> speed, MinMax<float> size,
                      Color colour, bool autoPlay) {
    auto& ps = obj.addComponent<ParticleSystem>();
    ps.main.duration = 0.3f;
    ps.main.looping = false;
    ps.main.startLifetime = life;
    ps.main.startSpeed = speed;
    ps.main.startSize = size;
    ps.main.startColor = colour;
    ps.main.simulationSpace = wb::SimulationSpace::World;
    ps.main.playOnAwake = autoPlay;
    // Leaves room for replays whose particles overlap: a burst of 26 streaks gets a cap of 108,
    // enough for four bursts and a little over.
    ps.main.maxParticles = count * 4 + 4;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {wb::ParticleBurst{0.0f, count, 1, 0.01f}};
    ps.shape.type = wb::ParticleShapeType::Sphere;
    ps.shape.radius = 0.3f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    return ps;
}

// ---- Effects ----

// A colour made brighter for bloom, keeping its opacity.
Color bright(const Color& c, float s) {
    // Scaling (0.45, 0.75, 1.0) by 2.5 gives (1.125, 1.875, 2.5). Opacity is left out of it, since
    // it is a blend weight and not a brightness.
    return Color(c.r * s, c.g * s, c.b * s, c.a);
}

// The warp: a white flash with a coloured halo, streaks flung out and a few sparkles that hang.
void buildWarp(GameObject& root, Color colour, float s, bool autoPlay, bool removeWhenDone) {
    // The flash goes on root itself and the other systems on children, so getComponent on root
    // finds the flash. makePlanetKiller relies on this to get its handle on the departure warp.
    ParticleSystem& flash = burst(root, 1, 0.14f, 0.0f, 7.0f * s, Color(4.0f, 4.0f, 4.2f), autoPlay);
    flash.sizeOverLifetime.enabled = true;
    flash.sizeOverLifetime.size = wb::Curve::linear(0.3f, 1.4f);
    // Meant for a warp that is a template of its own, as in makeWarpOut. The WarpIn and WarpOut
    // nodes inside the ships pass false, because they are part of a ship that lives on.
    if (removeWhenDone) flash.main.stopAction = wb::ParticleStopAction::Destroy;
    ParticleSystem& halo =
        burst(child(root, "Halo"), 1, 0.35f, 0.0f, 11.0f * s, bright(colour, 2.5f), autoPlay);
    halo.sizeOverLifetime.enabled = true;
    halo.sizeOverLifetime.size = wb::Curve::linear(0.2f, 1.0f);
    ParticleSystem& streaks =
        burst(child(root, "Streaks"), 26, MinMax<float>(0.2f, 0.45f), MinMax<float>(14.0f * s, 30.0f * s),
              MinMax<float>(0.12f, 0.25f), bright(colour, 3.0f), autoPlay);
    // Stretching with speed turns the fast dots into streaks, the quickest drawn longest.
    streaks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
    streaks.rendering.velocityScale = 0.06f;
    ParticleSystem& sparkle =
        burst(child(root, "Sparkle"), 14, MinMax<float>(0.5f, 1.0f), MinMax<float>(0.5f, 2.0f),
              MinMax<float>(0.15f, 0.35f), Color(2.5f, 2.5f, 3.0f), autoPlay);
    sparkle.shape.radius = 1.2f * s;
}

wb::Template makeWarpOut() {
    return wb::Template("ShipWarpOut", [](GameObject& root) {
        buildWarp(root, Color(0.45f, 0.75f, 1.0f), 1.0f, true, true);
    });
}

wb::Template makeSaucerBlast() {
    return wb::Template("SaucerBlast", [](GameObject& root) {
        ParticleSystem& flash = burst(root, 1, 0.12f, 0.0f, 8.0f, Color(3.0f, 4.5f, 3.0f), true);
        flash.main.stopAction = wb::ParticleStopAction::Destroy;
        // The shockwave: a ring of fast glowing dust hugging the ground.
        ParticleSystem& ring =
            burst(child(root, "Shockwave"), 40, MinMax<float>(0.4f, 0.6f), MinMax<float>(10.0f, 13.0f),
                  MinMax<float>(1.2f, 2.0f), Color(1.2f, 2.6f, 1.2f, 0.8f), true);
        ring.shape.type = wb::ParticleShapeType::Cone;
        // Two degrees short of a flat disc: at 13 units a second the dust climbs along the axis at
        // only about 0.45. The half turn below makes that slight rise go towards -Z.
        ring.shape.angle = 88.0f;
        ring.shape.radius = 0.5f;
        ring.shape.rotation = {0.0f, 180.0f, 0.0f};
        ring.sizeOverLifetime.enabled = true;
        ring.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.8f);
        ParticleSystem& sparks =
            burst(child(root, "Sparks"), 30, MinMax<float>(0.3f, 0.8f), MinMax<float>(6.0f, 16.0f),
                  MinMax<float>(0.1f, 0.2f), Color(2.5f, 3.5f, 1.6f), true);
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.velocityScale = 0.05f;
        ParticleSystem& fire =
            burst(child(root, "Fire"), 10, MinMax<float>(0.5f, 0.9f), MinMax<float>(1.0f, 3.0f),
                  MinMax<float>(2.0f, 3.5f), Color(3.0f, 1.4f, 0.4f), true);
        fire.shape.radius = 1.0f;
        ParticleSystem& smoke =
            burst(child(root, "Smoke"), 8, MinMax<float>(2.0f, 3.5f), MinMax<float>(0.4f, 1.2f),
                  MinMax<float>(2.5f, 4.0f), Color(0.32f, 0.33f, 0.34f, 0.55f), true);
        // Holds the smoke back until the flash, which lives 0.12 s, is nearly over.
        smoke.main.startDelay = 0.1f;
        // Grey smoke has to cover what lies behind it; additive blending could only brighten the
        // picture.
        smoke.rendering.blend = wb::EffectBlend::Alpha;
        smoke.sizeOverLifetime.enabled = true;
        smoke.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.8f);
    });
}

// ---- The saucer ----

// A looping turn of a node about its Z axis, in thirds so the rotation keys never take the short way.
std::shared_ptr<wb::AnimationClip> spinClip(const std::string& path, float seconds) {
    auto clip = std::make_shared<wb::AnimationClip>("Spin");
    std::vector<wb::RotationKey> keys;
    // Four keys at 0, 120, 240 and 360 degrees; over 2.4 s they fall at 0, 0.8, 1.6 and 2.4. Keys
    // at 0 and 360 alone would hold the same pose, and the node would stand still. The last pose
    // equals the first, so the loop has no jump.
    for (int i = 0; i <= 3; ++i)
        keys.push_back({seconds * static_cast<float>(i) / 3.0f,
                        wb::angleAxis(120.0f * static_cast<float>(i), {0, 0, 1})});
    clip->setRotationCurve(path, keys);
    return clip;
}

wb::Template makeUFO() {
    return wb::Template("UFO", [](GameObject& root) {
        shipBody(root, UFO::kSaucerLayer, 1.6f);
        GameObject& hull = model(root, "Hull", ShipMeshes::saucer());
        hull.transform().setLocalScale(glm::vec3(1.5f));
        auto& spin = root.addComponent<wb::Animator>();
        // The path must match the name given to the hull node above. Just that node turns; the
        // beam, light and glow hang on the root and stay steady.
        spin.addState("Spin", spinClip("Hull", 2.4f));

        // Green glow under the belly that lights the ground it hovers over.
        GameObject& lightObj = child(root, "BellyLight", {0.0f, 0.0f, 1.6f});
        auto& light = lightObj.addComponent<wb::Light>(wb::LightType::Point);
        light.setColor(Color(0.4f, 1.0f, 0.5f));
        light.setIntensity(2.5f);
        light.setRange(9.0f);
        engineGlow(root, {0.0f, 0.0f, 0.6f}, Color(0.6f, 2.2f, 0.8f, 0.6f), 0.9f);
        GameObject& arrive = child(root, "WarpIn");
        buildWarp(arrive, Color(0.4f, 1.0f, 0.5f), 0.8f, true, false);

        // The beam: a tight cone of fast green streaks with a soft glow round them.
        GameObject& beamObj = child(root, "Beam", {0.0f, 0.0f, 0.65f});
        auto& beam = beamObj.addComponent<ParticleSystem>();
        beam.main.duration = 1.2f;
        beam.main.looping = false;
        beam.main.playOnAwake = false;
        // Together with the speed this sets the reach: from 12 * 0.6 = 7.2 to 16 * 0.8 = 12.8
        // units. Raise the height the saucer fires from and one of the two has to grow with it.
        beam.main.startLifetime = MinMax<float>(0.6f, 0.8f);
        beam.main.startSpeed = MinMax<float>(12.0f, 16.0f);
        beam.main.startSize = MinMax<float>(0.35f, 0.6f);
        beam.main.startColor = Color(1.4f, 4.0f, 1.6f);
        beam.main.simulationSpace = wb::SimulationSpace::World;
        // 260 a second living 0.7 s on average keeps about 182 alive. A higher rate or a longer
        // life needs a higher cap, or the stream is cut short.
        beam.main.maxParticles = 200;
        beam.emission.rateOverTime = 260.0f;
        beam.shape.angle = 3.0f;
        beam.shape.radius = 0.25f;
        beam.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        beam.rendering.lengthScale = 3.0f;
        beam.rendering.velocityScale = 0.06f;
        beam.collision.enabled = true;
        beam.collision.collidesWith = kBeamTargets;
        beam.collision.bounce = 0.0f;
        // A particle gives up its whole life at the first hit, so it strikes once and does not
        // pass on through the ground or a shield.
        beam.collision.lifetimeLoss = 1.0f;
        beam.collision.sendCollisionMessages = true;
        GameObject& glowObj = child(beamObj, "Glow");
        auto& glow = glowObj.addComponent<ParticleSystem>();
        // Same length as the beam's own duration, so glow and streaks stop together. The glow has
        // no collision and is there for its looks alone.
        glow.main.duration = 1.2f;
        glow.main.looping = false;
        glow.main.playOnAwake = false;
        glow.main.startLifetime = 0.35f;
        glow.main.startSpeed = MinMax<float>(6.0f, 9.0f);
        glow.main.startSize = MinMax<float>(1.4f, 2.4f);
        glow.main.startColor = Color(0.4f, 1.6f, 0.6f, 0.5f);
        glow.main.simulationSpace = wb::SimulationSpace::World;
        glow.main.maxParticles = 80;
        glow.emission.rateOverTime = 120.0f;
        glow.shape.angle = 4.0f;
        glow.shape.radius = 0.4f;
        glow.colorOverLifetime.enabled = true;
        glow.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});

        // Placed on the object whose particles send the collision messages; on another node it
        // would not be the one they are sent to.
        auto& strike = beamObj.addComponent<UFOBeam>();
        strike._damageIntensity = 4.0f;
        strike._damageRange = 5.0f;
        strike._beamBlast = saucerBlast();
        strike._destroySound = clip("explosion_medium");

        auto& ufo = root.addComponent<UFO>();
        ufo._beam = beam;
        ufo._ufoExplode = ProjectileTemplates::explosion(ProjectileTemplates::Blast::Asteroid);
        ufo._warpOut = warpOut();
        ufo._shootSound = clip("ufo_beam");
        ufo._warpInSound = clip("ufo_warp_in");
        ufo._warpOutSound = clip("ship_warp_out");
        ufo._destroySound = clip("explosion_large");
        ufo._weaponCustomisationType = WeaponCustomisationType::NPC;
    });
}

// ---- The planet killer ----

// The blades' two poses: folded along the charger, and swung out like petals.
std::shared_ptr<wb::AnimationClip> bladesClip(const char* name, float degrees) {
    auto clip = std::make_shared<wb::AnimationClip>(name);
    clip->looping = false;
    clip->interpolation = wb::Interpolation::Smooth;
    for (int i = 0; i < 4; ++i) {
        // Must spell out the node names makePlanetKiller creates, from the root down. Rename a
        // node there and the blades stop following the clip.
        const std::string path = "Body/Blades/Blade" + std::to_string(i) + "/Leaf";
        // The hinge's local +Y points outward, and a negative turn about X tips the blade that
        // way. At 38 degrees the tip, 2.4 from the hinge, lies about 1.48 out and 1.89 ahead.
        const glm::quat pose = wb::angleAxis(-degrees, {1, 0, 0});
        // Two equal keys hold one pose. The movement comes from blending between the Closed and
        // Open states, so the transition durations set the speed of the swing.
        clip->setRotationCurve(path, {{0.0f, pose}, {0.5f, pose}});
    }
    return clip;
}

wb::Template makePlanetKiller() {
    return wb::Template("PlanetKiller", [](GameObject& root) {
        root.setLayer(kShipLayer);
        // Everything hangs under one body node so the whole ship takes one scale.
        GameObject& body = child(root, "Body");
        body.transform().setLocalScale(glm::vec3(1.3f));
        model(body, "Hull", ShipMeshes::killerHull());
        // A separate node, so that PlanetKiller can be given its transform below and move it apart
        // from the hull.
        GameObject& charger = model(body, "Charger", ShipMeshes::killerCharger(), {0.0f, 0.0f, 1.35f});

        GameObject& blades = child(body, "Blades", {0.0f, 0.0f, 0.9f});
        for (int i = 0; i < 4; ++i) {
            const float a = kPi / 4.0f + kPi / 2.0f * static_cast<float>(i);
            GameObject& hinge = child(blades, ("Blade" + std::to_string(i)).c_str(),
                                      {0.95f * std::cos(a), 0.95f * std::sin(a), 0.0f});
            // Turns the hinge so that its +Y points away from the ship's axis: the blade at 45
            // degrees is turned by -45, which carries +Y from 90 to 45. One clip angle therefore
            // opens all four blades outward.
            hinge.transform().setLocalRotation(wb::angleAxis(glm::degrees(a) - 90.0f, {0, 0, 1}));
            model(hinge, "Leaf", ShipMeshes::killerBlade());
        }
        auto& animator = root.addComponent<wb::Animator>();
        animator.addState("Closed", bladesClip("BladesClosed", 0.0f));
        animator.addState("Open", bladesClip("BladesOpen", 38.0f));
        wb::AnimatorTransition open;
        open.from = "Closed";
        open.to = "Open";
        // Both transitions test the same OpenBlades flag, one for set and one for clear, so the
        // blades follow the flag either way. They take 0.8 s to open and 1.2 s to close.
        open.conditions = {{wb::AnimatorConditionMode::If, "OpenBlades", 0.0f}};
        open.duration = 0.8f;
        animator.addTransition(open);
        wb::AnimatorTransition close;
        close.from = "Open";
        close.to = "Closed";
        close.conditions = {{wb::AnimatorConditionMode::IfNot, "OpenBlades", 0.0f}};
        close.duration = 1.2f;
        animator.addTransition(close);

        for (int i = 0; i < 4; ++i) {
            const float a = kPi / 4.0f + kPi / 2.0f * static_cast<float>(i);
            // The hull's nozzles end at z = -2.80, so the glow sits just behind them. Being under
            // the body, it takes the same 1.3 scale and stays in line.
            engineGlow(body, {0.95f * std::cos(a), 0.95f * std::sin(a), -2.85f},
                       Color(1.4f, 0.9f, 3.0f, 0.7f), 0.45f);
        }
        beacon(body, {1.72f, 0.0f, -1.4f}, Color(3.0f, 0.4f, 0.4f), 0.0f);
        beacon(body, {-1.72f, 0.0f, -1.4f}, Color(3.0f, 0.4f, 0.4f), 0.5f);
        GameObject& arrive = child(root, "WarpIn");
        buildWarp(arrive, Color(1.0f, 0.3f, 0.35f), 1.5f, true, false);
        GameObject& leave = child(root, "WarpOut", {0.0f, 0.0f, -1.0f});
        // Unlike the arrival warp this one does not start by itself; it waits for the handle
        // stored in _warpOutParticles.
        buildWarp(leave, Color(1.0f, 0.3f, 0.35f), 1.5f, false, false);
        auto& source = root.addComponent<wb::AudioSource>();
        source.setVolume(0.9f);
        source.setPlayOnAwake(false);

        // The beam: a torrent of crimson fire with a white-hot core, and a swelling glow at the muzzle.
        GameObject& beamObj = child(root, "Beam", {0.0f, 0.0f, 1.95f});
        auto& beam = beamObj.addComponent<ParticleSystem>();
        // Core, sheath and muzzle copy this value further down, so it must be set before them. All
        // four layers then stop emitting together.
        beam.main.duration = PlanetKiller::kChargeEnd + 0.2f;
        beam.main.looping = false;
        beam.main.playOnAwake = false;
        beam.main.startLifetime = MinMax<float>(0.7f, 0.9f);
        beam.main.startSpeed = MinMax<float>(24.0f, 30.0f);
        beam.main.startSize = MinMax<float>(1.0f, 1.8f);
        beam.main.simulationSpace = wb::SimulationSpace::World;
        beam.main.maxParticles = 500;
        beam.emission.rateOverTime = 320.0f;
        beam.shape.angle = 2.0f;
        beam.shape.radius = 0.35f;
        beam.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        beam.rendering.lengthScale = 5.0f;
        beam.colorOverLifetime.enabled = true;
        // Grey levels above 1 set the brightness along the flight and leave the hue open: the beam
        // has no start colour here and is listed in _colourParticles.
        beam.colorOverLifetime.color = wb::Gradient({{0.0f, Color(3.2f, 3.2f, 3.2f, 1)},
                                                     {0.7f, Color(2.2f, 2.0f, 2.0f, 0.9f)},
                                                     {1.0f, Color(1, 1, 1, 0)}});
        beam.collision.enabled = true;
        beam.collision.collidesWith = kBeamTargets;
        beam.collision.bounce = 0.0f;
        beam.collision.lifetimeLoss = 1.0f;
        beam.collision.sendCollisionMessages = true;
        GameObject& coreObj = child(beamObj, "Core");
        auto& core = coreObj.addComponent<ParticleSystem>();
        core.main.duration = beam.main.duration;
        core.main.looping = false;
        core.main.playOnAwake = false;
        core.main.startLifetime = 0.6f;
        core.main.startSpeed = 32.0f;
        core.main.startSize = MinMax<float>(0.3f, 0.5f);
        core.main.startColor = Color(4.0f, 3.6f, 3.6f);
        core.main.simulationSpace = wb::SimulationSpace::World;
        core.main.maxParticles = 300;
        core.emission.rateOverTime = 220.0f;
        core.shape.angle = 0.5f;
        core.shape.radius = 0.05f;
        core.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        core.rendering.lengthScale = 8.0f;
        // Copied once the beam's collision is fully set, so both layers stop at the same surfaces.
        // Messages are then turned off, so the core adds no hits of its own to those of the beam.
        core.collision = beam.collision;
        core.collision.sendCollisionMessages = false;
        // A wide soft sheath of the beam's colour round the torrent.
        GameObject& sheathObj = child(beamObj, "Sheath");
        auto& sheath = sheathObj.addComponent<ParticleSystem>();
        sheath.main.duration = beam.main.duration;
        sheath.main.looping = false;
        sheath.main.playOnAwake = false;
        sheath.main.startLifetime = 0.35f;
        sheath.main.startSpeed = MinMax<float>(10.0f, 16.0f);
        sheath.main.startSize = MinMax<float>(2.4f, 3.4f);
        sheath.main.simulationSpace = wb::SimulationSpace::World;
        sheath.main.maxParticles = 120;
        sheath.emission.rateOverTime = 160.0f;
        sheath.shape.angle = 3.0f;
        sheath.shape.radius = 0.4f;
        sheath.colorOverLifetime.enabled = true;
        // Starts invisible and reaches its full 0.6 opacity after 0.3 * 0.35 = 0.105 s, so the
        // wide particles swell into view instead of popping up at the muzzle.
        sheath.colorOverLifetime.color = wb::Gradient({{0.0f, Color(0.8f, 0.8f, 0.8f, 0.0f)},
                                                       {0.3f, Color(0.8f, 0.8f, 0.8f, 0.6f)},
                                                       {1.0f, Color(1, 1, 1, 0)}});
        GameObject& muzzleObj = child(beamObj, "Muzzle");
        auto& muzzle = muzzleObj.addComponent<ParticleSystem>();
        muzzle.main.duration = beam.main.duration;
        muzzle.main.looping = false;
        muzzle.main.playOnAwake = false;
        muzzle.main.startLifetime = 0.2f;
        muzzle.main.startSpeed = 0.0f;
        muzzle.main.startSize = MinMax<float>(2.6f, 3.6f);
        muzzle.main.maxParticles = 30;
        muzzle.emission.rateOverTime = 40.0f;
        // Particles sit still at the muzzle. World space is not chosen here as it is for the other
        // layers, so the glow moves with the ship.
        muzzle.shape.enabled = false;
        muzzle.colorOverLifetime.enabled = true;
        muzzle.colorOverLifetime.color = wb::Gradient({{0.0f, Color(2, 2, 2, 1)}, {1.0f, Color(1, 1, 1, 0)}});

        auto& burn = beamObj.addComponent<PlanetKillerBeam>();
        burn._damageIntensity = 4.0f;
        burn._damageRange = 2.4f;
        burn._impactSound = clip("explosion_large");
        burn._impactEffect = ProjectileTemplates::explosion(ProjectileTemplates::Blast::Antimatter);

        auto& killer = root.addComponent<PlanetKiller>();
        killer._charger = charger.transform();
        killer._particles = beam;
        killer._warpOutParticles = leave.getComponent<ParticleSystem>();
        killer._chargeFire = clip("planet_killer_charge");
        killer._warpSound = clip("ship_warp_out");
        // The core is left out on purpose of the list: it has a near-white start colour of its own
        // and keeps it whatever colour the others take.
        killer._colourParticles = {beam, sheath, muzzle};
        killer._animator = animator;
        killer._audiosource = source;
        killer._weaponCustomisationType = WeaponCustomisationType::NPC;
    });
}

// ---- The orbital cannon ----

wb::Template makeOrbitalCannon() {
    return wb::Template("OrbitalCannon", [](GameObject& root) {
        // The sphere of radius 1 covers the drum, while the barrel, out to 1.92, and the panels,
        // out to 2.4, lie partly outside it.
        shipBody(root, kShipLayer, 1.0f);
        model(root, "Hull", ShipMeshes::cannon());
        engineGlow(root, {0.0f, 0.0f, -1.1f}, Color(0.8f, 1.8f, 3.0f, 0.6f), 0.4f);
        beacon(root, {0.0f, 0.55f, -0.4f}, Color(3.0f, 2.0f, 0.6f), 0.0f);
        // The panels end at 2.4, so these two mark the wing tips. Delays of 0, 0.25 and 0.75 s
        // keep the three lights from flashing at once.
        beacon(root, {2.4f, 0.0f, -0.2f}, Color(3.0f, 0.5f, 0.4f), 0.25f);
        beacon(root, {-2.4f, 0.0f, -0.2f}, Color(0.5f, 3.0f, 0.6f), 0.75f);
        GameObject& arrive = child(root, "WarpIn");
        buildWarp(arrive, Color(0.4f, 0.8f, 1.0f), 1.0f, true, false);

        auto& cannon = root.addComponent<OrbitalCannon>();
        // Three lines on top of each other: a wide glow, a brighter sheath and a thin white-hot core.
        const float cores[3] = {0.0f, 1.2f, 4.0f};
        const float glows[3] = {1.8f, 2.4f, 1.2f};
        for (int k = 0; k < 3; ++k) {
            GameObject& lineObj = child(root, ("Beam" + std::to_string(k)).c_str());
            auto& line = lineObj.addComponent<wb::LineRenderer>();
            line.useWorldSpace = true;
            // Zero width keeps the lines out of sight until something widens them.
            line.startWidth = line.endWidth = 0.0f;
            line.blend = wb::EffectBlend::Additive;
            line.material = BeamTemplates::BeamMaterial(cores[k], glows[k], Color(1, 1, 1, 1));
            if (line.material) line.material->setFloat("_BeamSize", 1.0f);
            line.setPositionCount(2);
            // Added in drawing order, so index 0 is the wide glow and index 2 the core. Code that
            // sets widths by index depends on this.
            cannon._lineRenderer.emplace_back(line);
        }
        // Where the beam bites: sparks flung off the rock and a hot flash, every damage tick.
        GameObject& impact = child(root, "Impact");
        ParticleSystem& sparks = burst(impact, 6, MinMax<float>(0.25f, 0.6f), MinMax<float>(5.0f, 14.0f),
                                       MinMax<float>(0.1f, 0.2f), Color(2.0f, 2.8f, 3.5f), false);
        // burst allows 6 * 4 + 4 = 28, too few when a new burst comes with each damage tick while
        // older sparks are still flying. The caps of Flash and Molten are raised for the same
        // reason.
        sparks.main.maxParticles = 200;
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.velocityScale = 0.04f;
        ParticleSystem& flash = burst(child(impact, "Flash"), 1, 0.12f, 0.0f, MinMax<float>(2.0f, 2.8f),
                                      Color(2.4f, 3.0f, 3.6f), false);
        flash.main.maxParticles = 20;
        ParticleSystem& molten =
            burst(child(impact, "Molten"), 2, MinMax<float>(0.5f, 1.0f), MinMax<float>(1.5f, 4.0f),
                  MinMax<float>(0.4f, 0.7f), Color(2.6f, 1.1f, 0.25f), false);
        molten.main.maxParticles = 60;
        // The sparks sit on the Impact node itself, with the flash and molten drops beneath it, so
        // this is the handle on the top of the group.
        cannon._particles = sparks;

        auto& hum = root.addComponent<wb::AudioSource>();
        hum.setClip(clip("orbital_cannon_loop"));
        hum.setLoop(true);
        hum.setVolume(0.5f);
        hum.setPlayOnAwake(false);
        cannon._audioSource = hum;
        // The same source is listed twice, as the cannon's own and among its looping ones.
        cannon._loopingSources.emplace_back(hum);
        cannon._audioPitch = 0.5f;  // the hum runs an octave above the slow-motion pitch
        cannon._impactSound = clip("explosion_large");
        cannon._impactEffect = ProjectileTemplates::explosion(ProjectileTemplates::Blast::Asteroid);
        cannon._damageIntensity = 1.5f;
        cannon._damageRange = 1.2f;
        cannon._weaponCustomisationType = WeaponCustomisationType::NPC;
    });
}

// ---- The shield ship ----

wb::Template makeShieldShip() {
    return wb::Template("ShieldShip", [](GameObject& root) {
        // No body of its own: the dome's collider must stay the dome's, not become part of the ship's
        // shape. Weapons that run into the ship still meet its collider.
        root.setLayer(kShipLayer);
        root.addComponent<wb::SphereCollider>().setRadius(1.3f);
        model(root, "Hull", ShipMeshes::shieldShipHull());
        GameObject& outer = model(root, "GyroOuter", ShipMeshes::gyroRing(1.75f));
        GameObject& inner = model(root, "GyroInner", ShipMeshes::gyroRing(1.55f));
        // The inner ring starts at right angles to the outer one. Radii of 1.55 and 1.75 leave
        // room between the two, so they can turn past each other.
        inner.transform().setLocalRotation(wb::angleAxis(90.0f, {1, 0, 0}));
        for (int i = 0; i < 3; ++i) {
            const float a = kPi / 2.0f + 2.0f * kPi * static_cast<float>(i) / 3.0f;
            // The angles and radius of the hull's three pods, a little behind the nozzles, which
            // end at -0.55.
            engineGlow(root, {1.3f * std::cos(a), 1.3f * std::sin(a), -0.58f}, Color(0.8f, 2.4f, 3.0f, 0.6f),
                       0.3f);
        }
        beacon(root, {0.0f, 1.22f, 0.0f}, Color(0.6f, 2.5f, 3.0f), 0.0f);
        beacon(root, {0.0f, -1.22f, 0.0f}, Color(0.6f, 2.5f, 3.0f), 0.5f);
        GameObject& arrive = child(root, "WarpIn");
        buildWarp(arrive, Color(0.35f, 0.85f, 1.0f), 1.0f, true, false);
        auto& ship = root.addComponent<ShieldShip>();
        ship._weaponCustomisationType = WeaponCustomisationType::NPC;

        // The dome, centred below the ship once it has turned its back to the planet, reaching into the
        // ground so it covers the land beneath; the ship itself is the power source that feeds it.
        GameObject& domeObj = child(root, "Shield", {0.0f, 0.0f, -kDomeDrop});
        domeObj.setLayer(kShieldLayer);
        // Each dome flashes on its own vertex colours, so each takes its own mesh.
        std::shared_ptr<wb::Mesh> mesh = wb::MeshShapes::icosphere(kDomeRadius, 4);
        // One colour per vertex, so the count must match the mesh. The dome starts out black.
        mesh->setColors(std::vector<glm::vec4>(mesh->vertices().size(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
        std::shared_ptr<wb::Material> domeLook = wb::Material::load("Effects/Shield");
        // A copy, so that a setting changed on one dome's material leaves the others alone. If the
        // load fails the renderer is given none.
        domeObj.addComponent<wb::MeshRenderer>(
            mesh, domeLook ? std::make_shared<wb::Material>(*domeLook) : nullptr);
        // Same radius as the visible dome but coarser, as collision needs less detail. Nothing
        // here changes its shape, so one hull can serve all the domes.
        static const std::shared_ptr<wb::Mesh> hull = wb::MeshShapes::icosphere(kDomeRadius, 2);
        domeObj.addComponent<wb::MeshCollider>().setMesh(hull->vertices(), hull->triangles());
        auto& dome = domeObj.addComponent<Shield>();
        dome.shieldType = Shield::ShieldType::Ship;
        dome._shieldIntegrityMax = 300.0f;
        dome._activateShield = clip("shield_up");
        dome._collapseSound = clip("shield_down");
        auto& source = root.addComponent<ShieldPowerSource>();
        // Dome and source point at each other, so this line and the _powerSource line below belong
        // together. The source sits on the root and the dome on a child.
        source._shield = dome;
        source._gyroOuter = outer.transform();
        source._gyroInner = inner.transform();
        source._destroyedEffect = ProjectileTemplates::explosion(ProjectileTemplates::Blast::Asteroid);
        source._destroySound = clip("power_source_destroyed");
        dome._powerSource = source;
    });
}

}  // namespace

// Like the five getters after it, this makes its template on first use and returns the same one
// from then on. That is also why makeUFO can ask for saucerBlast and warpOut although they are
// defined further down.
const wb::Template& ufo() {
    static const wb::Template t = makeUFO();
    return t;
}
const wb::Template& planetKiller() {
    static const wb::Template t = makePlanetKiller();
    return t;
}
const wb::Template& orbitalCannon() {
    static const wb::Template t = makeOrbitalCannon();
    return t;
}
const wb::Template& shieldShip() {
    static const wb::Template t = makeShieldShip();
    return t;
}
const wb::Template& warpOut() {
    static const wb::Template t = makeWarpOut();
    return t;
}
const wb::Template& saucerBlast() {
    static const wb::Template t = makeSaucerBlast();
    return t;
}

// ---- Registration ----

void Register() {
    // The four ships are registered by name. The warp-out and the saucer's blast are not, because
    // makeUFO puts them straight into the fields that use them.
    WeaponTemplates::Register(kUFOName, ufo());
    WeaponTemplates::Register(kPlanetKillerName, planetKiller());
    WeaponTemplates::Register(kOrbitalCannonName, orbitalCannon());
    WeaponTemplates::Register(kShieldShipName, shieldShip());
}

}  // namespace ShipTemplates
