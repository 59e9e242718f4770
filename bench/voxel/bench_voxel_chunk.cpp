// Chunk fill and mesh, and the after-update re-mesh pass with 1, 4 and 27 marked chunks, on the default
// sphere's 3 x 3 x 3 grid. A phone at 60 fps leaves well under a millisecond for one chunk.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/planet/PlanetObject.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/voxel/WorldGenerator.h"

namespace {

struct Planet {
    wb::LogCapture quiet;
    wb::Scene scene{"voxel-bench"};
    WorldGenerator* gen = nullptr;

    Planet() {
        VoxelLink::reset();
        gen = &scene.createObject("World Generator").addComponent<WorldGenerator>();
        gen->ApplyPlanetLayouts();
        PlanetObject p;
        p.voxelMaterial = "Bench";
        p.coreTemps = {{1.0f, 8.0f}};
        gen->CreatePlanet(p);
    }
    ~Planet() { WorldGenerator::_voxelChunks.clear(); }

    // A chunk the sphere's surface passes through.
    VoxelChunk& surfaceChunk() const {
        for (VoxelChunk* c : gen->chunks())
            if (c->_coord == glm::ivec3(2, 1, 1)) return *c;
        return *gen->chunks().front();
    }
};

void BM_ChunkFillAndMesh(benchmark::State& state) {
    Planet planet;
    VoxelChunk& chunk = planet.surfaceChunk();
    const glm::vec3 centre = planet.gen->CentreFromCoord(chunk._coord);
    for (auto _ : state) {
        chunk.PopulateChunk(centre, 0);
        benchmark::DoNotOptimize(chunk._vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(chunk._vertices.size());
}
BENCHMARK(BM_ChunkFillAndMesh)->Unit(benchmark::kMicrosecond);

void BM_ChunkMesh(benchmark::State& state) {
    Planet planet;
    VoxelChunk& chunk = planet.surfaceChunk();
    for (auto _ : state) {
        chunk._chunkActive = true;
        chunk.CreateMeshData();
        benchmark::DoNotOptimize(chunk._triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(chunk._triangles.size() / 3);
}
BENCHMARK(BM_ChunkMesh)->Unit(benchmark::kMicrosecond);

// Marks the first N chunks with a small dig each, then runs the after-update pass.
void BM_RemeshDirtyChunks(benchmark::State& state) {
    Planet planet;
    const int dirty = static_cast<int>(state.range(0));
    std::vector<VoxelChunk*> chunks = planet.gen->chunks();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < dirty; ++i) {
            chunks[i]->_chunkActive = true;
            chunks[i]->_updateChunk = true;
        }
        WorldGenerator::WorldGeneratorUpdate = true;
        state.ResumeTiming();
        planet.gen->lateUpdate();
    }
}
BENCHMARK(BM_RemeshDirtyChunks)->Arg(1)->Arg(4)->Arg(27)->Unit(benchmark::kMicrosecond);

void BM_DigSphere(benchmark::State& state) {
    Planet planet;
    VoxelChunk& chunk = planet.surfaceChunk();
    for (auto _ : state) {
        benchmark::DoNotOptimize(chunk.RemoveTerrainDensity({14.0f, 0.0f, 0.0f}, 3.0f, 0.0f, false, true));
    }
}
BENCHMARK(BM_DigSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
