#include "game/weapons/DragonTemplates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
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
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/BallTemplates.h"
#include "game/weapons/Celestial.h"
#include "game/weapons/Dradpole.h"
#include "game/weapons/Dragon.h"
#include "game/weapons/DragonClutch.h"
#include "game/weapons/FacetMesh.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/WeaponCatalogue.h"
#include "game/weapons/WeaponHelpers.h"

namespace DragonTemplates {
namespace {

using wb::Color;
using wb::MinMax;

constexpr float kPi = 3.14159265f;

// Scales: a soft floor, the key light and a little sheen; the colours keep their own opacity.
constexpr FacetMesh::Shading kScales{0.32f, 0.68f, 0.2f, 10.0f, true};

using Facets = FacetMesh::Builder;
using Corner = FacetMesh::Builder::Corner;

// Both faces of a thin sheet (wing membranes).
void sheet(Facets& b, Corner a, Corner c1, Corner c2, Color colour) {
    const glm::vec3 n = glm::normalize(glm::cross(c1.p - a.p, c2.p - a.p));
    const glm::vec3 mid = (a.p + c1.p + c2.p) / 3.0f;
    b.tri(a, c1, c2, mid - n, colour);
    b.tri(a, c1, c2, mid + n, colour);
}

// A tube along a path of rings (centre, radius, bones), elliptical by squash (width x, height y).
struct TubeRing {
    glm::vec3 centre;
    float radius;
    wb::BoneWeight w;
    Color colour;
};
void tube(Facets& b, const std::vector<TubeRing>& rings, int segments, float squash, Color belly) {
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const TubeRing& r0 = rings[i];
        const TubeRing& r1 = rings[i + 1];
        const glm::vec3 inside = (r0.centre + r1.centre) * 0.5f;
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
            const glm::vec3 d0(std::cos(a0), std::sin(a0) * squash, 0.0f);
            const glm::vec3 d1(std::cos(a1), std::sin(a1) * squash, 0.0f);
            const Color c = (std::sin(a0) + std::sin(a1)) < -0.9f ? belly : r0.colour;
            const Corner p00{r0.centre + d0 * r0.radius, r0.w}, p01{r0.centre + d1 * r0.radius, r0.w};
            const Corner p10{r1.centre + d0 * r1.radius, r1.w}, p11{r1.centre + d1 * r1.radius, r1.w};
            b.tri(p00, p01, p11, inside, c);
            b.tri(p00, p11, p10, inside, c);
        }
    }
}

// A box carried by one bone.
void box(Facets& b, const glm::vec3& centre, const glm::vec3& h, int bone, Color colour, float glow = 0.0f,
         const glm::vec3& topShift = glm::vec3(0.0f)) {
    b.carriedBy(Facets::bone(bone));
    b.box(centre, h, colour, glow, topShift);
}

// A cone from base (radius r) to tip, carried by one bone (horns, spikes, claws).
void cone(Facets& b, const glm::vec3& base, const glm::vec3& tip, float r, int bone, Color colour) {
    const glm::vec3 axis = glm::normalize(tip - base);
    const glm::vec3 side =
        glm::normalize(glm::cross(axis, std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    const glm::vec3 side2 = glm::cross(axis, side);
    const int n = 5;
    const wb::BoneWeight w = Facets::bone(bone);
    for (int s = 0; s < n; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / n,
                    a1 = 2.0f * kPi * static_cast<float>(s + 1) / n;
        const glm::vec3 q0 = base + (side * std::cos(a0) + side2 * std::sin(a0)) * r;
        const glm::vec3 q1 = base + (side * std::cos(a1) + side2 * std::sin(a1)) * r;
        b.tri(Corner{q0, w}, Corner{q1, w}, Corner{tip, w}, base, colour);
    }
}

// ---- The dragon's skeleton and model ----

// Bone order of the dragon's skin; names are the node names under the dragon's "Armature".
enum DragonBone { Spine, Neck, Head, Jaw, Tail1, Tail2, WingL, WingTipL, WingR, WingTipR, kDragonBones };
const char* const kDragonBoneNames[kDragonBones] = {"Spine", "Neck",  "Head",     "Jaw",   "Tail1",
                                                    "Tail2", "WingL", "WingTipL", "WingR", "WingTipR"};
// Bind-pose places in the dragon's space (forward +Z, up +Y), and each bone's parent.
const glm::vec3 kDragonBonePos[kDragonBones] = {{0, 0, 0},
                                                {0, 0.1f, 0.8f},
                                                {0, 0.45f, 1.55f},
                                                {0, 0.36f, 1.6f},
                                                {0, 0, -0.8f},
                                                {0, 0.02f, -1.7f},
                                                {0.3f, 0.2f, 0.35f},
                                                {1.4f, 0.35f, 0.15f},
                                                {-0.3f, 0.2f, 0.35f},
                                                {-1.4f, 0.35f, 0.15f}};
const int kDragonBoneParent[kDragonBones] = {-1, Spine, Neck, Head, Spine, Tail1, Spine, WingL, Spine, WingR};

const Color kScale(0.62f, 0.12f, 0.08f);
const Color kBelly(0.95f, 0.68f, 0.32f);
const Color kMembrane(0.45f, 0.08f, 0.1f);
const Color kHorn(0.92f, 0.86f, 0.7f);

Facets::Skin buildDragonMesh() {
    Facets b(kScales);
    using W = Facets;
    // Body and tail: one tube from the tail tip to the neck, the weights blending across each joint.
    std::vector<TubeRing> body = {
        {{0, 0.05f, -2.7f}, 0.03f, W::bone(Tail2), kScale},
        {{0, 0.04f, -2.2f}, 0.1f, W::bone(Tail2), kScale},
        {{0, 0.02f, -1.7f}, 0.17f, W::blend(Tail1, Tail2, 0.5f), kScale},
        {{0, 0.0f, -1.2f}, 0.25f, W::bone(Tail1), kScale},
        {{0, 0.0f, -0.8f}, 0.33f, W::blend(Spine, Tail1, 0.5f), kScale},
        {{0, 0.0f, -0.3f}, 0.42f, W::bone(Spine), kScale},
        {{0, 0.02f, 0.3f}, 0.44f, W::bone(Spine), kScale},
        {{0, 0.08f, 0.8f}, 0.3f, W::blend(Spine, Neck, 0.5f), kScale},
        {{0, 0.25f, 1.2f}, 0.2f, W::bone(Neck), kScale},
        {{0, 0.42f, 1.5f}, 0.18f, W::blend(Neck, Head, 0.6f), kScale},
    };
    tube(b, body, 10, 0.85f, kBelly);
    // Skull with a snout, and a jaw hinged at its back that the breath pulls open.
    box(b, {0, 0.5f, 1.75f}, {0.2f, 0.12f, 0.26f}, Head, kScale, 0.0f, {0, 0, -0.06f});
    box(b, {0, 0.46f, 2.1f}, {0.13f, 0.08f, 0.16f}, Head, kScale);
    box(b, {0, 0.33f, 1.92f}, {0.12f, 0.04f, 0.3f}, Jaw, kBelly);
    // Glowing eyes, nostrils and teeth.
    box(b, {0.16f, 0.56f, 1.86f}, {0.035f, 0.03f, 0.04f}, Head, Color(1.0f, 0.85f, 0.2f), 2.5f);
    box(b, {-0.16f, 0.56f, 1.86f}, {0.035f, 0.03f, 0.04f}, Head, Color(1.0f, 0.85f, 0.2f), 2.5f);
    box(b, {0.07f, 0.52f, 2.25f}, {0.02f, 0.02f, 0.02f}, Head, Color(1.0f, 0.4f, 0.1f), 2.0f);
    box(b, {-0.07f, 0.52f, 2.25f}, {0.02f, 0.02f, 0.02f}, Head, Color(1.0f, 0.4f, 0.1f), 2.0f);
    for (float z : {1.9f, 2.05f, 2.18f}) {
        cone(b, {0.09f, 0.39f, z}, {0.09f, 0.33f, z}, 0.015f, Head, kHorn);
        cone(b, {-0.09f, 0.39f, z}, {-0.09f, 0.33f, z}, 0.015f, Head, kHorn);
    }
    // Swept horns.
    cone(b, {0.12f, 0.6f, 1.6f}, {0.22f, 0.85f, 1.2f}, 0.05f, Head, kHorn);
    cone(b, {-0.12f, 0.6f, 1.6f}, {-0.22f, 0.85f, 1.2f}, 0.05f, Head, kHorn);
    // Spines down the back and the tail.
    for (int i = 0; i < 7; ++i) {
        const float z = 0.9f - 0.5f * static_cast<float>(i);
        const int bn = z > 0.6f ? Neck : (z > -0.8f ? Spine : (z > -1.7f ? Tail1 : Tail2));
        const float r = std::max(0.08f, 0.42f - 0.05f * std::fabs(z));
        cone(b, {0, r * 0.8f, z}, {0, r * 0.8f + 0.22f, z - 0.18f}, 0.06f, bn, kHorn);
    }
    // Tail fin.
    sheet(b, {{0, 0.05f, -2.3f}, W::bone(Tail2)}, {{0, 0.35f, -2.75f}, W::bone(Tail2)},
          {{0, 0.05f, -2.85f}, W::bone(Tail2)}, kMembrane);
    sheet(b, {{0, 0.05f, -2.3f}, W::bone(Tail2)}, {{0, -0.25f, -2.75f}, W::bone(Tail2)},
          {{0, 0.05f, -2.85f}, W::bone(Tail2)}, kMembrane);
    // Legs tucked under the body, with claws.
    for (float x : {0.28f, -0.28f}) {
        for (float z : {0.35f, -0.45f}) {
            box(b, {x, -0.42f, z}, {0.08f, 0.16f, 0.1f}, Spine, kScale, 0.0f, {0, 0, 0.08f});
            cone(b, {x, -0.56f, z - 0.05f}, {x, -0.64f, z - 0.2f}, 0.04f, Spine, kHorn);
        }
    }
    // Wings: an arm (shoulder to elbow to tip) and a membrane stretched back to the body.
    for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? 1.0f : -1.0f;
        const int arm = side == 0 ? WingL : WingR;
        const int tip = side == 0 ? WingTipL : WingTipR;
        const glm::vec3 shoulder(0.3f * sx, 0.22f, 0.35f), elbow(1.4f * sx, 0.38f, 0.15f);
        const glm::vec3 wingTip(2.9f * sx, 0.3f, -0.55f);
        const glm::vec3 finger1(2.3f * sx, 0.22f, -1.2f), finger2(1.5f * sx, 0.2f, -1.05f);
        const glm::vec3 root(0.32f * sx, 0.16f, -0.7f);
        sheet(b, {shoulder, W::bone(Spine)}, {elbow, W::bone(arm)}, {finger2, W::bone(arm)}, kMembrane);
        sheet(b, {shoulder, W::bone(Spine)}, {finger2, W::bone(arm)}, {root, W::bone(Spine)}, kMembrane);
        sheet(b, {elbow, W::bone(arm)}, {wingTip, W::bone(tip)}, {finger1, W::bone(tip)}, kMembrane);
        sheet(b, {elbow, W::bone(arm)}, {finger1, W::bone(tip)}, {finger2, W::bone(arm)}, kMembrane);
        // The arm's bones, thicker than the membrane so the wing reads from the edge too.
        cone(b, shoulder, elbow, 0.07f, arm, kScale);
        cone(b, elbow, wingTip, 0.05f, tip, kScale);
        cone(b, elbow, finger1, 0.03f, tip, kScale);
        cone(b, elbow + glm::vec3(0, 0.05f, 0), elbow + glm::vec3(0.1f * sx, 0.3f, 0.15f), 0.04f, arm, kHorn);
    }
    return b.buildSkin();
}

// The model is built once and shared by every dragon.
const Facets::Skin& dragonSkin() {
    static const Facets::Skin skin = buildDragonMesh();
    return skin;
}

// Wing beats: the arms sweep up and down about the body's length, the tips lag behind, the tail and
// the neck sway with each beat.
std::shared_ptr<wb::AnimationClip> dragonFlight() {
    auto clip = std::make_shared<wb::AnimationClip>("DragonFlight");
    clip->looping = true;
    clip->interpolation = wb::Interpolation::Smooth;
    const float period = 0.9f;
    auto wing = [&](const char* path, float sign, float up, float down, float lag) {
        std::vector<wb::RotationKey> keys;
        for (int k = 0; k <= 4; ++k) {
            const float t = period * static_cast<float>(k) / 4.0f;
            const float phase = std::cos(2.0f * kPi * (static_cast<float>(k) / 4.0f - lag));
            const float angle = phase > 0.0f ? up * phase : down * -phase;
            keys.push_back({t, wb::angleAxis(sign * angle, {0, 0, 1})});
        }
        clip->setRotationCurve(path, std::move(keys));
    };
    wing("Armature/Spine/WingL", 1.0f, 40.0f, -35.0f, 0.0f);
    wing("Armature/Spine/WingR", -1.0f, 40.0f, -35.0f, 0.0f);
    wing("Armature/Spine/WingL/WingTipL", 1.0f, 25.0f, -20.0f, 0.15f);
    wing("Armature/Spine/WingR/WingTipR", -1.0f, 25.0f, -20.0f, 0.15f);
    auto sway = [&](const char* path, const glm::vec3& axis, float degrees, float lag) {
        std::vector<wb::RotationKey> keys;
        for (int k = 0; k <= 4; ++k) {
            const float t = period * static_cast<float>(k) / 4.0f;
            keys.push_back(
                {t,
                 wb::angleAxis(degrees * std::sin(2.0f * kPi * (static_cast<float>(k) / 4.0f - lag)), axis)});
        }
        clip->setRotationCurve(path, std::move(keys));
    };
    sway("Armature/Spine/Tail1", {1, 0, 0}, 6.0f, 0.25f);
    sway("Armature/Spine/Tail1/Tail2", {1, 0, 0}, 10.0f, 0.4f);
    sway("Armature/Spine/Neck", {1, 0, 0}, -4.0f, 0.1f);
    // The body bobs against the beat.
    std::vector<wb::VectorKey> bob;
    for (int k = 0; k <= 4; ++k)
        bob.push_back({period * static_cast<float>(k) / 4.0f,
                       glm::vec3(0, -0.08f * std::cos(2.0f * kPi * static_cast<float>(k) / 4.0f), 0)});
    clip->setPositionCurve("Armature/Spine", std::move(bob));
    return clip;
}

std::shared_ptr<const wb::AudioClip> clip(const char* name) {
    return wb::AudioClip::load(std::string("sounds/") + name);
}

std::uint32_t fireMask() {
    const std::uint32_t mask = weapons::bodyMask();
    // Terrain, stars, shields and the gas giant when the scene has no game controller yet.
    return mask ? mask : (1u << 10) | (1u << 17) | (1u << 26);
}

// The fire: a cone of flame from the mouth, white-yellow at the lips, orange, red and then smoke.
wb::ParticleSystem& breath(wb::GameObject& at) {
    auto& fire = at.addComponent<wb::ParticleSystem>();
    fire.main.playOnAwake = false;
    fire.main.startLifetime = MinMax<float>(0.9f, 1.3f);
    fire.main.startSpeed = MinMax<float>(11.0f, 14.0f);
    fire.main.startSize = MinMax<float>(0.35f, 0.6f);
    fire.main.startColor = Color(1.0f, 1.0f, 1.0f);
    fire.main.simulationSpace = wb::SimulationSpace::World;
    fire.main.maxParticles = 260;
    fire.emission.rateOverTime = 90.0f;
    fire.shape.type = wb::ParticleShapeType::Cone;
    fire.shape.angle = 9.0f;
    fire.shape.radius = 0.05f;
    fire.sizeOverLifetime.enabled = true;
    fire.sizeOverLifetime.size = wb::Curve({{0.0f, 0.6f}, {0.4f, 2.6f}, {1.0f, 4.5f}});
    fire.colorOverLifetime.enabled = true;
    fire.colorOverLifetime.color = wb::Gradient({{0.0f, Color(2.6f, 2.3f, 1.2f, 1.0f)},
                                                 {0.2f, Color(2.4f, 1.1f, 0.25f, 0.9f)},
                                                 {0.55f, Color(1.3f, 0.3f, 0.05f, 0.6f)},
                                                 {1.0f, Color(0.15f, 0.1f, 0.1f, 0.0f)}});
    fire.collision.enabled = true;
    fire.collision.collidesWith = fireMask();
    fire.collision.bounce = 0.0f;
    fire.collision.lifetimeLoss = 0.6f;
    fire.collision.dampen = 0.8f;
    return fire;
}

// The dragon's body under holder: the skeleton, the skinned model, the wing-beat animator on holder,
// and the points the code reads (the whiskers start at the eyes, the fire leaves the mouth).
struct DragonBody {
    wb::GameObject* model = nullptr;
    wb::Transform* bones[kDragonBones] = {};
    wb::Transform* eyes = nullptr;
    wb::Transform* mouth = nullptr;
    wb::Transform* jawOpen = nullptr;
};
DragonBody buildBody(wb::GameObject& holder) {
    DragonBody body;
    wb::Scene& scene = holder.scene();
    wb::GameObject& armature = scene.createObject("Armature", &holder.transform());
    wb::Transform** bones = body.bones;
    for (int i = 0; i < kDragonBones; ++i) {
        wb::Transform* parent =
            kDragonBoneParent[i] < 0 ? &armature.transform() : bones[kDragonBoneParent[i]];
        wb::GameObject& node = scene.createObject(kDragonBoneNames[i], parent);
        const glm::vec3 parentPos =
            kDragonBoneParent[i] < 0 ? glm::vec3(0.0f) : kDragonBonePos[kDragonBoneParent[i]];
        node.transform().setLocalPosition(kDragonBonePos[i] - parentPos);
        bones[i] = &node.transform();
    }
    wb::GameObject& model = scene.createObject("Model", &holder.transform());
    auto& skin = model.addComponent<wb::SkinnedMeshRenderer>(dragonSkin().mesh,
                                                             wb::Material::load("Effects/UnlitColor"));
    skin.setBones(std::vector<wb::Transform*>(bones, bones + kDragonBones));
    skin.computeBindPoses();
    skin.setBoneWeights(dragonSkin().weights);
    auto& animator = holder.addComponent<wb::Animator>();
    animator.addState("Fly", dragonFlight());
    body.model = &model;

    wb::GameObject& eyes = scene.createObject("Eyes", bones[Head]);
    eyes.transform().setLocalPosition({0, 0.1f, 0.4f});
    wb::GameObject& mouth = scene.createObject("BeamPos", bones[Head]);
    mouth.transform().setLocalPosition({0, -0.05f, 0.75f});
    wb::GameObject& jawOpen = scene.createObject("JawOpenRot", bones[Head]);
    jawOpen.transform().setLocalRotation(wb::angleAxis(28.0f, {1, 0, 0}));
    body.eyes = &eyes.transform();
    body.mouth = &mouth.transform();
    body.jawOpen = &jawOpen.transform();
    return body;
}

// The fire at the mouth: the flames, their roar (silent until they burn) and the DragonBreath that
// carves where they land.
wb::ParticleSystem& buildBreath(wb::Transform& mouth) {
    wb::GameObject& fireObj = mouth.gameObject().scene().createObject("Breath", &mouth);
    wb::ParticleSystem& fire = breath(fireObj);
    auto& roar = fireObj.addComponent<wb::AudioSource>();
    roar.setClip(clip("dragon_fire_loop"));
    roar.setLoop(true);
    roar.setVolume(0.0f);
    roar.setPlayOnAwake(false);
    auto& flame = fireObj.addComponent<DragonBreath>();
    flame._damageIntensity = 0.6f;
    flame._damageRange = 2.2f;
    flame._amplitude = 0.5f;
    // Burning rock does not throw debris for every flame that lands.
    flame._spawnDebris = false;
    return fire;
}

// The first object called name at or below t.
wb::Transform* findBelow(wb::Transform& t, const std::string& name) {
    if (t.gameObject().name() == name) return &t;
    for (wb::Transform* c : t.children())
        if (wb::Transform* hit = findBelow(*c, name)) return hit;
    return nullptr;
}

void buildDragon(wb::GameObject& root) {
    // Big enough to read as a dragon from the camera; the whiskers keep their lengths in world units.
    root.transform().setLocalScale(glm::vec3(1.5f));
    root.setLayer(ProjectileTemplates::kProjectileLayer);
    auto& rb = root.addComponent<wb::Rigidbody>();
    rb.setUseGravity(false);
    rb.setMass(5.0f);
    rb.setAngularDrag(0.0f);
    rb.setDrag(0.0f);
    // The dragon passes through thin things rather than tumbling; the whiskers keep it clear of the rock.
    root.addComponent<wb::SphereCollider>().setRadius(0.5f);

    const DragonBody body = buildBody(root);
    wb::Transform* const* bones = body.bones;
    wb::ParticleSystem& fire = buildBreath(*body.mouth);
    wb::GameObject& model = *body.model;
    wb::GameObject& eyes = body.eyes->gameObject();
    wb::GameObject& mouth = body.mouth->gameObject();
    wb::GameObject& jawOpen = body.jawOpen->gameObject();

    auto& dragon = root.addComponent<Dragon>();
    dragon.mesh = model;
    dragon.eyes = wb::Ref<wb::Transform>(eyes.transform());
    dragon.beamPos = wb::Ref<wb::Transform>(mouth.transform());
    dragon.head = wb::Ref<wb::Transform>(*bones[Head]);
    dragon.jaw = wb::Ref<wb::Transform>(*bones[Jaw]);
    dragon.jawOpenRot = wb::Ref<wb::Transform>(jawOpen.transform());
    dragon.particles = fire;
    dragon.growl = clip("dragon_growl");
    dragon.rb = rb;
    dragon._weaponCustomisationType = WeaponCustomisationType::NPC;
    dragon._damageIntensity = 0.6f;
    dragon._damageRange = 2.2f;

    auto& clutch = root.addComponent<DragonClutch>();
    clutch.egg = BallTemplates::ballEgg();
    clutch.hatchling = dradpole();
}

// ---- The celestial ----

// Bone order of the figure; it stands with its arms reaching forward in the bind pose. The figure
// faces +Z (the planet); the tapped point lies at (0, 5, 20) in its space, so it stoops with its head
// below that line and reaches out twenty units to strike.
enum FigureBone { Hips, Chest, Skull, ArmL, ForeL, ArmR, ForeR, kFigureBones };
const char* const kFigureBoneNames[kFigureBones] = {"Hips",  "Chest", "Skull", "ArmL",
                                                    "ForeL", "ArmR",  "ForeR"};
// The whole figure stands kLift higher than its hips' place, so its head and halo clear the lower
// edge of the view from behind.
constexpr float kLift = 2.0f;
const glm::vec3 kFigureBonePos[kFigureBones] = {{0, -6 + kLift, -1},      {0, -1 + kLift, 0},
                                                {0, 2.6f + kLift, 0.8f},  {5.2f, 1.2f + kLift, 0.8f},
                                                {5.2f, 1.2f + kLift, 10}, {-5.2f, 1.2f + kLift, 0.8f},
                                                {-5.2f, 1.2f + kLift, 10}};
const int kFigureBoneParent[kFigureBones] = {-1, Hips, Chest, Chest, ArmL, Chest, ArmR};
// Shoulders in the figure's space; a straight arm reaches from there to the front of its fist.
const glm::vec3 kShoulder[2] = {{5.2f, 1.2f + kLift, 0.8f}, {-5.2f, 1.2f + kLift, 0.8f}};
constexpr float kArmLength = 19.6f;

// The blows, in the figure's space: around the tapped point.
const std::vector<glm::vec3> kPunchPoints = {{-3.0f, 7.0f, 20.0f},
                                             {3.0f, 3.5f, 20.0f},
                                             {-2.0f, 2.5f, 20.0f},
                                             {2.5f, 7.5f, 20.0f},
                                             {0.0f, 5.0f, 20.5f}};

const Color kGlow(0.62f, 0.86f, 1.0f);
const Color kFistGlow(0.95f, 1.0f, 1.0f);
const Color kHalo(1.0f, 0.86f, 0.5f);

// The figure is one smooth skin (shared corners, rounded normals): its shader glows brightest where
// the surface turns away from the eye, so smooth limbs draw as soft outlines of light.
struct SmoothSkin {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;
    std::vector<wb::BoneWeight> weights;

    // A grid of rings x segs corners from at(u, v) (u along, v round), closed round v.
    template <typename At>
    void sheet(int rings, int segs, At at, const wb::BoneWeight& w0, const wb::BoneWeight& w1, Color colour) {
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (int i = 0; i <= rings; ++i)
            for (int j = 0; j < segs; ++j) {
                glm::vec3 p, n;
                const float u = static_cast<float>(i) / static_cast<float>(rings);
                at(u, 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segs), p, n);
                positions.push_back(p);
                normals.push_back(glm::normalize(n));
                colours.push_back({colour.r, colour.g, colour.b, 1.0f});
                wb::BoneWeight w = w0;
                if (w0.boneIndex[0] != w1.boneIndex[0])
                    w = FacetMesh::Builder::blend(w0.boneIndex[0], w1.boneIndex[0], u);
                weights.push_back(w);
            }
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segs; ++j) {
                const std::uint32_t a = base + static_cast<std::uint32_t>(i * segs + j);
                const std::uint32_t b = base + static_cast<std::uint32_t>(i * segs + (j + 1) % segs);
                const std::uint32_t c = a + static_cast<std::uint32_t>(segs),
                                    d = b + static_cast<std::uint32_t>(segs);
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
    }
    // An ellipsoid carried by one bone.
    void ellipsoid(const glm::vec3& c, const glm::vec3& r, int bone, Color colour) {
        const wb::BoneWeight w = FacetMesh::Builder::bone(bone);
        sheet(
            10, 16,
            [&](float u, float v, glm::vec3& p, glm::vec3& n) {
                const float th = kPi * u;
                const glm::vec3 d(std::sin(th) * std::cos(v), std::cos(th), std::sin(th) * std::sin(v));
                p = c + d * r;
                n = d / r;
            },
            w, w, colour);
    }
    // A limb from a (radius ra, bone wa) to b (radius rb, bone wb), rounded at both ends.
    void limb(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int wa, int wb, Color colour) {
        const glm::vec3 axis = glm::normalize(b - a);
        const glm::vec3 side = glm::normalize(
            glm::cross(axis, std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
        const glm::vec3 side2 = glm::cross(axis, side);
        const float len = glm::length(b - a);
        // Rings run from the far cap over the barrel to the near cap: u 0..0.25 cap at a, 0.75..1 cap at b.
        sheet(
            16, 14,
            [&](float u, float v, glm::vec3& p, glm::vec3& n) {
                const glm::vec3 round = side * std::cos(v) + side2 * std::sin(v);
                if (u < 0.25f) {
                    const float th = kPi * 0.5f * (u / 0.25f);  // 0 at the tip of the cap
                    n = -axis * std::cos(th) + round * std::sin(th);
                    p = a + n * ra;
                } else if (u > 0.75f) {
                    const float th = kPi * 0.5f * ((1.0f - u) / 0.25f);
                    n = axis * std::cos(th) + round * std::sin(th);
                    p = b + n * rb;
                } else {
                    const float t = (u - 0.25f) / 0.5f;
                    n = round;
                    p = a + axis * (len * t) + round * (ra + (rb - ra) * t);
                }
            },
            FacetMesh::Builder::bone(wa), FacetMesh::Builder::bone(wb), colour);
    }
    // A ring round centre in the plane across axis (the halo).
    void torus(const glm::vec3& centre, const glm::vec3& axis, float radius, float thickness, int bone,
               Color colour) {
        const glm::vec3 ax = glm::normalize(axis);
        const glm::vec3 side = glm::normalize(glm::cross(ax, glm::vec3(1, 0, 0)));
        const glm::vec3 side2 = glm::cross(ax, side);
        const wb::BoneWeight w = FacetMesh::Builder::bone(bone);
        sheet(
            40, 8,
            [&](float u, float v, glm::vec3& p, glm::vec3& n) {
                const float a = 2.0f * kPi * u;
                const glm::vec3 out = side * std::cos(a) + side2 * std::sin(a);
                n = out * std::cos(v) + ax * std::sin(v);
                p = centre + out * radius + n * thickness;
            },
            w, w, colour);
    }

    // Moves everything added so far by d.
    void shift(const glm::vec3& d) {
        for (glm::vec3& p : positions)
            p += d;
    }

    FacetMesh::Builder::Skin build() {
        auto mesh = std::make_shared<wb::Mesh>();
        if (positions.size() > 65535) mesh->setIndexFormat(wb::IndexFormat::UInt32);
        mesh->setVertices(std::move(positions));
        mesh->setNormals(std::move(normals));
        mesh->setColors(std::move(colours));
        mesh->setTriangles(std::move(indices));
        return FacetMesh::Builder::Skin{mesh, std::move(weights)};
    }
};

Facets::Skin buildFigureMesh() {
    SmoothSkin b;
    // Hips and a long torso, broad at the shoulders, the back bowed forward over the planet.
    b.ellipsoid({0, -6.5f, -1.2f}, {3.4f, 2.4f, 2.3f}, Hips, kGlow);
    b.limb({0, -5.5f, -1.0f}, {0, -1.5f, -0.4f}, 2.6f, 3.0f, Hips, Chest, kGlow);
    b.ellipsoid({0, 0.0f, 0.2f}, {4.6f, 2.6f, 2.6f}, Chest, kGlow);
    // Shoulders, neck and head, with a halo ring behind it.
    for (float sx : {1.0f, -1.0f})
        b.ellipsoid({4.6f * sx, 1.2f, 0.8f}, {1.9f, 1.8f, 1.9f}, Chest, kGlow);
    b.limb({0, 1.6f, 0.6f}, {0, 3.0f, 1.4f}, 1.1f, 1.0f, Chest, Skull, kGlow);
    b.ellipsoid({0, 4.3f, 2.1f}, {1.75f, 2.1f, 1.9f}, Skull, kGlow);
    b.ellipsoid({0, 3.4f, 3.3f}, {0.9f, 0.8f, 0.7f}, Skull, kGlow);  // brow and jaw forward
    b.torus({0, 4.7f, 0.2f}, {0, 0.25f, 1}, 2.7f, 0.22f, Skull, kHalo);
    b.shift({0, kLift, 0});
    // Arms (placed from the lifted shoulders): upper arm to the elbow, forearm to a clenched fist with
    // its thumb across.
    for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? 1.0f : -1.0f;
        const int arm = side == 0 ? ArmL : ArmR, fore = side == 0 ? ForeL : ForeR;
        const glm::vec3 shoulder = kShoulder[side];
        const glm::vec3 elbow = shoulder + glm::vec3(0, 0, 9.2f);
        const glm::vec3 wrist = shoulder + glm::vec3(0, 0, kArmLength - 2.6f);
        b.limb(shoulder, elbow, 1.5f, 1.15f, arm, arm, kGlow);
        b.ellipsoid(elbow, glm::vec3(1.15f), fore, kGlow);
        b.limb(elbow, wrist, 1.15f, 0.85f, fore, fore, kGlow);
        const glm::vec3 fist = shoulder + glm::vec3(0, 0, kArmLength - 1.3f);
        b.ellipsoid(fist, {1.45f, 1.25f, 1.35f}, fore, kFistGlow);
        b.limb(fist + glm::vec3(-0.9f * sx, -0.6f, -0.6f), fist + glm::vec3(-0.2f * sx, -0.9f, 0.9f), 0.42f,
               0.38f, fore, fore, kFistGlow);
    }
    return b.build();
}

const Facets::Skin& figureSkin() {
    static const Facets::Skin skin = buildFigureMesh();
    return skin;
}

// The arm's local rotation that aims a straight arm from its shoulder at a point of the figure's space.
glm::quat aimArm(int side, const glm::vec3& target) {
    return wb::lookRotation(glm::normalize(target - kShoulder[side]), {0, 1, 0});
}

// The punch sequence: a guard while it fades in, then alternating blows at the punch points (the
// event at each strike), and a double blow at the end that calls FadeOut.
std::shared_ptr<wb::AnimationClip> figurePunches() {
    auto clip = std::make_shared<wb::AnimationClip>("CelestialPunches");
    clip->looping = false;
    clip->interpolation = wb::Interpolation::Smooth;
    const glm::quat guard[2] = {wb::angleAxis(-35.0f, {1, 0, 0}) * wb::angleAxis(-20.0f, {0, 1, 0}),
                                wb::angleAxis(-35.0f, {1, 0, 0}) * wb::angleAxis(20.0f, {0, 1, 0})};
    const glm::quat bent = wb::angleAxis(-110.0f, {1, 0, 0});
    const glm::quat straight(1, 0, 0, 0);
    std::vector<wb::RotationKey> arm[2], fore[2], chest;
    for (int s = 0; s < 2; ++s) {
        arm[s] = {{0.0f, guard[s]}, {1.1f, guard[s]}};
        fore[s] = {{0.0f, bent}, {1.1f, bent}};
    }
    chest = {{0.0f, straight}, {1.1f, straight}};
    float t = 1.1f;
    const float beat = 0.55f;
    for (std::size_t i = 0; i < kPunchPoints.size(); ++i) {
        const int s = static_cast<int>(i % 2);
        const float strike = t + 0.22f;
        // Wind up, strike (the blow lands on the key), pull back to the guard.
        arm[s].push_back({t + 0.1f, wb::angleAxis(-50.0f, {1, 0, 0}) * guard[s]});
        fore[s].push_back({t + 0.1f, bent});
        arm[s].push_back({strike, aimArm(s, kPunchPoints[i])});
        fore[s].push_back({strike, straight});
        arm[s].push_back({t + beat, guard[s]});
        fore[s].push_back({t + beat, bent});
        chest.push_back({strike, wb::angleAxis(s == 0 ? -12.0f : 12.0f, {0, 1, 0})});
        clip->addEvent(strike, Celestial::kPunchEvent);
        t += beat;
    }
    // The last blow: both fists at once, then the figure fades.
    const float last = t + 0.45f;
    for (int s = 0; s < 2; ++s) {
        arm[s].push_back({t + 0.2f, wb::angleAxis(-70.0f, {1, 0, 0}) * guard[s]});
        fore[s].push_back({t + 0.2f, bent});
        arm[s].push_back({last, aimArm(s, {0, 5, 20})});
        fore[s].push_back({last, straight});
        arm[s].push_back({last + 0.5f, aimArm(s, {0, 5, 20})});
        fore[s].push_back({last + 0.5f, straight});
    }
    chest.push_back({last, straight});
    clip->addEvent(last, Celestial::kFadeOutEvent);
    clip->setRotationCurve("Armature/Hips/Chest", std::move(chest));
    clip->setRotationCurve("Armature/Hips/Chest/ArmL", std::move(arm[0]));
    clip->setRotationCurve("Armature/Hips/Chest/ArmL/ForeL", std::move(fore[0]));
    clip->setRotationCurve("Armature/Hips/Chest/ArmR", std::move(arm[1]));
    clip->setRotationCurve("Armature/Hips/Chest/ArmR/ForeR", std::move(fore[1]));
    return clip;
}

void buildCelestial(wb::GameObject& root) {
    wb::GameObject& armature = root.scene().createObject("Armature", &root.transform());
    wb::Transform* bones[kFigureBones] = {};
    for (int i = 0; i < kFigureBones; ++i) {
        wb::Transform* parent =
            kFigureBoneParent[i] < 0 ? &armature.transform() : bones[kFigureBoneParent[i]];
        wb::GameObject& node = root.scene().createObject(kFigureBoneNames[i], parent);
        const glm::vec3 parentPos =
            kFigureBoneParent[i] < 0 ? glm::vec3(0.0f) : kFigureBonePos[kFigureBoneParent[i]];
        node.transform().setLocalPosition(kFigureBonePos[i] - parentPos);
        bones[i] = &node.transform();
    }
    wb::GameObject& model = root.scene().createObject("Figure", &root.transform());
    auto& skin = model.addComponent<wb::SkinnedMeshRenderer>(figureSkin().mesh,
                                                             wb::Material::load("Effects/Celestial"));
    skin.setBones(std::vector<wb::Transform*>(bones, bones + kFigureBones));
    skin.computeBindPoses();
    skin.setBoneWeights(figureSkin().weights);
    if (wb::Material* m = skin.material()) m->setFloat("_Transparency", 0.0f);

    // Aura: slow sparks drifting up around the figure.
    wb::GameObject& auraObj = root.scene().createObject("Aura", bones[Chest]);
    auto& aura = auraObj.addComponent<wb::ParticleSystem>();
    aura.main.startLifetime = MinMax<float>(1.5f, 2.5f);
    aura.main.startSpeed = MinMax<float>(0.5f, 1.5f);
    aura.main.startSize = MinMax<float>(0.6f, 1.4f);
    aura.main.startColor = Color(0.6f, 0.85f, 1.6f, 0.8f);
    aura.main.simulationSpace = wb::SimulationSpace::World;
    aura.main.maxParticles = 200;
    aura.emission.rateOverTime = 60.0f;
    aura.shape.type = wb::ParticleShapeType::Sphere;
    aura.shape.radius = 9.0f;
    aura.colorOverLifetime.enabled = true;
    aura.colorOverLifetime.color =
        wb::Gradient({{0.0f, Color(1, 1, 1, 0)}, {0.3f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});

    auto& animator = root.addComponent<wb::Animator>();
    animator.addState("Punch", figurePunches());

    auto& celestial = root.addComponent<Celestial>();
    celestial._meshRenderer = skin;
    celestial._particles = aura;
    celestial._hand = wb::Ref<wb::Transform>(*bones[ForeL]);
    celestial._punchPos = kPunchPoints;
    celestial._blastSound = clip("celestial_blow");
    celestial._impactEffect = ProjectileTemplates::explosion(ProjectileTemplates::Blast::Asteroid);
    celestial._weaponCustomisationType = WeaponCustomisationType::Disabled;
    // Blows of 4, 6, 8, 10 and 12 units, and a last blow of 10 at every point.
    celestial._damageRange = 10.0f;
    celestial._damageIntensity = 5.0f;
    celestial._amplitude = 3.0f;
}

// ---- The dradpole ----

// A hatchling: a round head with stubby horns, glowing eyes and wing buds, and a tapering tail that
// ends in a glowing fin. Forward +Z; the tail hangs from the back of the head at the origin.
const Color kHatchling(0.24f, 0.62f, 0.36f);
const Color kHatchBelly(0.95f, 0.78f, 0.36f);
const Color kHatchGlow(1.0f, 0.62f, 0.18f);

std::shared_ptr<wb::Mesh> dradpoleHead() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets b(kScales);
        b.ball({0, 0, 0.16f}, 0.22f, kHatchling);
        b.ball({0, -0.08f, 0.2f}, 0.14f, kHatchBelly);
        b.ball({0.1f, 0.07f, 0.32f}, 0.05f, Color(1.0f, 0.9f, 0.3f), 3.0f);
        b.ball({-0.1f, 0.07f, 0.32f}, 0.05f, Color(1.0f, 0.9f, 0.3f), 3.0f);
        b.taperedBox({0.09f, 0.2f, 0.08f}, {0.03f, 0.06f, 0.03f}, kHatchBelly, 0.0f, {0.02f, 0.0f, -0.05f},
                     0.2f);
        b.taperedBox({-0.09f, 0.2f, 0.08f}, {0.03f, 0.06f, 0.03f}, kHatchBelly, 0.0f, {-0.02f, 0.0f, -0.05f},
                     0.2f);
        for (float sx : {1.0f, -1.0f}) {
            const glm::vec3 root(0.17f * sx, 0.04f, 0.08f), tip(0.42f * sx, 0.16f, -0.08f),
                back(0.2f * sx, 0.02f, -0.06f);
            const glm::vec3 n = glm::normalize(glm::cross(tip - root, back - root));
            const glm::vec3 mid = (root + tip + back) / 3.0f;
            b.tri(root, tip, back, mid - n, kHatchling);
            b.tri(root, tip, back, mid + n, kHatchling);
        }
        return b.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> dradpoleTail() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets b(kScales);
        b.lathe({{0.05f, 0.15f, kHatchling},
                 {-0.15f, 0.12f, kHatchling},
                 {-0.4f, 0.07f, kHatchling},
                 {-0.62f, 0.035f, kHatchGlow, 1.6f},
                 {-0.7f, 0.0f, kHatchGlow, 1.6f}},
                8);
        const glm::vec3 fin[3] = {{0, 0, -0.5f}, {0, 0.16f, -0.82f}, {0, -0.16f, -0.82f}};
        b.tri(fin[0], fin[1], fin[2], glm::vec3(1, 0, -0.7f), kHatchGlow, 2.2f);
        b.tri(fin[0], fin[1], fin[2], glm::vec3(-1, 0, -0.7f), kHatchGlow, 2.2f);
        return b.build();
    }();
    return mesh;
}

void buildDradpole(wb::GameObject& root) {
    // About the size of the egg it came from once that had grown.
    root.transform().setLocalScale(glm::vec3(2.6f));
    root.setLayer(ProjectileTemplates::kProjectileLayer);
    auto& rb = root.addComponent<wb::Rigidbody>();
    rb.setUseGravity(false);
    rb.setMass(0.2f);
    rb.setDrag(0.0f);
    rb.setAngularDrag(0.0f);
    // It swims through whatever it meets.
    root.addComponent<wb::SphereCollider>().setRadius(0.25f);
    root.getComponent<wb::SphereCollider>()->setIsTrigger(true);
    wb::Scene& scene = root.scene();
    wb::GameObject& head = scene.createObject("Head", &root.transform());
    head.addComponent<wb::MeshRenderer>(dradpoleHead(), wb::Material::load("Effects/UnlitColor"));
    wb::GameObject& tail = scene.createObject("Body", &root.transform());
    tail.addComponent<wb::MeshRenderer>(dradpoleTail(), wb::Material::load("Effects/UnlitColor"));
    // The two poses the tail swings between.
    wb::GameObject& left = scene.createObject("PoseLeft", &root.transform());
    left.transform().setLocalRotation(wb::angleAxis(-30.0f, {0, 1, 0}));
    wb::GameObject& right = scene.createObject("PoseRight", &root.transform());
    right.transform().setLocalRotation(wb::angleAxis(30.0f, {0, 1, 0}));
    auto& pole = root.addComponent<Dradpole>();
    pole.body = wb::Ref<wb::Transform>(tail.transform());
    pole.rots = {wb::Ref<wb::Transform>(left.transform()), wb::Ref<wb::Transform>(right.transform())};
    pole.rb = rb;
}

}  // namespace

const wb::Template& celestial() {
    static const wb::Template t("Celestial", buildCelestial);
    return t;
}

const wb::Template& dragon() {
    static const wb::Template t("Dragon", buildDragon);
    return t;
}

const wb::Template& dradpole() {
    static const wb::Template t("Dradpole", buildDradpole);
    return t;
}

void BuildCraftModel(wb::GameObject& holder) {
    // Small enough to weave round the planet, big enough to read behind the shoulder camera.
    holder.transform().setLocalScale(glm::vec3(kCraftScale));
    buildBody(holder);
}

wb::ParticleSystem* BuildCraftBreath(wb::GameObject& holder) {
    wb::Transform* mouth = findBelow(holder.transform(), "BeamPos");
    if (!mouth) return nullptr;
    wb::ParticleSystem& fire = buildBreath(*mouth);
    // The flames leave the world's way at the craft's small scale, and the craft flies at 8 units/s
    // behind them: they are blown out fast enough to lead it by the dragon's own 11..14 units/s.
    fire.main.startSpeed = MinMax<float>((8.0f + 11.0f) / kCraftScale, (8.0f + 14.0f) / kCraftScale);
    return &fire;
}

void Register() {
    WeaponTemplates::Register(kDragonName, dragon());
    WeaponTemplates::Register(kCelestialName, celestial());
}

}  // namespace DragonTemplates
