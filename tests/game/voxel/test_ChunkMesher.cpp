// The shared mesher on the gas giant's 31^3 grid (long rows take their cube configurations straight from
// the row bits, vertex indices run past 16 bits in the weld table) against a plain marching-cubes
// reference: every cube in order, each crossing interpolated where it is met and welded by slot, its normal
// the density's gradient there, triangles of zero area dropped. Same vertices, normals, indices and
// creating cubes, bit for bit, on random fields with iso values, a sphere, and a field with dead samples.
// Then Remesh, from a grid's last build and its changed samples, against March from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "game/voxel/ChunkMesher.h"
#include "game/voxel/LookupTables.h"

namespace {

constexpr int kN = 31;
using Mesher = ChunkMesher<kN>;

int index(const glm::ivec3& p) {
    return p.x * kN * kN + p.y * kN + p.z;
}

struct Plain {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> cubes;
};

// The density's gradient at a sample: central differences, one-sided on the grid's faces.
glm::vec3 gradientAt(const std::vector<float>& density, const glm::ivec3& p) {
    glm::vec3 g;
    for (int a = 0; a < 3; ++a) {
        glm::ivec3 up = p, down = p;
        up[a] += 1;
        down[a] -= 1;
        const auto at = [&](const glm::ivec3& q) { return density[static_cast<std::size_t>(index(q))]; };
        if (p[a] == 0) {
            g[a] = at(up) - at(p);
        } else if (p[a] == kN - 1) {
            g[a] = at(p) - at(down);
        } else {
            g[a] = (at(up) - at(down)) * 0.5f;
        }
    }
    return g;
}

glm::vec3 unitOrUp(const glm::vec3& g) {
    const float length = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
    if (!(length > 1e-20f) || !(length < 3.0e38f)) return glm::vec3(0.0f, 1.0f, 0.0f);
    const float inverse = 1.0f / length;
    return glm::vec3(g.x * inverse, g.y * inverse, g.z * inverse);
}

Plain plainMesh(const std::vector<float>& density, const std::vector<std::uint8_t>& alive,
                const glm::vec3& offset) {
    Plain out;
    std::map<int, std::uint32_t> weld;
    const int count = kN * kN * kN;
    for (int x = 0; x < kN - 1; ++x)
        for (int y = 0; y < kN - 1; ++y)
            for (int z = 0; z < kN - 1; ++z) {
                const glm::ivec3 position(x, y, z);
                if (!alive[static_cast<std::size_t>(index(position))]) continue;
                float cube[8];
                int configuration = 0;
                for (int i = 0; i < 8; ++i) {
                    cube[i] =
                        density[static_cast<std::size_t>(index(position + LookupTables::CornerTable[i]))];
                    if (cube[i] > 0.5f) configuration |= 1 << i;
                }
                std::vector<std::uint32_t> corners;
                for (int edge : LookupTables::TriangleTable[configuration]) {
                    const int a = LookupTables::EdgeIndexes[edge][0], b = LookupTables::EdgeIndexes[edge][1];
                    const glm::ivec3 ca = position + LookupTables::CornerTable[a];
                    const glm::ivec3 cb = position + LookupTables::CornerTable[b];
                    const glm::vec3 p(ca), q(cb);
                    const float t = cube[a] == cube[b] ? 0.5f : (0.5f - cube[a]) / (cube[b] - cube[a]);
                    const glm::vec3 vertex = p + (q - p) * t + offset;
                    int slot;
                    glm::vec3 gradient;
                    if (vertex == p + offset) {
                        slot = 3 * count + index(ca);
                        gradient = gradientAt(density, ca);
                    } else if (vertex == q + offset) {
                        slot = 3 * count + index(cb);
                        gradient = gradientAt(density, cb);
                    } else {
                        slot = 3 * index(ca) + (cb.x != ca.x ? 0 : (cb.y != ca.y ? 1 : 2));
                        const glm::vec3 ga = gradientAt(density, ca), gb = gradientAt(density, cb);
                        gradient = ga + (gb - ga) * t;
                    }
                    auto found = weld.find(slot);
                    if (found == weld.end()) {
                        found = weld.emplace(slot, static_cast<std::uint32_t>(out.vertices.size())).first;
                        out.vertices.push_back(vertex);
                        out.normals.push_back(unitOrUp(gradient));
                        out.cubes.push_back(static_cast<std::uint32_t>(index(position)));
                    }
                    corners.push_back(found->second);
                }
                for (std::size_t k = 0; k + 2 < corners.size(); k += 3) {
                    const std::uint32_t a = corners[k], b = corners[k + 1], d = corners[k + 2];
                    if (a == b || b == d || a == d) continue;  // collapsed by welding
                    const glm::vec3 u = out.vertices[b] - out.vertices[a],
                                    w = out.vertices[d] - out.vertices[a];
                    if (glm::cross(u, w) == glm::vec3(0.0f)) continue;  // in a line
                    out.indices.insert(out.indices.end(), {a, b, d});
                }
            }
    return out;
}

void expectSame(Mesher& mesher, const std::vector<float>& density, const std::vector<std::uint8_t>& alive,
                const glm::vec3& offset, const char* what) {
    mesher.March(density.data(), alive.data(), offset, 0.5f);
    const Plain plain = plainMesh(density, alive, offset);
    ASSERT_EQ(mesher.vertexCount(), static_cast<int>(plain.vertices.size())) << what;
    ASSERT_EQ(mesher.indexCount(), static_cast<int>(plain.indices.size())) << what;
    for (int v = 0; v < mesher.vertexCount(); ++v) {
        ASSERT_EQ(mesher.vertices()[v], plain.vertices[static_cast<std::size_t>(v)])
            << what << " vertex " << v;
        ASSERT_EQ(mesher.vertexCubes()[v], plain.cubes[static_cast<std::size_t>(v)])
            << what << " vertex " << v;
        ASSERT_EQ(mesher.normals()[v], plain.normals[static_cast<std::size_t>(v)]) << what << " normal " << v;
    }
    for (int i = 0; i < mesher.indexCount(); ++i)
        ASSERT_EQ(mesher.indices()[i], plain.indices[static_cast<std::size_t>(i)]) << what << " index " << i;
}

TEST(ChunkMesherTest, TheGasGiantGridMatchesThePlainReference) {
    Mesher mesher;
    const std::size_t count = static_cast<std::size_t>(kN) * kN * kN;
    std::vector<std::uint8_t> alive(count, 1);
    wb::Random::seed(5);

    // Random values, a tenth of them exactly on the iso level.
    std::vector<float> noise(count);
    for (float& v : noise)
        v = wb::Random::range(0, 10) == 0 ? 0.5f : wb::Random::range(0.0f, 1.0f);
    expectSame(mesher, noise, alive, glm::vec3(-15.0f), "noise");

    // A checkerboard crosses every grid edge: more vertices than 16-bit indices hold.
    std::vector<float> checker(count);
    for (int x = 0; x < kN; ++x)
        for (int y = 0; y < kN; ++y)
            for (int z = 0; z < kN; ++z)
                checker[static_cast<std::size_t>(index({x, y, z}))] =
                    (x + y + z) % 2 ? wb::Random::range(0.0f, 0.45f) : wb::Random::range(0.55f, 1.0f);
    expectSame(mesher, checker, alive, glm::vec3(-15.0f), "checkerboard");
    EXPECT_GT(mesher.vertexCount(), 65536);

    // The gas giant's own sphere, then with a third of the samples dead.
    std::vector<float> sphere(count);
    for (int x = 0; x < kN; ++x)
        for (int y = 0; y < kN; ++y)
            for (int z = 0; z < kN; ++z)
                sphere[static_cast<std::size_t>(index({x, y, z}))] =
                    glm::length(glm::vec3(x - 15, y - 15, z - 15)) - 14.5f;
    expectSame(mesher, sphere, alive, glm::vec3(-15.0f), "sphere");
    for (std::size_t i = 0; i < count; i += 3)
        alive[i] = 0;
    expectSame(mesher, sphere, alive, glm::vec3(0.25f, -3.0f, 7.5f), "sphere with dead samples");

    // A build after a larger one leaves nothing of it behind.
    std::vector<float> air(count, 1.0f);
    mesher.March(air.data(), alive.data(), glm::vec3(0.0f), 0.5f);
    EXPECT_EQ(mesher.vertexCount(), 0);
    EXPECT_EQ(mesher.indexCount(), 0);
    expectSame(mesher, noise, alive, glm::vec3(1.0f), "noise again");
}

}  // namespace

namespace {

// The owner's side of a Remesh: the record and the build copied out of the mesher, as a body keeps them.
template <int M>
struct Owner {
    typename ChunkMesher<M>::Record record;
    std::vector<glm::vec3> vertices, normals;
    std::vector<std::uint32_t> indices;
    bool overwritten = false;  // the new build goes over the kept one, its shared leading part left as is
    void keep(const ChunkMesher<M>& mesher) {
        auto tail = [](auto& to, const auto* from, int kept, int count) {
            to.resize(static_cast<std::size_t>(count));
            std::copy(from + kept, from + count, to.begin() + kept);
        };
        tail(vertices, mesher.vertices(), mesher.keptVertices(), mesher.vertexCount());
        tail(normals, mesher.normals(), mesher.keptVertices(), mesher.vertexCount());
        tail(indices, mesher.indices(), mesher.keptIndices(), mesher.indexCount());
    }
    typename ChunkMesher<M>::Previous previous() const {
        return {vertices.data(),
                normals.data(),
                indices.data(),
                static_cast<int>(vertices.size()),
                static_cast<int>(indices.size()),
                overwritten};
    }
};

// The owner's copy of the build against a mesher's fresh March.
template <int M>
void expectSameBuild(const Owner<M>& a, const ChunkMesher<M>& b, const std::string& what) {
    ASSERT_EQ(a.vertices.size(), static_cast<std::size_t>(b.vertexCount())) << what;
    ASSERT_EQ(a.indices.size(), static_cast<std::size_t>(b.indexCount())) << what;
    for (int v = 0; v < b.vertexCount(); ++v) {
        ASSERT_EQ(a.vertices[static_cast<std::size_t>(v)], b.vertices()[v]) << what << " vertex " << v;
        ASSERT_EQ(a.normals[static_cast<std::size_t>(v)], b.normals()[v]) << what << " normal " << v;
    }
    for (int i = 0; i < b.indexCount(); ++i)
        ASSERT_EQ(a.indices[static_cast<std::size_t>(i)], b.indices()[i]) << what << " index " << i;
}

template <int M>
void expectSameBuild(const ChunkMesher<M>& a, const ChunkMesher<M>& b, const std::string& what) {
    ASSERT_EQ(a.vertexCount(), b.vertexCount()) << what;
    ASSERT_EQ(a.indexCount(), b.indexCount()) << what;
    for (int v = 0; v < a.vertexCount(); ++v) {
        ASSERT_EQ(a.vertices()[v], b.vertices()[v]) << what << " vertex " << v;
        ASSERT_EQ(a.normals()[v], b.normals()[v]) << what << " normal " << v;
    }
    for (int i = 0; i < a.indexCount(); ++i)
        ASSERT_EQ(a.indices()[i], b.indices()[i]) << what << " index " << i;
}

// A ball of solid, carved again and again (balls, single samples nudged across the iso level or onto it,
// samples landing a crossing exactly on a corner, samples killed and revived), each build made both ways:
// Remesh from the last build and the changed samples, and March from scratch.
template <int M>
void carveAndCompare(unsigned seed, int edits, bool overwritten) {
    constexpr int kCount = M * M * M;
    auto at = [](int x, int y, int z) { return x * M * M + y * M + z; };
    std::vector<float> density(kCount);
    std::vector<std::uint8_t> alive(kCount, 1);
    const float centre = (M - 1) * 0.5f, radius = centre - 0.5f;
    for (int x = 0; x < M; ++x)
        for (int y = 0; y < M; ++y)
            for (int z = 0; z < M; ++z)
                density[static_cast<std::size_t>(at(x, y, z))] =
                    glm::length(glm::vec3(x, y, z) - glm::vec3(centre)) - radius + 0.5f;
    const glm::vec3 offset(-centre);
    ChunkMesher<M> incremental, scratch;
    Owner<M> owner;
    owner.overwritten = overwritten;
    incremental.Remesh(density.data(), alive.data(), offset, 0.5f, nullptr, nullptr, owner.record);
    scratch.March(density.data(), alive.data(), offset, 0.5f);
    expectSameBuild(incremental, scratch, "first build");
    owner.keep(incremental);

    wb::Random::seed(seed);
    int copied = 0, kept = 0;
    for (int edit = 0; edit < edits; ++edit) {
        std::vector<std::uint32_t> changed(M * M, 0u);
        auto set = [&](int x, int y, int z, float value) {
            float& d = density[static_cast<std::size_t>(at(x, y, z))];
            if (d != value) changed[static_cast<std::size_t>(x * M + y)] |= 1u << z;
            d = value;
        };
        const int kind = edit % 4;
        const int x = wb::Random::range(0, M), y = wb::Random::range(0, M), z = wb::Random::range(0, M);
        if (kind == 0) {  // a crater
            const float r = wb::Random::range(1.0f, 3.0f);
            for (int i = 0; i < M; ++i)
                for (int j = 0; j < M; ++j)
                    for (int k = 0; k < M; ++k) {
                        const float d = glm::length(glm::vec3(i - x, j - y, k - z));
                        if (d < r) {
                            const float before = density[static_cast<std::size_t>(at(i, j, k))];
                            set(i, j, k, before + (1.0f - before) * std::min(1.0f, (1.0f - d / r) * 2.0f));
                        }
                    }
        } else if (kind == 1) {  // one sample across, or onto, the iso level
            set(x, y, z, wb::Random::range(0, 3) == 0 ? 0.5f : wb::Random::range(0.0f, 1.0f));
        } else if (kind == 2) {  // a solid sample: its neighbours' crossings land on it or on them
            set(x, y, z, wb::Random::range(0, 2) == 0 ? 0.5f : 0.25f);
            if (x + 1 < M) set(x + 1, y, z, 0.75f);
        } else {  // a sample killed or revived
            alive[static_cast<std::size_t>(at(x, y, z))] ^= 1u;
            changed[static_cast<std::size_t>(x * M + y)] |= 1u << z;
        }
        const auto previous = owner.previous();
        incremental.Remesh(density.data(), alive.data(), offset, 0.5f, changed.data(), &previous,
                           owner.record);
        scratch.March(density.data(), alive.data(), offset, 0.5f);
        const std::string what = "edit " + std::to_string(edit);
        if (overwritten) {
            owner.keep(incremental);
            expectSameBuild(owner, scratch, what);
        } else {
            EXPECT_EQ(incremental.keptVertices() + incremental.keptIndices(), 0) << what;
            expectSameBuild(incremental, scratch, what);
            owner.keep(incremental);
        }
        copied += incremental.copiedCubes();
        kept += incremental.keptVertices();
    }
    EXPECT_GT(copied, 0) << "no build reused its predecessor";
    if (overwritten) {
        EXPECT_GT(kept, 0) << "no build kept its predecessor's leading part in place";
    }
}

}  // namespace

TEST(ChunkMesherTest, RemeshingFromTheLastBuildMatchesMarchingAfresh) {
    for (const bool overwritten : {false, true}) {
        SCOPED_TRACE(overwritten ? "over the last build" : "into the mesher");
        carveAndCompare<11>(7, 120, overwritten);
        carveAndCompare<31>(8, 24, overwritten);  // vertex indices past 16 bits, long rows
    }
}

TEST(ChunkMesherTest, RemeshWithoutAMatchingRecordMarchesEverything) {
    std::vector<float> density(11 * 11 * 11);
    for (std::size_t i = 0; i < density.size(); ++i)
        density[i] = static_cast<float>((i * 7919u) % 100u) / 100.0f;
    const std::vector<std::uint8_t> alive(density.size(), 1);
    ChunkMesher<11> incremental, scratch;
    Owner<11> owner;
    incremental.Remesh(density.data(), alive.data(), glm::vec3(0.0f), 0.5f, nullptr, nullptr, owner.record);
    owner.keep(incremental);
    ASSERT_TRUE(owner.record.valid);
    // The kept build lost its last triangle (the owner changed it): the record no longer describes it.
    owner.indices.resize(owner.indices.size() - 3);
    const std::vector<std::uint32_t> nothingChanged(11 * 11, 0u);
    const auto previous = owner.previous();
    incremental.Remesh(density.data(), alive.data(), glm::vec3(0.0f), 0.5f, nothingChanged.data(), &previous,
                       owner.record);
    scratch.March(density.data(), alive.data(), glm::vec3(0.0f), 0.5f);
    expectSameBuild(incremental, scratch, "mismatched record");
    EXPECT_EQ(incremental.copiedCubes(), 0);
    // With the record and build matching again, an unchanged grid is copied whole.
    owner.keep(incremental);
    const auto matching = owner.previous();
    incremental.Remesh(density.data(), alive.data(), glm::vec3(0.0f), 0.5f, nothingChanged.data(), &matching,
                       owner.record);
    expectSameBuild(incremental, scratch, "unchanged grid");
    EXPECT_EQ(incremental.copiedCubes(), static_cast<int>(owner.record.cubes.size()));
}
