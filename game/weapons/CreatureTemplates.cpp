// Sections: shared looks and helpers, effects, the worm, the tentacle creature, registration.
#include "game/weapons/CreatureTemplates.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/AnimationClip.h"
#include "engine/effects/Animator.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkinnedMeshRenderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/CreatureMeshes.h"
#include "game/weapons/Spaceworm.h"
#include "game/weapons/Tentacles.h"
#include "game/weapons/WeaponCatalogue.h"

namespace CreatureTemplates {
namespace {

using wb::Color;
using wb::MinMax;

// ---- Shared looks and helpers ----

std::shared_ptr<wb::Material> skin() {
    // Both creatures share this material name; their colours and glow come from the meshes' vertex
    // colours.
    return wb::Material::load("Effects/Creature");
}

std::shared_ptr<const wb::AudioClip> clip(const char* name) {
    return wb::AudioClip::load(std::string("sounds/") + name);
}

wb::GameObject& child(wb::GameObject& parent, const std::string& name,
                      const glm::vec3& at = glm::vec3(0.0f)) {
    // The object is parented as it is created, so the position is relative to the parent.
    wb::GameObject& obj = parent.scene().createObject(name, &parent.transform());
    obj.transform().setLocalPosition(at);
    return obj;
}

// A creature's touching part: a trigger on a kinematic body, so it senses terrain and shields as the
// creature moves it, and pushes nothing.
void sensor(wb::GameObject& obj, float radius) {
    obj.setLayer(kCreatureLayer);
    // Sensors on this layer ignore each other, so the arm tips and other creatures do not set one
    // another off. Each sensor repeats the call, which only sets the same flag again.
    obj.scene().system<wb::PhysicsWorld>().setLayerCollision(kCreatureLayer, kCreatureLayer, false);
    auto& rb = obj.addComponent<wb::Rigidbody>();
    rb.setUseGravity(false);
    rb.setIsKinematic(true);
    auto& sphere = obj.addComponent<wb::SphereCollider>();
    sphere.setRadius(radius);
    sphere.setIsTrigger(true);
}

// Sets up a one-shot spray and returns it for the caller to adjust. autoPlay is true for effects
// spawned on their own and false for sprays that sit on a creature and wait to be played.
wb::ParticleSystem& burst(wb::GameObject& obj, int count, MinMax<float> life, MinMax<float> speed,
                          MinMax<float> size, Color colour, bool autoPlay) {
    auto& ps = obj.addComponent<wb::ParticleSystem>();
    ps.main.duration = 0.5f;
    ps.main.looping = false;
    ps.main.startLifetime = life;
    ps.main.startSpeed = speed;
    ps.main.startSize = size;
    ps.main.startColor = colour;
    // In world space, thrown particles stay behind when the creature moves on.
    ps.main.simulationSpace = wb::SimulationSpace::World;
    ps.main.playOnAwake = autoPlay;
    // Leaves room for four overlapping bursts.
    ps.main.maxParticles = count * 4;
    // There is no steady emission; the burst at time 0 is the only source.
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {wb::ParticleBurst{0.0f, count, 1, 0.01f}};
    ps.shape.type = wb::ParticleShapeType::Sphere;
    ps.shape.radius = 0.3f;
    return ps;
}

void fadeOut(wb::ParticleSystem& ps) {
    ps.colorOverLifetime.enabled = true;
    // Both keys are white, so the gradient changes only alpha, from 1 at birth to 0 at the end.
    ps.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
}

// Rock dust and grit thrown from a bite or a strike; s sets the size.
void rockSpray(wb::GameObject& root, float s, bool autoPlay, bool removeWhenDone) {
    // s scales speeds and sizes but not counts or lifetimes: at 1.6 the grit flies at 4.8 to 12.8.
    wb::ParticleSystem& grit =
        burst(root, 14, MinMax<float>(0.5f, 1.1f), MinMax<float>(3.0f * s, 8.0f * s),
              MinMax<float>(0.15f * s, 0.35f * s), Color(0.5f, 0.42f, 0.34f), autoPlay);
    grit.rendering.blend = wb::EffectBlend::Alpha;
    // Only the system on the root carries the stop action. The sprays on the worm's head and the
    // arm tips pass false, because the creature keeps a reference to them and they must outlast
    // one burst.
    grit.main.stopAction = removeWhenDone ? wb::ParticleStopAction::Destroy : wb::ParticleStopAction::None;
    fadeOut(grit);
    wb::ParticleSystem& sparks =
        burst(child(root, "Embers"), 10, MinMax<float>(0.3f, 0.7f), MinMax<float>(4.0f * s, 9.0f * s),
              MinMax<float>(0.08f * s, 0.16f * s), Color(3.0f, 1.5f, 0.4f), autoPlay);
    sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
    sparks.rendering.velocityScale = 0.04f;
    wb::ParticleSystem& dust =
        burst(child(root, "Dust"), 4, MinMax<float>(1.2f, 2.2f), MinMax<float>(0.5f * s, 1.5f * s),
              MinMax<float>(1.2f * s, 2.2f * s), Color(0.42f, 0.38f, 0.35f, 0.55f), autoPlay);
    dust.rendering.blend = wb::EffectBlend::Alpha;
    fadeOut(dust);
}

// ---- Effects ----

wb::Template makeWormGore() {
    return wb::Template("WormGore", [](wb::GameObject& root) {
        wb::ParticleSystem& goo = burst(root, 24, MinMax<float>(0.6f, 1.2f), MinMax<float>(2.0f, 6.0f),
                                        MinMax<float>(0.25f, 0.5f), Color(0.45f, 1.4f, 0.6f), true);
        // The stop action sits on the root object, so its removal takes the Flash and Shards
        // children along.
        goo.main.stopAction = wb::ParticleStopAction::Destroy;
        goo.main.gravityModifier = 0.3f;
        fadeOut(goo);
        // A single motionless particle, 3.5 across, that is gone after 0.12 s.
        wb::ParticleSystem& flash =
            burst(child(root, "Flash"), 1, 0.12f, 0.0f, 3.5f, Color(2.0f, 3.0f, 2.4f), true);
        fadeOut(flash);
        wb::ParticleSystem& shards =
            burst(child(root, "Shards"), 10, MinMax<float>(0.8f, 1.5f), MinMax<float>(1.5f, 4.5f),
                  MinMax<float>(0.2f, 0.4f), Color(0.3f, 0.1f, 0.18f, 1.0f), true);
        shards.rendering.blend = wb::EffectBlend::Alpha;
        shards.rotationOverLifetime.enabled = true;
        shards.rotationOverLifetime.angularVelocity = MinMax<float>(-300.0f, 300.0f);
        fadeOut(shards);
    });
}

wb::Template makeTentacleRip() {
    // Spawned on its own, so it plays at once and removes itself.
    return wb::Template("TentacleRip", [](wb::GameObject& root) { rockSpray(root, 1.6f, true, true); });
}

wb::Template makeTentacleDeath() {
    return wb::Template("TentacleDeath", [](wb::GameObject& root) {
        wb::ParticleSystem& ichor = burst(root, 16, MinMax<float>(0.5f, 1.0f), MinMax<float>(1.5f, 4.0f),
                                          MinMax<float>(0.3f, 0.7f), Color(1.2f, 0.5f, 2.6f), true);
        ichor.main.stopAction = wb::ParticleStopAction::Destroy;
        fadeOut(ichor);
        wb::ParticleSystem& smoke =
            burst(child(root, "Smoke"), 3, MinMax<float>(1.0f, 1.8f), MinMax<float>(0.3f, 0.8f),
                  MinMax<float>(1.0f, 1.8f), Color(0.25f, 0.15f, 0.35f, 0.6f), true);
        smoke.rendering.blend = wb::EffectBlend::Alpha;
        fadeOut(smoke);
    });
}

// ---- The worm ----

std::shared_ptr<wb::AnimationClip> jawClip(const char* name, float length, float open, float shut,
                                           const std::vector<float>& searches, bool chomp) {
    // Both jaws go open, shut, open. The first and last keys are equal, so the loop has no jump.
    // Angles are in degrees about Y.
    auto c = std::make_shared<wb::AnimationClip>(name);
    c->looping = true;
    c->interpolation = wb::Interpolation::Smooth;
    const glm::vec3 y(0, 1, 0);
    // The curve names are paths below the animated object, here the head, so they must match the
    // children makeSpaceworm creates.
    c->setRotationCurve("JawL", {{0.0f, wb::angleAxis(open, y)},
                                 {length * 0.5f, wb::angleAxis(shut, y)},
                                 {length, wb::angleAxis(open, y)}});
    // The left jaw's angles negated, which mirrors the movement.
    c->setRotationCurve("JawR", {{0.0f, wb::angleAxis(-open, y)},
                                 {length * 0.5f, wb::angleAxis(-shut, y)},
                                 {length, wb::angleAxis(-open, y)}});
    for (float t : searches)
        c->addEvent(t, "SearchForFood");
    // Falls on the shut key, so the bite lands as the jaws close: 0.21 s into the 0.42 s WormBite.
    if (chomp) c->addEvent(length * 0.5f, "Chomp");
    return c;
}

// Builds a root with the Spaceworm component, a head that senses, bites and runs the jaw
// animation, and a row of body segments. The head is the only part given a sensor, so touches are
// noticed there and not along the body.
wb::Template makeSpaceworm() {
    return wb::Template("Spaceworm", [](wb::GameObject& root) {
        auto& worm = root.addComponent<Spaceworm>();
        worm._damageRange = 2.6f;
        worm._damageIntensity = 3.0f;
        worm._amplitude = 3.0f;
        worm._weaponCustomisationType = WeaponCustomisationType::NPC;
        worm._wormSound = clip("worm_call");
        worm._pieceDestroyedSound = clip("worm_segment_cut");
        worm._pieceDestroyedParticles = wormGore();

        wb::GameObject& head = child(root, "Head");
        sensor(head, 1.1f);
        head.addComponent<wb::MeshRenderer>(CreatureMeshes::wormHead(), skin());
        auto& sense = head.addComponent<SpacewormHead>();
        sense._spaceworm = worm;
        sense._spacewormBite = clip("worm_bite");
        // The hinge offset of 0.55 equals the distance the jaw meshes curve inward, so changing
        // one parts or crosses the tips.
        child(head, "JawL", {0.55f, -0.15f, 0.8f})
            .addComponent<wb::MeshRenderer>(CreatureMeshes::wormJaw(false), skin());
        child(head, "JawR", {-0.55f, -0.15f, 0.8f})
            .addComponent<wb::MeshRenderer>(CreatureMeshes::wormJaw(true), skin());
        auto& anim = head.addComponent<wb::Animator>();
        // In flight the worm searches every 0.8 s, twice per loop; while biting, every 0.42 s.
        // Only Bite raises Chomp. Its shut angle of -10 swings the jaws inward past their rest
        // position.
        anim.addState("Fly", jawClip("WormFly", 1.6f, 16.0f, 3.0f, {0.0f, 0.8f}, false));
        anim.addState("Bite", jawClip("WormBite", 0.42f, 38.0f, -10.0f, {0.0f}, true));
        // Damage picks the state for as long as it is set: true blends into Bite over 0.12 s,
        // false returns to Fly over 0.3 s.
        anim.addTransition({"Fly", "Bite", {{wb::AnimatorConditionMode::If, "Damage", 0.0f}}, 0.12f});
        anim.addTransition({"Bite", "Fly", {{wb::AnimatorConditionMode::IfNot, "Damage", 0.0f}}, 0.3f});
        // The handlers hold references and check them at each call, so an event that finds its
        // target gone does nothing.
        anim.addEventHandler("Chomp", [jaws = wb::Ref<SpacewormHead>(&sense)] {
            if (SpacewormHead* h = jaws.get()) h->Chomp();
        });
        anim.addEventHandler("SearchForFood", [owner = wb::Ref<Spaceworm>(&worm)] {
            if (Spaceworm* w = owner.get()) w->SearchForFood();
        });
        wb::GameObject& spray = child(head, "BiteSpray", {0.0f, 0.0f, 1.3f});
        rockSpray(spray, 0.8f, false, false);
        // rockSpray puts the grit system on the object it is given, so getComponent finds it
        // there, but only after the call above.
        worm._particles = spray.getComponent<wb::ParticleSystem>();
        // The head goes in first, so it is entry 0 and segment k below becomes entry k.
        worm._spacewormPieces.emplace_back(head);

        for (int k = 1; k < kWormSegments; ++k) {
            wb::GameObject& seg = child(root, "Segment" + std::to_string(k));
            seg.addComponent<wb::MeshRenderer>(CreatureMeshes::wormSegment(), skin());
            // The last segments taper to a tail.
            const int fromTail = kWormSegments - 1 - k;
            // Counted from the tail the widths are 0.45, 0.56, 0.67, 0.78 and 0.89, then 1. The z
            // scale stays 1, so tail segments keep their full length.
            const float taper = fromTail < 5 ? 0.45f + 0.11f * static_cast<float>(fromTail) : 1.0f;
            seg.transform().setLocalScale(glm::vec3(taper, taper, 1.0f));
            worm._spacewormPieces.emplace_back(seg);
        }
    });
}

// ---- The tentacle creature ----

// One pose of the arms: how far they stand out of the portal (0 fully out, negative drawn back in)
// and the curl of each bone (degrees about its X axis; positive curls inward, negative rears back).
struct ArmPose {
    // Seconds into the clip, before the arm's own lag is added.
    float time;
    float out;
    // One angle for each bone, B0 to B4. Every bone is a child of the one before, so B0's curl
    // swings the whole arm and later ones add to it.
    std::array<float, 5> curl;
};

// An arm with its cap reaches 10.15 from the root, so drawn back this far it ends behind the
// portal's plane at z = 0, even if it points straight ahead.
constexpr float kHidden = -10.5f;

// Both versions share their times and differ only in the hit pose: slam ends with the outer bones
// bent back, bounce with them curled inward. The arms are out by 0.9 s, rear and hit three times,
// then grip and are drawn back by 5.5 s.
std::vector<ArmPose> attackPoses(bool shield) {
    const std::array<float, 5> reach{-6, 10, 14, 18, 22}, rear{-30, -26, -22, -18, -16},
        slam{10, 6, 2, -4, -8}, bounce{4, 10, 16, 20, 24}, grip{18, 24, 30, 34, 38};
    const std::array<float, 5>& hit = shield ? bounce : slam;
    return {{0.0f, kHidden, reach}, {0.9f, 0.0f, reach},   {1.25f, 0.0f, rear},  {1.6f, 0.0f, hit},
            {2.2f, 0.0f, rear},     {2.8f, 0.0f, hit},     {3.4f, 0.0f, rear},   {4.0f, 0.0f, hit},
            {4.5f, 0.0f, grip},     {5.5f, kHidden, grip}, {5.8f, kHidden, grip}};
}

// The times of the three hit poses above. The chunk's keys and the damage events use these, so
// moving a hit means changing both places.
constexpr float kStrikes[3] = {1.6f, 2.8f, 4.0f};
// Equals the time of the last pose, so the arm and chunk curves end together.
constexpr float kAttackEnd = 5.8f;

// The half step sets the arms between the axes: with four of them, arm 0 stands at 45 degrees, at
// (0.78, 0.78, 0).
glm::vec3 armBase(int arm) {
    const float a = 6.2831853f * (static_cast<float>(arm) + 0.5f) / static_cast<float>(kArms);
    return {std::cos(a) * 1.1f, std::sin(a) * 1.1f, 0.0f};
}

std::string armName(int arm) {
    return "Arm" + std::to_string(arm);
}

// Arm 0, bone 2 gives "Arm0/B0/B1/B2". This repeats the nesting made in makeTentacles, so names
// and order must agree there.
std::string bonePath(int arm, int bone) {
    std::string path = armName(arm);
    for (int b = 0; b <= bone; ++b)
        path += "/B" + std::to_string(b);
    return path;
}

std::shared_ptr<wb::AnimationClip> attackClip(const char* name, bool shield) {
    auto c = std::make_shared<wb::AnimationClip>(name);
    c->looping = false;
    c->interpolation = wb::Interpolation::Smooth;
    const std::vector<ArmPose> poses = attackPoses(shield);
    // Seconds by which each arm runs late: arm 3 first hits at 1.73 s instead of 1.6. A lag must
    // stay below 0.3, the gap between the last two poses, or the shifted key would pass the fixed
    // last one.
    const float lag[kArms] = {0.0f, 0.09f, 0.04f, 0.13f};
    for (int arm = 0; arm < kArms; ++arm) {
        std::vector<wb::VectorKey> out;
        std::vector<std::vector<wb::RotationKey>> bones(5);
        // Taken by reference because the edge test compares addresses; a copy would match neither
        // end.
        for (const ArmPose& p : poses) {
            // The first and last poses hold for every arm; the ones between come a little late on some.
            const bool edge = &p == &poses.front() || &p == &poses.back();
            const float t = edge ? p.time : p.time + lag[arm];
            // The arm slides along the portal's axis and keeps its place on the ring around it.
            out.push_back({t, armBase(arm) + glm::vec3(0.0f, 0.0f, p.out)});
            for (int b = 0; b < 5; ++b)
                bones[static_cast<std::size_t>(b)].push_back(
                    {t, wb::angleAxis(p.curl[static_cast<std::size_t>(b)], glm::vec3(1, 0, 0))});
        }
        c->setPositionCurve(armName(arm), out);
        for (int b = 0; b < 5; ++b)
            c->setRotationCurve(bonePath(arm, b), bones[static_cast<std::size_t>(b)]);
    }
    // The chunk sits on the surface at the first strike, goes deeper with each, and is carried up
    // through the portal at the end (where the portal hides it).
    if (shield) {
        // Against a shield the chunk waits 3 units behind the portal, and no DamagePlanet event is
        // added.
        c->setPositionCurve("Carrier", {{0.0f, {0, 0, -3}}, {kAttackEnd, {0, 0, -3}}});
    } else {
        c->setPositionCurve("Carrier", {{0.0f, {0, 0, 7}},
                                        {kStrikes[0], {0, 0, 7}},
                                        {kStrikes[1], {0, 0, 8.5f}},
                                        {kStrikes[2], {0, 0, 10}},
                                        {4.5f, {0, 0, 9}},
                                        {5.5f, {0, 0, -2.5f}},
                                        {kAttackEnd, {0, 0, -2.5f}}});
        // The events use the strike times without lag, so they come with arm 0's hit and up to
        // 0.13 s before the latest arm's.
        for (float t : kStrikes)
            c->addEvent(t, "DamagePlanet");
    }
    // The turn stays under 180 degrees, beyond which the shorter way between the two keys would
    // run in the opposite direction.
    c->setRotationCurve("Carrier", {{0.0f, glm::quat(1, 0, 0, 0)},
                                    {kAttackEnd, wb::angleAxis(170.0f, glm::vec3(0.3f, 1.0f, 0.2f))}});
    // The clip does not loop, and this last event marks the end of the attack.
    c->addEvent(kAttackEnd, "PlayAnimation");
    return c;
}

std::shared_ptr<wb::AnimationClip> hiddenClip() {
    auto c = std::make_shared<wb::AnimationClip>("TentaclesHidden");
    // Two equal keys one second apart hold the pose and give the looping clip a length. The arms
    // are where attackClip starts them, so a switch without blending does not make them jump.
    c->looping = true;
    for (int arm = 0; arm < kArms; ++arm)
        c->setPositionCurve(armName(arm), {{0.0f, armBase(arm) + glm::vec3(0, 0, kHidden)},
                                           {1.0f, armBase(arm) + glm::vec3(0, 0, kHidden)}});
    c->setPositionCurve("Carrier", {{0.0f, {0, 0, 7}}, {1.0f, {0, 0, 7}}});
    return c;
}

// Builds the creature with +Z leading out of the portal, the way the arms strike. The clips find
// the arms, their bones and Carrier by name and nesting, so renaming or regrouping those objects
// here breaks the animation.
wb::Template makeTentacles() {
    return wb::Template("Tentacles", [](wb::GameObject& root) {
        auto& creature = root.addComponent<Tentacles>();
        creature._damageRange = 3.5f;
        creature._damageIntensity = 2.0f;
        creature._amplitude = 3.0f;
        creature._weaponCustomisationType = WeaponCustomisationType::NPC;
        creature._impactEffect = tentacleRip();
        creature._deathParticles = tentacleDeath();
        creature._spawnSound = clip("tentacle_portal");
        creature._attackSound = clip("tentacle_rip");

        // The portal: the swirl, the dark rift just below it, and motes drawn into it.
        wb::GameObject& portal = child(root, "Portal");
        portal.transform().setLocalScale(glm::vec3(3.6f));
        creature._portal = portal.transform();
        auto& swirl = child(portal, "Swirl")
                          .addComponent<wb::MeshRenderer>(CreatureMeshes::portalDisc(),
                                                          wb::Material::load("Effects/Portal"));
        // The offset becomes about 0.11 under the portal's scale and keeps the two discs out of
        // one plane, where they would flicker.
        wb::GameObject& riftObj = child(portal, "Rift", {0.0f, 0.0f, 0.03f});
        riftObj.transform().setLocalScale(glm::vec3(0.78f));
        auto& rift = riftObj.addComponent<wb::MeshRenderer>(CreatureMeshes::portalRift(), skin());
        wb::GameObject& motesObj = child(root, "Motes");
        motesObj.transform().setLocalScale({1.0f, 1.0f, 0.12f});
        auto& motes = motesObj.addComponent<wb::ParticleSystem>();
        motes.main.startLifetime = MinMax<float>(0.9f, 1.4f);
        // Negative speeds send the motes inward from the sphere's surface. They travel 2.25 to 4.9
        // units in their lifetime, against a radius of 4.5.
        motes.main.startSpeed = MinMax<float>(-3.5f, -2.5f);
        motes.main.startSize = MinMax<float>(0.25f, 0.6f);
        motes.main.startColor = Color(1.4f, 0.6f, 2.8f);
        motes.main.playOnAwake = false;
        // 55 a second living at most 1.4 s makes 77 at once, so this limit does not cut the
        // stream.
        motes.main.maxParticles = 90;
        motes.emission.rateOverTime = 55.0f;
        motes.shape.type = wb::ParticleShapeType::Sphere;
        motes.shape.radius = 4.5f;
        motes.shape.radiusThickness = 0.0f;
        fadeOut(motes);
        creature._particles = motes;
        creature._shaders = {swirl, rift};

        // Four arms, each a skinned tube on a chain of five bones with a striking tip.
        for (int arm = 0; arm < kArms; ++arm) {
            // Starts at the position the Hidden clip holds.
            wb::GameObject& armObj = child(root, armName(arm), armBase(arm) + glm::vec3(0, 0, kHidden));
            const glm::vec3 radial = glm::normalize(armBase(arm));
            const float tilt = 0.49f;  // about 28 degrees outward
            // The arm's Y axis points outward, so the sucker side (-Y) faces the middle and a
            // positive turn about X curls the arm inward. The clips key only the position of this
            // object, so the tilt stays.
            armObj.transform().setLocalRotation(
                wb::lookRotation(radial * std::sin(tilt) + glm::vec3(0, 0, 1) * std::cos(tilt), radial));
            std::vector<wb::Transform*> bones;
            wb::GameObject* parent = &armObj;
            float at = 0.0f;
            // Each bone hangs from the one before, so its offset is the difference between
            // stations: 0 for the first, then 2 each. The skin weights refer to bones by this
            // order.
            for (float station : CreatureMeshes::armBoneStations()) {
                wb::GameObject& bone =
                    child(*parent, "B" + std::to_string(bones.size()), {0, 0, station - at});
                at = station;
                bones.push_back(&bone.transform());
                parent = &bone;
                // Leaves out B0 and B1. With the tip added below, each arm gives four points: B2,
                // B3, B4 and Tip.
                if (bones.size() >= 3) creature._tentaclePoints.emplace_back(bone.transform());
            }
            // Lies 10 - 8 - 0.3 = 1.7 beyond the last bone, which is 0.3 short of the arm's
            // length.
            wb::GameObject& tip = child(*parent, "Tip", {0, 0, CreatureMeshes::kArmLength - at - 0.3f});
            sensor(tip, 0.6f);
            auto& strike = tip.addComponent<TentacleArm>();
            strike._tentacles = creature;
            strike._impactSound = clip("tentacle_slap");
            strike._damageRange = 1.2f;
            strike._damageIntensity = 1.0f;
            strike._spawnDebris = false;
            wb::GameObject& puff = child(tip, "Puff");
            rockSpray(puff, 0.5f, false, false);
            strike._impactParticles = puff.getComponent<wb::ParticleSystem>();
            creature._tentaclePoints.emplace_back(tip.transform());

            auto& body = armObj.addComponent<wb::SkinnedMeshRenderer>(CreatureMeshes::tentacleArm(), skin());
            body.setBones(bones);
            // Records the bones' present pose as the rest pose, so it must follow setBones and run
            // while the chain is still straight, as the mesh is modelled.
            body.computeBindPoses();
            body.setBoneWeights(CreatureMeshes::tentacleArmWeights());
            creature._shaders.emplace_back(body);
        }

        // The chunk of planet the arms tear out (its scale is set by each strike).
        wb::GameObject& carrier = child(root, "Carrier", {0, 0, 7});
        // Three nested objects keep the changes apart: the clip moves and turns Carrier, the
        // strikes scale PlanetPiece, and Rock holds the fixed size of 2.2.
        wb::GameObject& piece = child(carrier, "PlanetPiece");
        // Zero scale hides the chunk until a strike enlarges it.
        piece.transform().setLocalScale(glm::vec3(0.0f));
        wb::GameObject& rock = child(piece, "Rock");
        rock.transform().setLocalScale(glm::vec3(2.2f));
        creature._shaders.emplace_back(
            rock.addComponent<wb::MeshRenderer>(CreatureMeshes::planetPiece(), skin()));
        creature._planetPiece = piece.transform();

        auto& anim = root.addComponent<wb::Animator>();
        anim.addState("Hidden", hiddenClip());
        anim.addState("Attack", attackClip("TentaclesAttack", false));
        anim.addState("ShieldStrike", attackClip("TentaclesShieldStrike", true));
        // Both ways out of Hidden need PlayAnimation, and Shield chooses between them, so only one
        // can apply at a time.
        anim.addTransition({"Hidden",
                            "Attack",
                            {{wb::AnimatorConditionMode::If, "PlayAnimation", 0.0f},
                             {wb::AnimatorConditionMode::IfNot, "Shield", 0.0f}},
                            0.0f});
        anim.addTransition({"Hidden",
                            "ShieldStrike",
                            {{wb::AnimatorConditionMode::If, "PlayAnimation", 0.0f},
                             {wb::AnimatorConditionMode::If, "Shield", 0.0f}},
                            0.0f});
        creature._animator = anim;
    });
}

}  // namespace

// The function-local static is built on the first call and the same object is returned from then
// on. Code that tells templates apart by identity depends on that, so these accessors must not
// return copies.
const wb::Template& spaceworm() {
    static const wb::Template t = makeSpaceworm();
    return t;
}
const wb::Template& tentacles() {
    static const wb::Template t = makeTentacles();
    return t;
}
const wb::Template& wormGore() {
    static const wb::Template t = makeWormGore();
    return t;
}
const wb::Template& tentacleRip() {
    static const wb::Template t = makeTentacleRip();
    return t;
}
const wb::Template& tentacleDeath() {
    static const wb::Template t = makeTentacleDeath();
    return t;
}

// ---- Registration ----

void Register() {
    // Only the two creatures are registered by name; they reach the gore, rip and death effects
    // through their own fields.
    WeaponTemplates::Register(kSpacewormName, spaceworm());
    WeaponTemplates::Register(kTentaclesName, tentacles());
}

}  // namespace CreatureTemplates
