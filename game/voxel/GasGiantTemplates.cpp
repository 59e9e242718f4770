/*
 * Builds the gas giant's object tree and its particle effects in code. Build nests a scaled frame,
 * the body with its GasGiant component, and the haze and ring under the body, and sets the
 * component's references as it goes. The impact puffs hang beside the frame, so the body's scale
 * never reaches them. Cloud describes the burst as a template that Build hands to the component,
 * and Nebula wraps the same cloud for use without a frame. The body and its ring come back
 * switched off.
 */
#include "game/voxel/GasGiantTemplates.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "game/core/Graphics.h"
#include "game/voxel/DebrisTemplates.h"
#include "game/voxel/GasGiant.h"

namespace {

using wb::Color;
using wb::GameObject;
using wb::MinMax;
using wb::ParticleSystem;

constexpr float kPi = 3.14159265f;
// The inner edge leaves a gap of 3.1 units beyond the haze, whose radius is 15.9.
constexpr float kRingInner = 19.0f, kRingOuter = 28.0f;  // object units (the cloud tops are at 15)

GameObject& child(GameObject& parent, const char* name) {
    return parent.scene().createObject(name, &parent.transform());
}

// A flat ring in the object's XZ plane; uv.x runs from the inner edge to the outer one.
std::shared_ptr<wb::Mesh> ringMesh(float inner, float outer, int segments) {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tris;
    // The loop runs one step past the last segment, so the first pair of vertices is repeated at
    // the seam with uv.y = 1. Sharing the first pair instead would squeeze the whole texture
    // backwards into the last segment. 160 segments give 322 vertices.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        v.push_back(dir * inner);
        v.push_back(dir * outer);
        n.emplace_back(0.0f, 1.0f, 0.0f);
        n.emplace_back(0.0f, 1.0f, 0.0f);
        uv.emplace_back(0.0f, static_cast<float>(i) / static_cast<float>(segments));
        uv.emplace_back(1.0f, static_cast<float>(i) / static_cast<float>(segments));
        // Each segment joins its own pair to the next one: segment 0 makes triangles 0,1,2 and
        // 1,3,2, with even indices on the inner edge and odd ones on the outer. The closing pair
        // starts no segment, as its indices would run past the end of the vertices.
        if (i < segments) {
            const std::uint32_t b = static_cast<std::uint32_t>(2 * i);
            for (std::uint32_t k : {b, b + 1, b + 2, b + 1, b + 3, b + 2})
                tris.push_back(k);
        }
    }
    auto mesh = std::make_shared<wb::Mesh>();
    mesh->setVertices(std::move(v));
    mesh->setNormals(std::move(n));
    mesh->setUVs(std::move(uv));
    mesh->setTriangles(std::move(tris), 0);
    return mesh;
}

// A one-off puff of gas thrown up by a hit: nothing until play().
ParticleSystem& puff(GameObject& obj, int count, float size, float speed) {
    auto& ps = obj.addComponent<ParticleSystem>();
    ps.main.looping = false;
    ps.main.playOnAwake = false;
    ps.main.duration = 0.05f;
    // World space leaves gas already thrown where it is when the system is moved to another hit.
    ps.main.simulationSpace = wb::SimulationSpace::World;
    ps.main.startLifetime = MinMax<float>(0.7f, 1.5f);
    ps.main.startSpeed = MinMax<float>(speed * 0.3f, speed);
    ps.main.startSize = MinMax<float>(size * 0.5f, size);
    ps.main.startColor = MinMax<Color>(Color(1.0f, 0.86f, 0.66f, 0.55f), Color(0.86f, 0.62f, 0.44f, 0.45f));
    // Leaves room for four full bursts at once, so quick hits can overlap. The medium puff, with a
    // count of 16, may have 64 particles alive.
    ps.main.maxParticles = count * 4;
    // With no steady rate, the burst is the only source of particles.
    ps.emission.rateOverTime = MinMax<float>(0.0f);
    ps.emission.bursts = {wb::ParticleBurst{0.0f, count, 1, 0.01f}};
    ps.shape.type = wb::ParticleShapeType::Cone;
    ps.shape.angle = 40.0f;
    ps.shape.radius = size * 0.3f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = wb::Gradient{{0.0f, Color(1.6f, 1.4f, 1.2f, 1.0f)},
                                              {0.3f, Color(1.0f, 1.0f, 1.0f, 0.7f)},
                                              {1.0f, Color(0.8f, 0.8f, 0.8f, 0.0f)}};
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = wb::Curve::linear(0.6f, 1.8f);
    ps.rendering.blend = wb::EffectBlend::Alpha;
    return ps;
}

// Sparkling dust in the ring plane; its emission follows the giant's size (GasGiant::UpdateRing).
ParticleSystem& ringDust(GameObject& obj, const std::shared_ptr<wb::Mesh>& mesh, const Color& colour) {
    auto& ps = obj.addComponent<ParticleSystem>();
    ps.main.looping = true;
    ps.main.duration = 5.0f;
    // Local space makes the dust tilt and shrink with the ring it belongs to.
    ps.main.simulationSpace = wb::SimulationSpace::Local;
    ps.main.startLifetime = MinMax<float>(5.0f, 9.0f);
    // Slow enough to stay near the sheet: at 0.08 units a second for 9 seconds a grain drifts 0.72
    // units at most.
    ps.main.startSpeed = MinMax<float>(0.0f, 0.08f);
    ps.main.startSize = MinMax<float>(0.12f, 0.34f);
    ps.main.startColor = MinMax<Color>(colour, colour * 0.6f);
    // At the starting rate of 99 a second and a mean life of 7 seconds about 693 grains are alive.
    // The cap begins to bind near 200 a second, which is an amount of about 3 in UpdateRing.
    ps.main.maxParticles = 1400;
    ps.emission.rateOverTime = MinMax<float>(99.0f);
    ps.shape.type = wb::ParticleShapeType::Mesh;
    ps.shape.mesh = mesh;
    ps.colorOverLifetime.enabled = true;
    // Fading from and to zero alpha hides the moments when grains appear and vanish.
    ps.colorOverLifetime.color = wb::Gradient{{0.0f, Color(1, 1, 1, 0.0f)},
                                              {0.2f, Color(1, 1, 1, 1.0f)},
                                              {0.8f, Color(1, 1, 1, 1.0f)},
                                              {1.0f, Color(1, 1, 1, 0.0f)}};
    ps.rendering.blend = wb::EffectBlend::Additive;
    return ps;
}

}  // namespace

wb::Template GasGiantTemplates::Cloud() {
    return wb::Template("Gas Giant Cloud", [](GameObject& root) {
        // One bright flash as the body gives way.
        auto& flash = child(root, "Flash").addComponent<ParticleSystem>();
        flash.main.looping = false;
        flash.main.duration = 0.1f;
        flash.main.startLifetime = MinMax<float>(0.35f);
        flash.main.startSpeed = MinMax<float>(0.0f);
        flash.main.startSize = MinMax<float>(55.0f);
        flash.main.startColor = MinMax<Color>(Color(6.0f, 5.0f, 4.0f, 1.0f));
        flash.emission.rateOverTime = MinMax<float>(0.0f);
        flash.emission.bursts = {wb::ParticleBurst{0.0f, 2, 1, 0.01f}};
        // Without a shape or any speed, both flash particles stay at the centre and overlap into
        // one glare.
        flash.shape.enabled = false;
        flash.colorOverLifetime.enabled = true;
        flash.colorOverLifetime.color = wb::Gradient::linear(Color(1, 1, 1, 1), Color(1, 0.6f, 0.3f, 0));

        // The shell of hot gas thrown outwards.
        auto& shell = child(root, "Shell").addComponent<ParticleSystem>();
        shell.main.looping = false;
        shell.main.duration = 0.3f;
        shell.main.startLifetime = MinMax<float>(2.5f, 4.5f);
        // The fastest, longest-lived gas travels 11 x 4.5 = 49.5 units from where it starts,
        // before any parent scale.
        shell.main.startSpeed = MinMax<float>(4.0f, 11.0f);
        shell.main.startSize = MinMax<float>(3.0f, 7.0f);
        shell.main.startColor = MinMax<Color>(Color(2.4f, 1.1f, 0.35f, 0.9f), Color(1.8f, 0.5f, 0.25f, 0.8f));
        shell.main.maxParticles = 400;
        shell.emission.rateOverTime = MinMax<float>(0.0f);
        shell.emission.bursts = {wb::ParticleBurst{0.0f, 260, 1, 0.01f}};
        shell.shape.type = wb::ParticleShapeType::Sphere;
        shell.shape.radius = 13.0f;
        shell.shape.radiusThickness = 0.3f;
        shell.colorOverLifetime.enabled = true;
        shell.colorOverLifetime.color = wb::Gradient{{0.0f, Color(1.5f, 1.3f, 1.0f, 1.0f)},
                                                     {0.4f, Color(1.0f, 0.7f, 0.6f, 0.7f)},
                                                     {1.0f, Color(0.5f, 0.3f, 0.5f, 0.0f)}};
        shell.sizeOverLifetime.enabled = true;
        shell.sizeOverLifetime.size = wb::Curve::linear(0.7f, 2.2f);

        // What is left: a glowing nebula that churns slowly where the planet was.
        auto& nebula = child(root, "Nebula").addComponent<ParticleSystem>();
        // This is the only looping system of the three, so the glow lasts as long as its object
        // does.
        nebula.main.looping = true;
        nebula.main.duration = 4.0f;
        // Starts just after the flash, whose particles live 0.35 seconds, has gone.
        nebula.main.startDelay = MinMax<float>(0.4f);
        nebula.main.startLifetime = MinMax<float>(6.0f, 10.0f);
        nebula.main.startSpeed = MinMax<float>(0.2f, 1.0f);
        nebula.main.startSize = MinMax<float>(7.0f, 15.0f);
        nebula.main.startRotation = MinMax<float>(0.0f, 360.0f);
        nebula.main.startColor =
            MinMax<Color>(Color(0.9f, 0.35f, 0.55f, 0.35f), Color(0.35f, 0.45f, 1.0f, 0.3f));
        nebula.main.maxParticles = 300;
        // The rate alone keeps about 240 particles alive, 30 a second over a mean life of 8
        // seconds. The burst below fills the cloud at once instead of letting it build up over
        // those seconds.
        nebula.emission.rateOverTime = MinMax<float>(30.0f);
        nebula.emission.bursts = {wb::ParticleBurst{0.0f, 120, 1, 0.01f}};
        nebula.shape.type = wb::ParticleShapeType::Sphere;
        nebula.shape.radius = 17.0f;
        nebula.rotationOverLifetime.enabled = true;
        nebula.colorOverLifetime.enabled = true;
        nebula.colorOverLifetime.color = wb::Gradient{{0.0f, Color(1, 1, 1, 0.0f)},
                                                      {0.25f, Color(1.2f, 1.1f, 1.0f, 1.0f)},
                                                      {1.0f, Color(0.7f, 0.7f, 1.0f, 0.0f)}};
        nebula.rendering.blend = wb::EffectBlend::Additive;
    });
}

wb::Template GasGiantTemplates::Nebula() {
    return wb::Template("Gas Giant Nebula", [](GameObject& root) {
        // The cloud is laid out in the body's own units, and no frame enlarges it here, so it
        // takes the frame's scale itself. Setting that on the child leaves the root's scale free
        // for whoever places the template.
        if (GameObject* cloud = Cloud().instantiateUnder(root.transform()))
            cloud->transform().setLocalScale(glm::vec3(kFrameScale));
    });
}

GasGiantObjects GasGiantTemplates::Build(wb::Scene& scene, wb::Transform* parent) {
    GameObject& frame = scene.createObject("Gas Giant Frame", parent);
    // The enlargement sits on the frame because the body's own scale changes as the gas regrows.
    // The two multiply, so neither has to know about the other.
    frame.transform().setLocalScale(glm::vec3(kFrameScale));

    GameObject& body = scene.createObject("Gas Giant", &frame.transform());
    auto& gas = body.addComponent<GasGiant>();
    gas._explosion = Cloud();
    gas._debris = DebrisTemplates::Rock();

    // The haze the gas giant draws around itself (the planet controller keeps the shared ones off).
    GameObject& haze = child(body, "Haze");
    // The simpler rim on older devices, as the planets' own air shells.
    haze.addComponent<wb::MeshRenderer>(
        wb::MeshShapes::uvSphere(1.0f, 64, 32),
        wb::Material::load(Graphics::GLES3 ? "Effects/Atmosphere" : "Effects/AtmosphereSimple"));
    // The sphere has radius 1, so the scale is the haze's radius in body units, just outside the
    // cloud tops at 15. As a child of the body it shrinks along with it.
    haze.transform().setLocalScale(glm::vec3(15.9f));
    gas._bodyParts.emplace_back(haze);

    // The ring of ringed giants: a banded sheet of ice and dust, with sparkling dust in it.
    GameObject& ring = child(body, "Ring");
    ring.transform().setLocalRotation(glm::angleAxis(glm::radians(14.0f), glm::vec3(1.0f, 0.0f, 0.25f)));
    // One mesh serves as both the drawn sheet and the emitter of the two dust layers, so the dust
    // keeps to the sheet's edges if the radii change.
    auto sheet = ringMesh(kRingInner, kRingOuter, 160);
    ring.addComponent<wb::MeshRenderer>(sheet, wb::Material::load("Effects/GasRing"));
    const Color dust[2] = {Color(1.0f, 0.92f, 0.78f, 0.8f), Color(0.8f, 0.72f, 0.6f, 0.6f)};
    for (int i = 0; i < 2; ++i) {
        GameObject& layer = child(ring, i == 0 ? "Ring Dust" : "Ring Dust Outer");
        gas._rings.emplace_back(ringDust(layer, sheet, dust[i]));
    }
    // Off by default, since not every giant has a ring; the caller gets a pointer to it to switch
    // it on.
    ring.setActive(false);
    gas._ringObject = wb::Ref<GameObject>(ring);

    // Puffs live in the world, outside the shrinking body.
    GameObject& puffs = scene.createObject("Gas Impacts", parent);
    gas._gasImpactSmall = puff(child(puffs, "Small"), 8, 1.6f, 2.0f);
    gas._gasImpactMedium = puff(child(puffs, "Medium"), 16, 3.0f, 3.0f);
    gas._gasImpactLarge = puff(child(puffs, "Large"), 28, 6.0f, 4.0f);
    // A bare transform with nothing to draw, kept out of the body so that the body's shrinking
    // does not move it.
    gas._hitPoint = wb::Ref<wb::Transform>(child(puffs, "Hit Point").transform());

    // Candidate apocalypse debris: a spread of points through the outer gas.
    const float golden = kPi * (3.0f - std::sqrt(5.0f));
    // A golden-angle spiral: each point turns about 137.5 degrees from the last while y falls in
    // equal steps of 1/16, which spreads the points evenly over a sphere. The half step keeps y
    // off the poles. Point 0 has y = 0.96875 and r = 0.248, and at radius 11 lands near (2.73,
    // 10.66, 0).
    for (int i = 0; i < 32; ++i) {
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 32.0f;
        const float r = std::sqrt(1.0f - y * y);
        const float a = golden * static_cast<float>(i);
        // Alternating radii put successive points at two depths instead of on a single shell.
        const float radius = i % 2 == 0 ? 11.0f : 14.0f;
        gas._debrisSpawnPos.push_back(glm::vec3(std::cos(a) * r, y, std::sin(a) * r) * radius);
    }

    // Nothing of the body, haze or ring shows until the body is activated. The puffs lie outside
    // it and stay active, but they are silent because they do not play on awake.
    body.setActive(false);
    return GasGiantObjects{&gas, &ring};
}
