// The chunk mesher beside VTK's flying edges (sequential) on identical fields: one 11^3 chunk that
// crosses the planet's surface, the whole 27-chunk planet (fresh and after 10 and 100 craters), the
// 33^3 sphere and an 11^3 noise field. Ours includes vertex welding, normals and the vertex colours;
// flying edges makes points, triangles, normals and scalars. Triangle counts go beside the times, and
// the chunked meshes are checked watertight across their seams. Also chunk fill and the after-update
// re-mesh of 1, 4 and 27 marked chunks with their colliders, as the game runs it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/common/BenchSupport.h"

#ifdef WB_HAVE_VTK
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#endif

namespace {

using bench::Field;

// The planet's 31^3 samples gathered from its 27 chunks (neighbours share their seam samples).
// Both feed the peer meshers only, which a build without VTK leaves out.
[[maybe_unused]] Field planetField(const bench::Planet& p) {
    Field f{31, 31, 31, std::vector<float>(31u * 31u * 31u)};
    for (VoxelChunk* c : p.gen->chunks())
        for (int x = 0; x < bench::kN; ++x)
            for (int y = 0; y < bench::kN; ++y)
                for (int z = 0; z < bench::kN; ++z) {
                    const glm::ivec3 g = c->_coord * 10 + glm::ivec3(x, y, z);
                    f.values[(static_cast<std::size_t>(g.x) * 31 + g.y) * 31 + g.z] =
                        c->_density[bench::sampleIndex(x, y, z)];
                }
    return f;
}

[[maybe_unused]] Field chunkField(const VoxelChunk& c) {
    return Field{bench::kN, bench::kN, bench::kN, c._density};
}

// A field cut into our chunks (10 cubes each, seams shared), meshed by the real VoxelChunk code. Samples
// past the field's end repeat its last ones.
struct ChunkedField {
    std::vector<VoxelChunk*> chunks;
    glm::ivec3 count{0};

    ChunkedField(bench::Planet& planet, const Field& f) {
        count = glm::ivec3((f.nx + 8) / 10, (f.ny + 8) / 10, (f.nz + 8) / 10);
        for (int i = 0; i < count.x; ++i)
            for (int j = 0; j < count.y; ++j)
                for (int k = 0; k < count.z; ++k) {
                    auto& c = planet.scene.createObject("Field chunk").addComponent<VoxelChunk>();
                    c.Spawn(10, planet.gen);
                    c._coord = glm::ivec3(i, j, k);
                    c._chunkCentre = glm::vec3(c._coord * 10);
                    c._chunkPos = c._chunkCentre + glm::vec3(5.0f);
                    for (int x = 0; x < bench::kN; ++x)
                        for (int y = 0; y < bench::kN; ++y)
                            for (int z = 0; z < bench::kN; ++z)
                                c._density[bench::sampleIndex(x, y, z)] =
                                    f.at(std::min(10 * i + x, f.nx - 1), std::min(10 * j + y, f.ny - 1),
                                         std::min(10 * k + z, f.nz - 1));
                    std::fill(c._voxelAlive.begin(), c._voxelAlive.end(), std::uint8_t{1});
                    c._mass = 1.0f;
                    chunks.push_back(&c);
                }
    }
    void mesh() {
        for (VoxelChunk* c : chunks) {
            c->_chunkActive = true;
            c->CreateMeshData();
        }
    }
};

// Edges used by other than two triangles once the chunks' vertices are joined by position, leaving out
// edges on the outside of the field's box (where the surface may end) and collapsed triangles.
int openSeamEdges(const std::vector<VoxelChunk*>& chunks, const glm::vec3& boxLo, const glm::vec3& boxHi) {
    std::map<std::tuple<long, long, long>, int> ids;
    auto id = [&](const glm::vec3& v) {
        auto key = std::make_tuple(std::lround(v.x * 1024.0f), std::lround(v.y * 1024.0f),
                                   std::lround(v.z * 1024.0f));
        return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    std::map<int, glm::vec3> where;
    for (VoxelChunk* c : chunks)
        for (std::size_t t = 0; t + 2 < c->_triangles.size(); t += 3) {
            int v[3];
            for (int k = 0; k < 3; ++k) {
                const glm::vec3& p = c->_vertices[c->_triangles[t + k]];
                v[k] = id(p);
                where[v[k]] = p;
            }
            if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
            for (int k = 0; k < 3; ++k)
                ++edges[std::minmax(v[k], v[(k + 1) % 3])];
        }
    auto onBox = [&](const glm::vec3& p) {
        for (int a = 0; a < 3; ++a)
            if (std::fabs(p[a] - boxLo[a]) < 1e-3f || std::fabs(p[a] - boxHi[a]) < 1e-3f) return true;
        return false;
    };
    int open = 0;
    for (const auto& [e, n] : edges)
        if (n != 2 && !(onBox(where[e.first]) && onBox(where[e.second]))) ++open;
    return open;
}

// ---- Ours ----

void oursOnChunks(benchmark::State& state, std::vector<VoxelChunk*> chunks, const glm::vec3& lo,
                  const glm::vec3& hi) {
    for (auto _ : state)
        for (VoxelChunk* c : chunks) {
            c->_chunkActive = true;
            c->CreateMeshData();
            benchmark::DoNotOptimize(c->_triangles.data());
        }
    std::size_t tris = 0;
    for (VoxelChunk* c : chunks)
        tris += c->_triangles.size() / 3;
    state.counters["triangles"] = static_cast<double>(tris);
    state.counters["open_seam_edges"] = openSeamEdges(chunks, lo, hi);
}

void BM_Mesh_Ours_Chunk(benchmark::State& state) {
    bench::Planet planet(false);
    VoxelChunk& c = planet.surfaceChunk();
    oursOnChunks(state, {&c}, c._chunkCentre, c._chunkCentre + glm::vec3(10.0f));
}

void BM_Mesh_Ours_Planet(benchmark::State& state) {
    bench::Planet planet(false);
    if (state.range(0) > 0) planet.craters(static_cast<int>(state.range(0)));
    oursOnChunks(state, planet.gen->chunks(), glm::vec3(-15.0f), glm::vec3(15.0f));
}

void BM_Mesh_Ours_Sphere33(benchmark::State& state) {
    bench::Planet planet(false);
    ChunkedField f(planet, bench::sphereField());
    oursOnChunks(state, f.chunks, glm::vec3(0.0f), glm::vec3(32.0f));
}

void BM_Mesh_Ours_Noise11(benchmark::State& state) {
    bench::Planet planet(false);
    ChunkedField f(planet, bench::noiseField(bench::kN));
    oursOnChunks(state, f.chunks, glm::vec3(0.0f), glm::vec3(10.0f));
}

// ---- Flying edges ----

#ifdef WB_HAVE_VTK
}  // namespace
const char* useSequentialVtk();  // vtk_smp.cpp
namespace {

// Our fields run x slowest; VTK's images run x fastest, so the field is read with its axes reversed (a
// mirror image: the same triangles).
void flyingEdges(benchmark::State& state, Field f) {
    const char* backend = useSequentialVtk();
    vtkNew<vtkImageData> image;
    image->SetDimensions(f.nz, f.ny, f.nx);
    vtkNew<vtkFloatArray> scalars;
    scalars->SetArray(f.values.data(), static_cast<vtkIdType>(f.values.size()), 1);
    image->GetPointData()->SetScalars(scalars);
    vtkNew<vtkFlyingEdges3D> fe;
    fe->SetInputData(image);
    fe->SetValue(0, 0.5);
    fe->ComputeNormalsOn();
    for (auto _ : state) {
        fe->Modified();
        fe->Update();
        benchmark::DoNotOptimize(fe->GetOutput()->GetNumberOfPolys());
    }
    state.counters["triangles"] = static_cast<double>(fe->GetOutput()->GetNumberOfPolys());
    state.SetLabel(backend);
}

void BM_Mesh_VTK_Chunk(benchmark::State& state) {
    bench::Planet planet(false);
    flyingEdges(state, chunkField(planet.surfaceChunk()));
}
void BM_Mesh_VTK_Planet(benchmark::State& state) {
    bench::Planet planet(false);
    if (state.range(0) > 0) planet.craters(static_cast<int>(state.range(0)));
    flyingEdges(state, planetField(planet));
}
void BM_Mesh_VTK_Sphere33(benchmark::State& state) {
    flyingEdges(state, bench::sphereField());
}
void BM_Mesh_VTK_Noise11(benchmark::State& state) {
    flyingEdges(state, bench::noiseField(bench::kN));
}
#endif

// ---- Fill and re-mesh as the game runs them ----

// Fill and mesh of one surface chunk (PopulateChunk always meshes what it filled).
void BM_Chunks_FillAndMesh(benchmark::State& state) {
    bench::Planet planet(false);
    VoxelChunk& chunk = planet.surfaceChunk();
    const glm::vec3 centre = planet.gen->CentreFromCoord(chunk._coord);
    for (auto _ : state) {
        chunk.PopulateChunk(centre, 0);
        benchmark::DoNotOptimize(chunk._vertices.data());
    }
}

// The after-update pass with N chunks marked, colliders included (surface chunks first).
void BM_RemeshDirty(benchmark::State& state) {
    bench::Planet planet(true);
    std::vector<VoxelChunk*> chunks = planet.gen->chunks();
    std::stable_sort(chunks.begin(), chunks.end(), [](VoxelChunk* a, VoxelChunk* b) {
        return a->_triangles.size() > b->_triangles.size();
    });
    const int dirty = static_cast<int>(state.range(0));
    std::size_t tris = 0;
    for (int i = 0; i < dirty; ++i)
        tris += chunks[i]->_triangles.size() / 3;
    for (auto _ : state) {
        for (int i = 0; i < dirty; ++i) {
            chunks[i]->_chunkActive = true;
            chunks[i]->_updateChunk = true;
        }
        planet.remesh();
    }
    state.counters["triangles"] = static_cast<double>(tris);
}

}  // namespace

BENCHMARK(BM_Mesh_Ours_Chunk)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_Mesh_Ours_Planet)
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::percentiles);
BENCHMARK(BM_Mesh_Ours_Sphere33)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_Mesh_Ours_Noise11)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
#ifdef WB_HAVE_VTK
BENCHMARK(BM_Mesh_VTK_Chunk)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_Mesh_VTK_Planet)
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::percentiles);
BENCHMARK(BM_Mesh_VTK_Sphere33)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_Mesh_VTK_Noise11)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
#endif
BENCHMARK(BM_Chunks_FillAndMesh)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
BENCHMARK(BM_RemeshDirty)->Arg(1)->Arg(4)->Arg(27)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
