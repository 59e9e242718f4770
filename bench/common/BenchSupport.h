// What the planet benchmarks share: the high-percentile statistics added to every case, the default
// planet built by the real world generator (with or without its colliders), the fields the mesher is
// compared on, and seeded craters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/planet/PlanetObject.h"
#include "game/scenes/PhysicsLinks.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/voxel/WorldGenerator.h"

namespace bench {

/// The q-quantile (0..1) of the repetitions' values, nearest rank.
inline double quantile(const std::vector<double>& v, double q) {
    if (v.empty()) return 0.0;
    std::vector<double> s(v);
    std::sort(s.begin(), s.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(s.size())));
    return s[std::min(s.size() - 1, rank > 0 ? rank - 1 : 0)];
}

/// Adds the minimum, p90 and p99 over the repetitions to a case (run with --benchmark_repetitions=N).
inline void percentiles(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return quantile(v, 0.0); });
    b->ComputeStatistics("p90", [](const std::vector<double>& v) { return quantile(v, 0.90); });
    b->ComputeStatistics("p99", [](const std::vector<double>& v) { return quantile(v, 0.99); });
}

/// Samples per axis of a chunk, and the index of a sample as the chunk stores it.
constexpr int kN = VoxelChunk::kSamples;
inline int sampleIndex(int x, int y, int z) {
    return x * kN * kN + y * kN + z;
}

/// A dense scalar field of nx * ny * nz samples, x slowest (as chunks store theirs).
struct Field {
    int nx = 0, ny = 0, nz = 0;
    std::vector<float> values;
    float at(int x, int y, int z) const { return values[(static_cast<std::size_t>(x) * ny + y) * nz + z]; }
};

/// The 33 x 33 x 33 sphere: density r - 14.5 about the middle sample (surface at r = 15, on lattice
/// points along the axes).
inline Field sphereField(int n = 33) {
    Field f{n, n, n, {}};
    const float c = static_cast<float>(n - 1) / 2.0f;
    f.values.resize(static_cast<std::size_t>(n) * n * n);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            for (int z = 0; z < n; ++z)
                f.values[(static_cast<std::size_t>(x) * n + y) * n + z] =
                    glm::length(glm::vec3(x, y, z) - glm::vec3(c)) - 14.5f;
    return f;
}

/// High-frequency noise around the iso level from a fixed seed: about every other cube is cut, the
/// mesher's worst case.
inline Field noiseField(int n, std::uint32_t seed = 7) {
    Field f{n, n, n, {}};
    f.values.resize(static_cast<std::size_t>(n) * n * n);
    std::uint32_t s = seed;
    for (float& v : f.values) {
        s = s * 1664525u + 1013904223u;
        v = 0.5f + (static_cast<float>(s >> 8) / 16777216.0f - 0.5f);
    }
    return f;
}

/// The default planet (the catalogue's sphere on its 3 x 3 x 3 grid of chunks) made by the real world
/// generator in a scene of its own; with colliders, every chunk carries its trigger box and mesh collider
/// in the scene's physics world as in the game.
struct Planet {
    wb::LogCapture quiet;
    wb::Scene scene{"planet-bench"};
    WorldGenerator* gen = nullptr;

    explicit Planet(bool colliders) {
        VoxelLink::reset();
        if (colliders)
            installPhysicsLinks();
        else
            VoxelChunk::makeColliders = nullptr;
        gen = &scene.createObject("World Generator").addComponent<WorldGenerator>();
        gen->ApplyPlanetLayouts();
        PlanetObject p;
        p.voxelMaterial = "Bench";
        p.coreTemps = {{1.0f, 8.0f}};
        gen->CreatePlanet(p);
        world().flush();
    }
    ~Planet() {
        WorldGenerator::_voxelChunks.clear();
        VoxelChunk::makeColliders = nullptr;
    }
    wb::PhysicsWorld& world() { return scene.system<wb::PhysicsWorld>(); }

    /// The chunk at grid coordinate c.
    VoxelChunk& chunk(const glm::ivec3& c) const {
        for (VoxelChunk* k : gen->chunks())
            if (k->_coord == c) return *k;
        return *gen->chunks().front();
    }
    /// A chunk the surface passes through.
    VoxelChunk& surfaceChunk() const { return chunk({2, 1, 1}); }

    /// Refills every chunk (undoing damage) without re-meshing twice.
    void refill() { gen->UpdateAllChunks(); }

    /// Digs a crater of the given radius at a point of the surface, as a weapon's hit does: every chunk
    /// whose box the brush reaches is damaged, then the after-update pass re-meshes them.
    int crater(const glm::vec3& at, float radius, float amplitude = 1.0f) {
        int touched = 0;
        for (VoxelChunk* c : gen->chunks()) {
            const glm::vec3 lo = c->_chunkCentre - glm::vec3(radius + 1.0f);
            const glm::vec3 hi = c->_chunkCentre + glm::vec3(10.0f + radius + 1.0f);
            if (glm::any(glm::lessThan(at, lo)) || glm::any(glm::greaterThan(at, hi))) continue;
            c->RemoveTerrainDensity(at, radius, amplitude, false, true);
            ++touched;
        }
        return touched;
    }
    /// The after-update pass: re-meshes every marked chunk.
    void remesh() {
        WorldGenerator::WorldGeneratorUpdate = true;
        gen->lateUpdate();
        world().flush();
    }

    /// K craters at seeded random points of the surface (radius 2..4), re-meshed.
    void craters(int k, unsigned seed = 11) {
        wb::Random::seed(seed);
        for (int i = 0; i < k; ++i) {
            const glm::vec3 dir = glm::normalize(wb::Random::onUnitSphere());
            crater(dir * 14.5f, 2.0f + 2.0f * wb::Random::value());
        }
        remesh();
    }

    /// Triangles of the whole planet.
    std::size_t triangles() const {
        std::size_t n = 0;
        for (VoxelChunk* c : gen->chunks())
            n += c->_triangles.size() / 3;
        return n;
    }
};

}  // namespace bench
