#include "game/weapons/BlackHoleTemplates.h"

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/BlackHole.h"
#include "game/weapons/BlackHoleMeshes.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/WeaponCatalogue.h"

namespace BlackHoleTemplates {
namespace {

using wb::Color;
using wb::MinMax;

std::shared_ptr<const wb::AudioClip> clip(const char* name) {
    return wb::AudioClip::load(std::string("sounds/") + name);
}

wb::GameObject& child(wb::GameObject& parent, const char* name) {
    return parent.scene().createObject(name, &parent.transform());
}

// Sizes in the black hole's own units: the object's scale grows to 10 at full size, so a horizon of 0.2
// is 2 world units across the middle.
constexpr float kHorizon = 0.2f;
constexpr float kDiscInner = 0.23f;
constexpr float kDiscOuter = 0.85f;

wb::Template makeBlackHole() {
    return wb::Template("BlackHole", [](wb::GameObject& root) {
        auto& hole = root.addComponent<BlackHole>();
        hole._fireSound = clip("black_hole_form");
        hole._weaponCustomisationType = WeaponCustomisationType::Disabled;
        // It swallows a bowl ten units across: deep, slow bites that leave the rock glowing at the rim.
        hole._damageIntensity = 5.0f;
        hole._damageRange = 10.0f;
        hole._amplitude = 2.5f;
        hole._horizonRadius = kHorizon;

        // A low hum that swells with the hole and falls silent as it collapses.
        auto& hum = root.addComponent<wb::AudioSource>();
        hum.setClip(clip("black_hole_loop"));
        hum.setLoop(true);
        hum.setVolume(0.0f);
        hum.setPlayOnAwake(false);
        hole._humSource = hum;

        // The horizon: nothing comes back from it.
        wb::GameObject& horizon = child(root, "Horizon");
        horizon.transform().setLocalScale(glm::vec3(kHorizon));
        horizon.addComponent<wb::MeshRenderer>(BlackHoleMeshes::horizon(),
                                               wb::Material::load("Effects/BlackHoleHorizon"));
        // Light of the disc bent round the edge of the horizon, seen from any side.
        wb::GameObject& rim = child(root, "Rim");
        rim.transform().setLocalScale(glm::vec3(kHorizon * 1.18f));
        rim.addComponent<wb::MeshRenderer>(BlackHoleMeshes::horizon(),
                                           wb::Material::load("Effects/BlackHoleRim"));

        // The accretion disc, square to the hole's axis (facing the tap, so mostly towards the viewer),
        // tipped a little so it reads as a disc and not a ring painted on the sky.
        wb::GameObject& disc = child(root, "AccretionDisc");
        disc.transform().setLocalRotation(wb::angleAxis(24.0f, {1, 0, 0}));
        disc.transform().setLocalScale(glm::vec3(kDiscOuter));
        disc.addComponent<wb::MeshRenderer>(BlackHoleMeshes::disc(kDiscInner / kDiscOuter),
                                            wb::Material::load("Effects/BlackHoleDisc"));

        // The pull on particles: crater ejecta feel fields on the effect-pull layer, the hole's own dust
        // feels this one by name. Its axis is the disc's, so the dust winds in with the disc.
        wb::GameObject& infall = child(root, "Infall");
        infall.setLayer(ProjectileTemplates::kEffectPullLayer);
        infall.transform().setLocalRotation(wb::angleAxis(24.0f - 90.0f, {1, 0, 0}));
        auto& field = infall.addComponent<wb::ParticleForceField>();
        field.shape = wb::ForceFieldShape::Sphere;
        field.startRange = 0.0f;
        field.endRange = 1.6f;
        field.gravity = 45.0f;
        field.rotationSpeed = 90.0f;
        field.rotationAttraction = 2.0f;
        field.drag = 0.8f;
        hole._infallField = field;

        // Dust and hot gas spiralling in from round the disc, brightening as it falls.
        wb::GameObject& dustObj = child(root, "InfallDust");
        auto& dust = dustObj.addComponent<wb::ParticleSystem>();
        dust.main.looping = true;
        dust.main.duration = 1.0f;
        dust.main.startLifetime = MinMax<float>(0.9f, 1.5f);
        dust.main.startSpeed = 0.0f;
        dust.main.startSize = MinMax<float>(0.02f, 0.05f);
        dust.main.startColor = MinMax<Color>(Color(2.4f, 1.1f, 0.45f, 1.0f), Color(1.4f, 0.4f, 0.9f, 1.0f));
        dust.main.simulationSpace = wb::SimulationSpace::World;
        dust.main.maxParticles = 260;
        dust.emission.rateOverTime = 150.0f;
        dust.shape.type = wb::ParticleShapeType::Sphere;
        dust.shape.radius = 1.1f;
        dust.shape.radiusThickness = 0.15f;
        dust.colorOverLifetime.enabled = true;
        dust.colorOverLifetime.color = wb::Gradient(
            {{0.0f, Color(1, 1, 1, 0)}, {0.3f, Color(1, 1, 1, 0.8f)}, {1.0f, Color(1.6f, 1.4f, 1.2f, 0)}});
        dust.rendering.mode = wb::ParticleRenderMode::StretchedBillboard;
        dust.rendering.lengthScale = 2.0f;
        dust.rendering.velocityScale = 0.03f;
        dust.externalForces.enabled = true;
        dust.externalForces.influenceMask = 0;
        dust.externalForces.influence = {wb::Ref<wb::ParticleForceField>(field)};
    });
}

}  // namespace

const wb::Template& blackHole() {
    static const wb::Template t = makeBlackHole();
    return t;
}

void Register() {
    WeaponTemplates::Register(kBlackHoleName, blackHole());
}

}  // namespace BlackHoleTemplates
