#include "game/weapons/DrillTemplates.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/Drill.h"
#include "game/weapons/DrillMeshes.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/WeaponCatalogue.h"

namespace DrillTemplates {
namespace {

using wb::Color;
using wb::MinMax;

std::shared_ptr<const wb::AudioClip> clip(const char* name) {
    return wb::AudioClip::load(std::string("sounds/") + name);
}

wb::GameObject& child(wb::GameObject& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
    wb::GameObject& obj = parent.scene().createObject(name, &parent.transform());
    obj.transform().setLocalPosition(at);
    return obj;
}

// A burst the drill plays again at each contact: nothing on its own, kept when done.
wb::ParticleSystem& burst(wb::GameObject& obj, int count, MinMax<float> life, MinMax<float> speed,
                          MinMax<float> size, MinMax<Color> colour) {
    auto& ps = obj.addComponent<wb::ParticleSystem>();
    ps.main.duration = 0.3f;
    ps.main.looping = false;
    ps.main.playOnAwake = false;
    ps.main.startLifetime = life;
    ps.main.startSpeed = speed;
    ps.main.startSize = size;
    ps.main.startColor = colour;
    ps.main.simulationSpace = wb::SimulationSpace::World;
    ps.main.maxParticles = count * 6;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {wb::ParticleBurst{0.0f, count, 1, 0.01f}};
    // Thrown back out of the hole: a wide cone opening away from the bit (the drill's -Z).
    ps.shape.type = wb::ParticleShapeType::Cone;
    ps.shape.angle = 55.0f;
    ps.shape.radius = 0.35f;
    ps.shape.rotation = {0.0f, 180.0f, 0.0f};
    return ps;
}

wb::Template makeDrill() {
    return wb::Template("Drill", [](wb::GameObject& root) {
        root.setLayer(ProjectileTemplates::kProjectileLayer);
        root.scene().system<wb::PhysicsWorld>().setLayerCollision(
            ProjectileTemplates::kProjectileLayer, ProjectileTemplates::kProjectileLayer, false);
        auto& rb = root.addComponent<wb::Rigidbody>();
        rb.setUseGravity(false);
        rb.setMass(4.0f);
        rb.setAngularDrag(2.0f);
        rb.setCollisionDetectionMode(wb::CollisionDetectionMode::Continuous);
        // The rock may push it aside but never turn it: the tunnel runs straight along its aim.
        rb.setConstraints(wb::kFreezeRotation);
        // The bit's point does the touching, so every bite lands ahead of the drill, in its path.
        auto& nose = root.addComponent<wb::SphereCollider>();
        nose.setRadius(0.55f);
        nose.setCenter({0.0f, 0.0f, 0.8f});
        root.addComponent<wb::MeshRenderer>(DrillMeshes::body(), wb::Material::load("Effects/Drill"));

        wb::GameObject& bitObj = child(root, "Bit", {0.0f, 0.0f, DrillMeshes::kBitBase});
        bitObj.addComponent<wb::MeshRenderer>(DrillMeshes::bit(), wb::Material::load("Effects/Drill"));
        wb::GameObject& rayPoint = child(root, "RayPoint", {0.0f, 0.0f, 0.2f});

        auto& grind = root.addComponent<wb::AudioSource>();
        grind.setClip(clip("drill_grind_loop"));
        grind.setLoop(true);
        grind.setVolume(0.0f);
        grind.setPlayOnAwake(false);

        auto& drill = root.addComponent<Drill>();
        drill._rotateDrill = bitObj.transform();
        drill._rayPoint = rayPoint.transform();
        drill._rb = rb;
        drill._audioSource = grind;
        drill._impactSound = clip("drill_impact");
        drill._impactEffect = grindSparks();
        drill._weaponCustomisationType = WeaponCustomisationType::Disabled;
        // It flies in fast; the first bite drops it to a crawl and from then on it grinds at up to 3.
        drill._velocityMultiplier = 14.0f;
        // Each bite: a brush of about 2.2 (half the range), hard into the rock, so the tunnel is wide
        // enough to see the drill go down it.
        drill._damageRange = 4.4f;
        drill._damageIntensity = 5.0f;
        drill._amplitude = 2.5f;
        root.transform().setLocalScale(glm::vec3(1.15f));
    });
}

}  // namespace

const wb::Template& grindSparks() {
    static const wb::Template t("DrillSparks", [](wb::GameObject& root) {
        // A burst as the bit bites, then a spray for half a second while it grinds on, so a drill biting
        // every half second or so throws sparks without a break.
        wb::ParticleSystem& sparks = burst(root, 30, MinMax<float>(0.35f, 0.8f), MinMax<float>(7.0f, 15.0f),
                                           MinMax<float>(0.12f, 0.22f),
                                           MinMax<Color>(Color(3.2f, 2.4f, 1.3f), Color(3.0f, 1.3f, 0.35f)));
        sparks.main.duration = 0.5f;
        sparks.emission.rateOverTime = 90.0f;
        sparks.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        sparks.rendering.lengthScale = 1.0f;
        sparks.rendering.velocityScale = 0.05f;
        sparks.colorOverLifetime.enabled = true;
        sparks.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)},
                                                       {0.6f, Color(1.0f, 0.6f, 0.3f, 1)},
                                                       {1.0f, Color(0.8f, 0.2f, 0.05f, 0)}});
        // Narrower than the grit's spray: the sparks shoot straight back out of the tunnel.
        sparks.shape.angle = 30.0f;

        wb::GameObject& gritObj = child(root, "Grit");
        wb::ParticleSystem& grit = burst(gritObj, 10, MinMax<float>(0.6f, 1.2f), MinMax<float>(2.0f, 6.0f),
                                         MinMax<float>(0.12f, 0.25f),
                                         MinMax<Color>(Color(1.0f, 0.5f, 0.2f), Color(0.45f, 0.36f, 0.3f)));
        grit.rendering.blend = wb::EffectBlend::Alpha;
        grit.colorOverLifetime.enabled = true;
        grit.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1.6f, 0.9f, 0.5f, 1)},
                                                     {0.4f, Color(0.5f, 0.42f, 0.36f, 1)},
                                                     {1.0f, Color(0.4f, 0.36f, 0.33f, 0)}});
        grit.externalForces.enabled = true;
        grit.externalForces.influenceMask = 1u << ProjectileTemplates::kEffectPullLayer;

        wb::GameObject& dustObj = child(root, "Dust");
        wb::ParticleSystem& dust =
            burst(dustObj, 3, MinMax<float>(0.8f, 1.4f), MinMax<float>(0.5f, 1.5f), MinMax<float>(0.8f, 1.4f),
                  MinMax<Color>(Color(0.5f, 0.45f, 0.4f, 0.45f)));
        dust.rendering.blend = wb::EffectBlend::Alpha;
        dust.sizeOverLifetime.enabled = true;
        dust.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.6f);
        dust.colorOverLifetime.enabled = true;
        dust.colorOverLifetime.color = wb::Gradient({{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}});
    });
    return t;
}

const wb::Template& drill() {
    static const wb::Template t = makeDrill();
    return t;
}

void Register() {
    WeaponTemplates::Register(kDrillName, drill());
}

}  // namespace DrillTemplates
