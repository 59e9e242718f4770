// The solar sandbox's hot paths. The gravity step's pair rate at 10, 100, 1 000 and 4 000 registered
// bodies (the whole GravityController step: gathering positions, the pair sum, both passes) beside the
// pair sum written plainly, one body at a time, in the same run; the kernel alone on each code path;
// one orbit prediction of 100 bodies × 99 one-second steps; and the scene's whole 0.01 s fixed step
// with 1 000 bodies, their fixed hooks and the physics engine; and 100 bodies of the real system's make
// (interior, shell, hull collider) each cratered once in one frame, re-meshed and their colliders rebuilt.
// "pairs_per_s" counts acceleration terms: n (n − 1) per step, each body's pull on each other body.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "bench/common/BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/effects/LineRenderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/solar/Body.h"
#include "game/solar/GravityController.h"
#include "game/solar/GravityKernel.h"
#include "game/solar/SolarSystem.h"
#include "game/solar/VoxelBody.h"
#include "game/voxel/ChunkMesher.h"

namespace {

constexpr float G = GravityController::_gravitationalConstant;
constexpr float kSunMass = 1e8f;

// A sun and n - 1 bodies on circular orbits in a disc from 60 to 60 + 3 n units, spaced so none touch.
struct SolarBench {
    wb::LogCapture quiet;
    wb::Scene scene{"solar-bench"};
    std::vector<Body*> bodies;

    explicit SolarBench(int n) {
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(GravityController::_physicsTimeStep);
        wb::Random::seed(5);
        GravityController::ClearSystem();
        scene.system<wb::PhysicsWorld>().setGravity(glm::vec3(0.0f));
        scene.build([&] {
            scene.createObject("Gravity").addComponent<GravityController>();
            add(glm::vec3(0.0f), glm::vec3(0.0f), kSunMass, 8.0f);
            for (int i = 1; i < n; ++i) {
                const float r = 60.0f + 3.0f * static_cast<float>(i) + wb::Random::range(-0.5f, 0.5f);
                const float a = wb::Random::range(0.0f, 6.2831853f);
                const glm::vec3 p(r * std::cos(a), wb::Random::range(-2.0f, 2.0f), r * std::sin(a));
                const glm::vec3 tangent = glm::normalize(glm::vec3(-p.z, 0.0f, p.x));
                add(p, tangent * std::sqrt(G * kSunMass / r), wb::Random::range(10.0f, 1e4f), 0.5f);
            }
        });
        scene.system<wb::PhysicsWorld>().flush();
    }
    ~SolarBench() {
        scene.clear();
        GravityController::ClearSystem();
    }

    void add(const glm::vec3& p, const glm::vec3& v, float mass, float radius) {
        wb::GameObject& g = scene.createObject("Body");
        g.transform().setPosition(p);
        g.setLayer(10);
        auto& rb = g.addComponent<wb::Rigidbody>();
        rb.setMass(mass);
        rb.setUseGravity(false);
        rb.setAngularDrag(0.0f);
        g.addComponent<wb::SphereCollider>().setRadius(radius);
        g.addComponent<wb::LineRenderer>();
        auto& b = g.addComponent<Body>();
        b.initialVelocity = v;
        bodies.push_back(&b);
    }

    void fixedStep() {
        wb::Time::beginFrame(GravityController::_physicsTimeStep);
        while (wb::Time::beginFixedStep()) {
            scene.fixedStep();
            wb::Time::endFixedStep();
        }
    }
};

void pairs(benchmark::State& state, int n) {
    state.counters["pairs_per_s"] = benchmark::Counter(static_cast<double>(n) * (n - 1) * state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

// The force law as it reads, one body at a time: (d normalised) × G × m / |d|² summed over the others.
void BM_Gravity_ScalarReference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SolarBench w(n);
    std::vector<glm::vec3> pos;
    std::vector<float> mass;
    for (Body* b : w.bodies) {
        pos.push_back(b->Position());
        mass.push_back(b->mass);
    }
    std::vector<glm::vec3> acc(pos.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < pos.size(); ++i) {
            glm::vec3 a(0.0f);
            for (std::size_t j = 0; j < pos.size(); ++j) {
                if (j == i) continue;
                const glm::vec3 d = pos[j] - pos[i];
                const float r2 = glm::dot(d, d);
                if (r2 <= gravity::kMinDistanceSq) continue;
                a += glm::normalize(d) * (G * mass[j] / r2);
            }
            acc[i] = a;
        }
        benchmark::DoNotOptimize(acc.data());
        benchmark::ClobberMemory();
    }
    pairs(state, n);
}

// The whole gravity step of the live simulation (no physics step).
void BM_Gravity_Step(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SolarBench w(n);
    for (auto _ : state) {
        GravityController::Step();
        benchmark::ClobberMemory();
    }
    state.SetLabel(gravity::pathName());
    pairs(state, n);
}

// The pair sum alone on one code path.
void BM_Gravity_Kernel(benchmark::State& state, gravity::Path path) {
    const int n = static_cast<int>(state.range(0));
    SolarBench w(n);
    gravity::Bodies soa;
    soa.resize(n);
    for (int i = 0; i < n; ++i)
        soa.set(i, w.bodies[static_cast<std::size_t>(i)]->Position(),
                G * w.bodies[static_cast<std::size_t>(i)]->mass);
    gravity::Accelerations acc;
    gravity::forcePath(path);
    for (auto _ : state) {
        gravity::accumulateAll(soa, acc);
        benchmark::DoNotOptimize(acc.x.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(gravity::pathName());
    gravity::forcePath(gravity::Path::Auto);
    pairs(state, n);
}

// One prediction run as a fling draws it every frame: 100 registered bodies, 99 one-second steps.
void BM_OrbitPrediction_100x99(benchmark::State& state) {
    SolarBench w(100);
    Body* flung = w.bodies[50];
    for (auto _ : state) {
        flung->DrawOrbits();
        benchmark::ClobberMemory();
    }
    state.counters["pairs_per_s"] =
        benchmark::Counter(99.0 * 100 * 99 * state.iterations(), benchmark::Counter::kIsRate);
}

// The solar scene's whole fixed step with 1 000 bodies: gravity, every body's fixed hook, Bullet.
void BM_SolarFixedStep_1000(benchmark::State& state) {
    SolarBench w(1000);
    for (int i = 0; i < 10; ++i)
        w.fixedStep();  // pairs and contacts settle into Bullet's caches first
    for (auto _ : state)
        w.fixedStep();
    state.counters["bodies"] = static_cast<double>(GravityController::_bodiesLength);
}

// 100 bodies as the system template makes them, each struck once in the same frame: the crater, the
// shell's glow, the re-mesh through the shared mesher, the mesh upload and the hull collider's rebuild
// in the physics world. Each body is refilled between frames (not timed), so every frame carves the
// same whole balls.
void BM_VoxelBody_Crater100(benchmark::State& state) {
    wb::LogCapture quiet;
    wb::Scene scene("solar-craters");
    wb::Time::reset();
    GravityController::ClearSystem();
    scene.system<wb::PhysicsWorld>().setGravity(glm::vec3(0.0f));
    const wb::Template system = SolarSystem::System();
    std::vector<VoxelBody*> bodies;
    scene.build([&] {
        scene.createObject("Gravity").addComponent<GravityController>();
        // Two systems for 100 carved bodies (each has six planets, two moons and the belt's rocks: 98).
        scene.instantiate(system);
        scene.instantiate(system);
    });
    for (VoxelBody* v : scene.findObjectsOfType<VoxelBody>())
        if (bodies.size() < 100) bodies.push_back(v);
    scene.system<wb::PhysicsWorld>().flush();
    wb::Random::seed(3);
    std::vector<glm::vec3> hits;
    for (VoxelBody* v : bodies) {
        const glm::vec3 dir = glm::normalize(wb::Random::insideUnitSphere() + glm::vec3(0.01f));
        hits.push_back(v->transform().transformPoint(dir * 5.0f));
    }
    std::size_t triangles = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->RemoveTerrain(hits[i], 2.5f, 10.0f, nullptr);
        scene.system<wb::PhysicsWorld>().flush();
        state.PauseTiming();
        triangles = 0;
        for (VoxelBody* v : bodies) {
            triangles += v->_mesh->triangles().size() / 3;
            v->PopulateChunk();
        }
        scene.system<wb::PhysicsWorld>().flush();
        state.ResumeTiming();
    }
    state.counters["bodies"] = static_cast<double>(bodies.size());
    state.counters["triangles"] = static_cast<double>(triangles);
    scene.clear();
    GravityController::ClearSystem();
}

// One body's grid marched whole by the shared mesher (welding included), beside which the chunk rows
// compare; a crater re-meshes only the cubes around it (BM_VoxelBody_Crater100).
void BM_VoxelBody_March(benchmark::State& state) {
    wb::LogCapture quiet;
    wb::Scene scene("solar-march");
    GravityController::ClearSystem();
    VoxelBody* v = nullptr;
    scene.build([&] {
        wb::GameObject& g = scene.createObject("Body");
        v = &g.addComponent<VoxelBody>();
    });
    v->RemoveTerrain(glm::vec3(5, 0, 0), 2.5f, 10.0f, nullptr);
    ChunkMesher<VoxelBody::kSamples> mesher;
    const std::vector<std::uint8_t> alive(VoxelBody::kSamples * VoxelBody::kSamples * VoxelBody::kSamples,
                                          1u);
    for (auto _ : state) {
        mesher.March(&v->_terrainMap[0][0][0], alive.data(), -v->_chunkPos, v->_terrainSurface);
        benchmark::DoNotOptimize(mesher.vertices());
    }
    state.counters["triangles"] = static_cast<double>(mesher.indexCount() / 3);
    scene.clear();
    GravityController::ClearSystem();
}

// A body's grid re-meshed after a crater, from the build before it: the cubes around the crater marched,
// the rest copied from the last build (the record's restore is timed with it).
void BM_VoxelBody_Remesh(benchmark::State& state) {
    constexpr int kN = VoxelBody::kSamples;
    std::vector<float> density(kN * kN * kN);
    for (int x = 0; x < kN; ++x)
        for (int y = 0; y < kN; ++y)
            for (int z = 0; z < kN; ++z) {
                const float d = glm::length(glm::vec3(x, y, z) - glm::vec3(5.0f));
                density[static_cast<std::size_t>((x * kN + y) * kN + z)] = d < 3.5f ? 0.0f : d - 4.5f;
            }
    const std::vector<std::uint8_t> alive(density.size(), 1u);
    ChunkMesher<kN> mesher;
    ChunkMesher<kN>::Record kept;
    mesher.Remesh(density.data(), alive.data(), glm::vec3(-5.0f), 0.5f, nullptr, nullptr, kept);
    const std::vector<glm::vec3> vertices(mesher.vertices(), mesher.vertices() + mesher.vertexCount());
    const std::vector<glm::vec3> normals(mesher.normals(), mesher.normals() + mesher.vertexCount());
    const std::vector<std::uint32_t> indices(mesher.indices(), mesher.indices() + mesher.indexCount());
    const ChunkMesher<kN>::Previous previous{vertices.data(), normals.data(), indices.data(),
                                             mesher.vertexCount(), mesher.indexCount()};
    // The crater the solar bodies take: radius 2.5 at the surface.
    std::vector<std::uint32_t> changed(kN * kN, 0u);
    const glm::vec3 hit = glm::vec3(5.0f) + glm::normalize(glm::vec3(0.6f, 0.5f, 0.62f)) * 5.0f;
    for (int x = 0; x < kN; ++x)
        for (int y = 0; y < kN; ++y)
            for (int z = 0; z < kN; ++z) {
                const float d = glm::length(glm::vec3(x, y, z) - hit);
                if (d >= 2.5f) continue;
                float& v = density[static_cast<std::size_t>((x * kN + y) * kN + z)];
                v = v + (1.0f - v) * std::min(1.0f, (1.0f - d / 2.5f) * 10.0f);
                changed[static_cast<std::size_t>(x * kN + y)] |= 1u << z;
            }
    ChunkMesher<kN>::Record record;
    for (auto _ : state) {
        record = kept;
        mesher.Remesh(density.data(), alive.data(), glm::vec3(-5.0f), 0.5f, changed.data(), &previous,
                      record);
        benchmark::DoNotOptimize(mesher.vertices());
    }
    state.counters["copied"] =
        static_cast<double>(mesher.copiedCubes()) / static_cast<double>(record.cubes.size());
    state.counters["triangles"] = static_cast<double>(mesher.indexCount() / 3);
}

}  // namespace

BENCHMARK(BM_VoxelBody_Crater100)->Apply(bench::percentiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelBody_March)->Apply(bench::percentiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VoxelBody_Remesh)->Apply(bench::percentiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gravity_ScalarReference)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Apply(bench::percentiles)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gravity_Step)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Apply(bench::percentiles)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Gravity_Kernel, Portable, gravity::Path::Portable)
    ->Arg(1000)
    ->Apply(bench::percentiles)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Gravity_Kernel, Sse2, gravity::Path::Sse2)
    ->Arg(1000)
    ->Apply(bench::percentiles)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Gravity_Kernel, Avx, gravity::Path::Avx)
    ->Arg(1000)
    ->Apply(bench::percentiles)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrbitPrediction_100x99)->Apply(bench::percentiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolarFixedStep_1000)->Apply(bench::percentiles)->Unit(benchmark::kMillisecond);
