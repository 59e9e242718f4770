// Collider hot paths of the voxel planet: rebuilding one chunk's triangle-mesh collider after damage,
// and the sphere overlap that area damage runs against the chunk colliders around it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

struct Patch {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
};

// A bumpy patch of a sphere of radius r: n × n cells over 0.5 rad of latitude and longitude from
// (lat0, lon0), 2 n² triangles; the phase shifts the bumps, as damage would.
Patch bumpySpherePatch(int n, float r, float lat0, float lon0, float phase) {
    Patch p;
    p.vertices.reserve(static_cast<std::size_t>((n + 1) * (n + 1)));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            float lat = lat0 + 0.5f * static_cast<float>(i) / static_cast<float>(n);
            float lon = lon0 + 0.5f * static_cast<float>(j) / static_cast<float>(n);
            float bump = r * (1.0f + 0.03f * std::sin(lat * 37.0f + phase) * std::cos(lon * 29.0f));
            p.vertices.emplace_back(bump * std::cos(lat) * std::cos(lon), bump * std::sin(lat),
                                    bump * std::cos(lat) * std::sin(lon));
        }
    auto at = [n](int i, int j) { return static_cast<std::uint32_t>(i * (n + 1) + j); };
    p.indices.reserve(static_cast<std::size_t>(6 * n * n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            p.indices.insert(p.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j),
                                               at(i + 1, j + 1), at(i, j + 1)});
    return p;
}

// Rebuilds the collider of one chunk of 968 triangles (22 × 22 cells), alternating two damage states
// so every rebuild sees new data, and places it back in the world as the next step or query would.
void BM_ReplaceChunkMeshCollider(benchmark::State& state) {
    wb::Scene scene("bench");
    wb::PhysicsWorld& world = scene.system<wb::PhysicsWorld>();
    auto& chunk = scene.createObject("chunk").addComponent<wb::MeshCollider>();
    const Patch a = bumpySpherePatch(22, 20.0f, 0.0f, 0.0f, 0.0f);
    const Patch b = bumpySpherePatch(22, 20.0f, 0.0f, 0.0f, 1.0f);
    chunk.setMesh(a.vertices, a.indices);
    world.flush();
    bool flip = false;
    for (auto _ : state) {
        const Patch& p = flip ? a : b;
        flip = !flip;
        chunk.setMesh(p.vertices, p.indices);
        world.flush();
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(chunk.triangleCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReplaceChunkMeshCollider)->Unit(benchmark::kMicrosecond);

// 100 moving bodies, each made of one hull collider of 40 points, all re-hulled in one frame (as a
// frame of craters in the solar sandbox does) and placed back in the world by the next flush.
void BM_RehullLoneBodies100(benchmark::State& state) {
    wb::Scene scene("bench");
    wb::PhysicsWorld& world = scene.system<wb::PhysicsWorld>();
    world.setGravity(glm::vec3(0.0f));
    auto hull = [](float r, std::vector<glm::vec3>& points, std::vector<std::uint32_t>& fan) {
        points.clear();
        fan.clear();
        for (int i = 0; i < 40; ++i) {
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 40.0f;
            const float ring = std::sqrt(1.0f - y * y), a = 2.39996f * static_cast<float>(i);
            points.emplace_back(r * ring * std::cos(a), r * y, r * ring * std::sin(a));
        }
        for (std::uint32_t i = 2; i < points.size(); ++i)
            fan.insert(fan.end(), {0u, i - 1, i});
    };
    std::vector<glm::vec3> big, small;
    std::vector<std::uint32_t> fan;
    hull(1.9f, small, fan);
    hull(2.0f, big, fan);
    std::vector<wb::MeshCollider*> colliders;
    for (int i = 0; i < 100; ++i) {
        wb::GameObject& g = scene.createObject("body");
        g.transform().setPosition(
            glm::vec3(static_cast<float>(i % 10) * 3.5f, 0.0f, static_cast<float>(i / 10) * 3.5f));
        auto& c = g.addComponent<wb::MeshCollider>();
        c.setConvex(true);
        c.setMesh(big, fan);
        g.addComponent<wb::Rigidbody>().setVelocity(glm::vec3(0.1f, 0.0f, 0.0f));
        colliders.push_back(&c);
    }
    world.flush();
    bool flip = false;
    for (auto _ : state) {
        const std::vector<glm::vec3>& points = flip ? big : small;
        flip = !flip;
        for (wb::MeshCollider* c : colliders)
            c->setMesh(points, fan);
        world.flush();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RehullLoneBodies100)->Unit(benchmark::kMicrosecond);

// A sphere overlap against 27 chunk colliders (3 bands of latitude × 9 of longitude of a bumpy
// planet of radius 20, 968 triangles each), centred on the surface; the argument is the radius.
void BM_OverlapSphere27Chunks(benchmark::State& state) {
    wb::Scene scene("bench");
    wb::PhysicsWorld& world = scene.system<wb::PhysicsWorld>();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 9; ++j) {
            Patch p = bumpySpherePatch(22, 20.0f, -0.75f + 0.5f * static_cast<float>(i),
                                       -2.25f + 0.5f * static_cast<float>(j), 0.0f);
            auto& c = scene.createObject("chunk").addComponent<wb::MeshCollider>();
            c.setMesh(std::move(p.vertices), std::move(p.indices));
        }
    world.flush();
    const float radius = static_cast<float>(state.range(0));
    const glm::vec3 centre(20.0f, 0.0f, 0.0f);
    wb::Collider* found[32];
    int count = 0;
    for (auto _ : state) {
        count = world.overlapSphereNonAlloc(centre, radius, found, 32, wb::kAllLayers,
                                            wb::QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(count);
    }
    state.counters["colliders"] = count;
}
BENCHMARK(BM_OverlapSphere27Chunks)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
