#include "game/voxel/DebrisTemplates.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/voxel/DebrisLook.h"
#include "game/voxel/DebrisPiece.h"
#include "game/voxel/PlanetPull.h"
#include "game/voxel/WorldGenerator.h"

namespace {

// A material that carries a temperature but draws nothing, for when the real one cannot be loaded: the
// piece still cools and breaks by its rules.
std::shared_ptr<wb::Material> bareMaterial() {
    static const auto material = [] {
        auto m = std::make_shared<wb::Material>(nullptr);
        m->setName("Debris (no shader)");
        return m;
    }();
    return material;
}

std::shared_ptr<wb::Material> rockMaterial() {
    auto m = wb::Material::load("PlanetMaterials/Core/Rock");
    return m ? m : bareMaterial();
}

// Painted metal through the terrain shader, so machine parts are lit, heat and frost like everything else.
std::shared_ptr<wb::Material> machineMaterial() {
    static std::shared_ptr<wb::Material> material;
    if (material) return material;
    auto base = wb::Material::load("PlanetMaterials/Core/Rock");
    if (!base) return bareMaterial();
    material = std::make_shared<wb::Material>(*base);
    material->setName("Debris/Machine");
    material->setColor("_RockA", wb::Color(0.36f, 0.40f, 0.46f, 1.0f));  // slate paint
    material->setColor("_RockB", wb::Color(0.52f, 0.55f, 0.58f, 1.0f));  // worn edges
    material->setColor("_RockC", wb::Color(0.20f, 0.22f, 0.26f, 1.0f));  // grime
    material->setFloat("_NoiseScale", 2.4f);
    material->setFloat("_StrataScale", 3.0f);
    material->setFloat("_GlowStrength", 1.3f);
    return material;
}

// Ghost shards are drawn additively: they add light, so they read as translucent against space and rock.
std::shared_ptr<wb::Material> ghostMaterial() {
    static std::shared_ptr<wb::Material> material;
    if (material) return material;
    auto base = wb::Material::load("Effects/Additive");
    if (!base) return bareMaterial();
    material = std::make_shared<wb::Material>(*base);
    material->setName("Debris/Ghost");
    material->setColor("_Color", wb::Color(0.8f, 0.95f, 1.0f, 1.0f));
    material->setFloat("_Intensity", 0.9f);
    return material;
}

// Thin grey smoke that rises off a hot piece; the look sets its rate from the temperature.
void addSmoke(wb::GameObject& root, DebrisLook& look) {
    wb::GameObject& smoke = root.scene().createObject("Smoke", &root.transform());
    auto& ps = smoke.addComponent<wb::ParticleSystem>();
    ps.main.looping = true;
    ps.main.duration = 1.0f;
    ps.main.startLifetime = wb::MinMax<float>(1.2f, 2.2f);
    ps.main.startSpeed = wb::MinMax<float>(0.2f, 0.6f);
    ps.main.startSize = wb::MinMax<float>(0.25f, 0.5f);
    ps.main.startColor =
        wb::MinMax<wb::Color>(wb::Color(0.35f, 0.33f, 0.31f, 0.35f), wb::Color(0.5f, 0.47f, 0.44f, 0.3f));
    ps.main.simulationSpace = wb::SimulationSpace::World;
    ps.main.maxParticles = 12;
    ps.emission.rateOverTime = 0.0f;
    ps.shape.type = wb::ParticleShapeType::Sphere;
    ps.shape.radius = 0.25f;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = wb::Curve::linear(0.6f, 2.2f);
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color =
        wb::Gradient::linear(wb::Color(1.0f, 1.0f, 1.0f, 1.0f), wb::Color(1.0f, 1.0f, 1.0f, 0.0f));
    ps.rendering.blend = wb::EffectBlend::Alpha;
    look._smoke = &ps;
}

struct KindSettings {
    glm::vec2 scale;
    float spin;
    float drag;
    const char* sound;
    glm::vec4 tint;
};

KindSettings settingsFor(DebrisKind kind) {
    switch (kind) {
        case DebrisKind::Machine:
            return {{0.35f, 0.85f}, 1.5f, 0.3f, "sounds/debris_metal_clank", glm::vec4(1.0f)};
        case DebrisKind::Ghost:
            return {
                {0.4f, 0.9f}, 2.0f, 0.5f, "sounds/debris_rock_thud_2", glm::vec4(0.45f, 0.8f, 1.0f, 0.5f)};
        case DebrisKind::Rock:
        default:
            return {{0.3f, 0.8f}, 1.0f, 0.35f, "sounds/debris_rock_thud_1", glm::vec4(1.0f)};
    }
}

}  // namespace

void DebrisTemplates::BuildPiece(wb::GameObject& root, DebrisKind kind,
                                 std::shared_ptr<wb::Material> material) {
    const KindSettings settings = settingsFor(kind);
    const DebrisShape& shape = DebrisMeshes::Variant(kind, wb::Random::range(0, DebrisMeshes::kVariants));
    root.setLayer(kLayer);

    auto mesh = DebrisMeshes::MakeMesh(shape);
    auto& renderer = root.addComponent<wb::MeshRenderer>(mesh, material ? material : bareMaterial());
    auto& look = root.addComponent<DebrisLook>();
    look._kind = kind;
    look._shape = &shape;
    look._mesh = mesh;
    look._tint = settings.tint;

    if (kind == DebrisKind::Rock) addSmoke(root, look);

    auto& collider = root.addComponent<wb::MeshCollider>();
    collider.setConvex(true);
    collider.setMesh(shape.hull, shape.hullTriangles);

    auto& rb = root.addComponent<wb::Rigidbody>();
    rb.setMass(1.0f);
    // Space: nothing pulls the pieces; drag lets them come to rest and fall asleep instead of drifting on.
    rb.setUseGravity(false);
    rb.setDrag(settings.drag);
    rb.setAngularDrag(0.3f);
    rb.setSleepThresholds(0.3f, 0.3f);
    // Small and fast against thin terrain triangles: swept, so they do not pass through the planet.
    rb.setCollisionDetectionMode(wb::CollisionDetectionMode::Continuous);

    // Rock thrown off a crater arcs up and falls back: a piece leaving at 10 units a second rises about
    // eight units and lands some three seconds later, carving a small crater of its own.
    if (kind != DebrisKind::Ghost) {
        auto& pull = root.addComponent<PlanetPull>();
        pull._rb = wb::Ref<wb::Rigidbody>(rb);
        pull._acceleration = 6.0f;
    }

    auto& piece = root.addComponent<DebrisPiece>();
    piece._destroySound = wb::AudioClip::load(settings.sound);
    piece._rend = &renderer;
    piece._rb = &rb;
    piece._scale = settings.scale;
    piece._velocity = settings.spin;
    piece._clearPiece = true;
    piece._star = false;
    piece._hpDamage = 5.0f;
    // A small crater of its own. It throws no debris of its own, so a shower cannot feed on itself.
    piece._damageIntensity = 1.0f;
    piece._damageRange = 2.5f;
    piece._amplitude = 1.0f;
    piece._spawnDebris = false;
    piece._paintImpacts = true;
    piece._impactEffect = ImpactEffect(kind);
}

wb::Template DebrisTemplates::ImpactEffect(DebrisKind kind) {
    return wb::Template("Debris Impact", [kind](wb::GameObject& root) {
        auto& ps = root.addComponent<wb::ParticleSystem>();
        ps.main.looping = false;
        ps.main.duration = 0.3f;
        ps.main.startLifetime = wb::MinMax<float>(0.4f, 1.1f);
        ps.main.startSpeed = wb::MinMax<float>(1.0f, 4.5f);
        ps.main.startSize = wb::MinMax<float>(0.12f, 0.4f);
        ps.main.simulationSpace = wb::SimulationSpace::World;
        ps.main.maxParticles = 24;
        ps.main.stopAction = wb::ParticleStopAction::Destroy;  // the burst clears itself away
        ps.emission.rateOverTime = 0.0f;
        ps.emission.bursts = {wb::ParticleBurst{0.0f, 16, 1, 0.01f}};
        ps.shape.type = wb::ParticleShapeType::Sphere;
        ps.shape.radius = 0.3f;
        ps.sizeOverLifetime.enabled = true;
        ps.sizeOverLifetime.size = wb::Curve::linear(1.0f, 0.2f);
        ps.colorOverLifetime.enabled = true;
        wb::Color hot, cool;
        switch (kind) {
            case DebrisKind::Machine:  // sparks off metal
                hot = wb::Color(1.6f, 1.3f, 0.9f, 1.0f);
                cool = wb::Color(1.0f, 0.5f, 0.15f, 0.0f);
                break;
            case DebrisKind::Ghost:  // glinting shards of light
                hot = wb::Color(0.9f, 1.3f, 1.6f, 1.0f);
                cool = wb::Color(0.3f, 0.6f, 1.0f, 0.0f);
                break;
            case DebrisKind::Rock:
            default:  // embers, then dust
                hot = wb::Color(1.5f, 0.7f, 0.25f, 1.0f);
                cool = wb::Color(0.35f, 0.32f, 0.3f, 0.0f);
                break;
        }
        ps.main.startColor = wb::Color(1.0f, 1.0f, 1.0f, 1.0f);
        ps.colorOverLifetime.color = wb::Gradient::linear(hot, cool);
        ps.rendering.blend = wb::EffectBlend::Additive;
    });
}

wb::Template DebrisTemplates::Rock(MaterialSource ground) {
    return wb::Template("Debris", [ground](wb::GameObject& root) {
        std::shared_ptr<wb::Material> material = ground ? ground() : nullptr;
        BuildPiece(root, DebrisKind::Rock, material ? material : rockMaterial());
    });
}

wb::Template DebrisTemplates::Machine() {
    return wb::Template("Machine Debris", [](wb::GameObject& root) {
        BuildPiece(root, DebrisKind::Machine, machineMaterial());
    });
}

wb::Template DebrisTemplates::Ghost() {
    return wb::Template("Ghost Debris",
                        [](wb::GameObject& root) { BuildPiece(root, DebrisKind::Ghost, ghostMaterial()); });
}

void DebrisTemplates::Assign(WorldGenerator& generator) {
    const wb::Ref<WorldGenerator> owner(generator);
    generator._debris = Rock([owner]() -> std::shared_ptr<wb::Material> {
        const WorldGenerator* gen = owner.get();
        return gen ? gen->_groundMaterial : nullptr;
    });
    generator._machineDebris = Machine();
    generator._ghostDebris = Ghost();
    DebrisPiece::InstallLinks();
}
