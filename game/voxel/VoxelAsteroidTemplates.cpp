#include "game/voxel/VoxelAsteroidTemplates.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "game/voxel/GasGiant.h"
#include "game/voxel/VoxelAsteroid.h"
#include "game/weapons/Ball.h"
#include "game/weapons/WeaponCatalogue.h"

namespace VoxelAsteroidTemplates {
namespace {

using wb::Color;
using wb::MinMax;

// The crust: a sphere just outside the rock's surface (radius 5 in grid units), its radius wobbling a
// little so the outline is a rock's, not a ball's. Every vertex starts unburnt.
std::shared_ptr<wb::Mesh> shellMesh() {
    static std::shared_ptr<wb::Mesh> mesh = [] {
        auto sphere = wb::MeshShapes::icosphere(1.0f, 3);
        std::vector<glm::vec3> v = sphere->vertices();
        for (glm::vec3& p : v) {
            const glm::vec3 d = glm::normalize(p);
            const float wobble = 0.18f * std::sin(d.x * 5.1f + 1.3f) * std::sin(d.y * 4.3f + 0.4f) +
                                 0.1f * std::sin(d.z * 9.7f + d.x * 3.1f);
            p = d * (5.15f + wobble);
        }
        auto out = std::make_shared<wb::Mesh>();
        out->setVertices(std::move(v));
        out->setTriangles(sphere->allTriangles(), 0);
        out->setColors(std::vector<glm::vec4>(out->vertexCount(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
        out->recalculateNormals();
        return out;
    }();
    return mesh;
}

wb::Template makeVoxelAsteroid() {
    return wb::Template("VoxelAsteroid", [](wb::GameObject& root) {
        root.setLayer(kLayer);
        root.transform().setLocalScale(glm::vec3(kScale));
        auto& rb = root.addComponent<wb::Rigidbody>();
        rb.setUseGravity(false);
        rb.setMass(40.0f);
        rb.setAngularDrag(0.0f);
        rb.setCollisionDetectionMode(wb::CollisionDetectionMode::Continuous);
        auto& collider = root.addComponent<wb::MeshCollider>();
        // Under a moving body the collider is the rock's hull; it is rebuilt with every chip.
        collider.setConvex(true);
        auto& renderer = root.addComponent<wb::MeshRenderer>(
            nullptr, wb::Material::load("PlanetMaterials/Core/AsteroidRock"));

        wb::GameObject& shellObj = root.scene().createObject("Shell", &root.transform());
        shellObj.setLayer(kLayer);
        auto& shell =
            shellObj.addComponent<wb::MeshRenderer>(shellMesh(), wb::Material::load("Effects/AsteroidShell"));

        // Dust and grit thrown up where the rock grinds into the planet; it stays in the world.
        wb::GameObject& dustObj = root.scene().createObject("ImpactDust", &root.transform());
        auto& dust = dustObj.addComponent<wb::ParticleSystem>();
        dust.main.duration = 0.3f;
        dust.main.looping = false;
        dust.main.playOnAwake = false;
        dust.main.startLifetime = MinMax<float>(0.8f, 1.6f);
        dust.main.startSpeed = MinMax<float>(2.0f, 6.0f);
        dust.main.startSize = MinMax<float>(0.8f, 1.6f);
        dust.main.startColor = Color(0.55f, 0.48f, 0.42f, 0.6f);
        dust.main.simulationSpace = wb::SimulationSpace::World;
        dust.main.maxParticles = 120;
        dust.emission.rateOverTime = 0.0f;
        dust.emission.bursts = {wb::ParticleBurst{0.0f, 14, 1, 0.01f}};
        dust.shape.type = wb::ParticleShapeType::Cone;
        dust.shape.angle = 35.0f;
        dust.shape.radius = 0.8f;
        dust.rendering.blend = wb::EffectBlend::Alpha;
        dust.colorOverLifetime.enabled = true;
        dust.colorOverLifetime.color = wb::Gradient(
            {{0.0f, Color(1.6f, 0.9f, 0.5f, 1.0f)}, {0.2f, Color(1, 1, 1, 0.9f)}, {1.0f, Color(1, 1, 1, 0)}});
        dust.sizeOverLifetime.enabled = true;
        dust.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.6f);

        auto& rock = root.addComponent<VoxelAsteroid>();
        rock._rb = rb;
        rock._meshRenderer = renderer;
        rock._meshCollider = collider;
        rock._shell = shell;
        rock._particles = dust;
        rock._earthMat = wb::Material::load("Effects/AsteroidShellGas");
        rock._impactSound = wb::AudioClip::load("sounds/rock_chip");
        rock._weaponCustomisationType = WeaponCustomisationType::Projectile;
        // Every grinding contact with the planet digs a bowl as wide as the rock.
        rock._damageRange = 3.0f;
        rock._damageIntensity = 3.0f;
        rock._amplitude = 1.6f;
    });
}

}  // namespace

const wb::Template& voxelAsteroid() {
    static const wb::Template t = makeVoxelAsteroid();
    return t;
}

void Register() {
    WeaponTemplates::Register(kName, voxelAsteroid());
    // The balls ask the gas giant whether they have sunk into its matter: its density at their position
    // in its own grid units (its scale is uniform).
    Ball::gasDensityAt = [](wb::GameObject& gasObject, const glm::vec3& pos) {
        GasGiant* gas = gasObject.getComponent<GasGiant>();
        const float scale = gasObject.transform().localScale().x;
        if (!gas || scale == 0.0f) return 10.0f;
        const glm::vec3 local = pos / scale;
        return gas->SampleTerrainOffset(static_cast<int>(local.x), static_cast<int>(local.y),
                                        static_cast<int>(local.z));
    };
}

}  // namespace VoxelAsteroidTemplates
