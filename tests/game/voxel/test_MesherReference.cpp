// The chunk mesher against a straightforward marching-cubes reference: every cube visited in order, the
// eight corners copied, each crossing interpolated where it is met and welded by slot, the temperature read
// per new vertex, the normal taken from the density's gradient there, triangles with a repeated index
// dropped. Both must give the same vertices, triangles, temperatures, colours and normals, bit for bit, on
// random fields (values exactly on the iso level included), on uniform and nearly uniform fields, on all six
// planet shapes, at awkward chunk positions, and with glow slots painted.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "game/voxel/LookupTables.h"
#include "tests/game/voxel/VoxelTestSupport.h"

namespace {

// kN samples along an axis bound kN - 1 cubes, so loops over samples run to kN and loops over
// cubes stop one earlier.
constexpr int kN = VoxelChunk::kSamples;
constexpr int kCount = VoxelChunk::kSampleCount;

// z runs fastest and x slowest, so i / (kN * kN) gives x back; the plane fields further down rely
// on that.
int sampleIndex(int x, int y, int z) {
    return x * kN * kN + y * kN + z;
}

int sampleIndex(const glm::ivec3& p) {
    return sampleIndex(p.x, p.y, p.z);
}

// Vertices, temperatures and normals run in parallel, one entry per welded vertex in the order the
// cubes first meet it, and triangles index into them. That order is part of what is compared.
struct ReferenceMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> triangles;
    std::vector<float> temperatures;
    std::vector<glm::vec3> normals;
};

// The density's gradient at a sample: central differences, one-sided on the chunk's faces.
glm::vec3 gradientAt(const VoxelChunk& c, const glm::ivec3& p) {
    glm::vec3 g;
    for (int a = 0; a < 3; ++a) {
        glm::ivec3 up = p, down = p;
        up[a] += 1;
        down[a] -= 1;
        // On a face only one neighbour lies inside the chunk, so the difference spans one sample
        // and is not halved. Densities 0, 1, 4 from the low face give 1 at the first sample and (4
        // - 0) * 0.5 = 2 at the second.
        if (p[a] == 0) {
            g[a] = c._density[sampleIndex(up)] - c._density[sampleIndex(p)];
        } else if (p[a] == kN - 1) {
            g[a] = c._density[sampleIndex(p)] - c._density[sampleIndex(down)];
        } else {
            g[a] = (c._density[sampleIndex(up)] - c._density[sampleIndex(down)]) * 0.5f;
        }
    }
    return g;
}

glm::vec3 unitOrUp(const glm::vec3& g) {
    const float length = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
    // Written as negated comparisons so that a NaN length also ends here. A flat field has a zero
    // gradient and gets the up vector instead of a division by zero.
    if (!(length > 1e-20f) || !(length < 3.0e38f)) return glm::vec3(0.0f, 1.0f, 0.0f);
    // One reciprocal and three products, not three divisions: the two can round differently, and
    // the normals are compared bit for bit.
    const float inverse = 1.0f / length;
    return glm::vec3(g.x * inverse, g.y * inverse, g.z * inverse);
}

// The plain algorithm, written for clarity rather than speed.
ReferenceMesh referenceMesh(const VoxelChunk& c, const WorldGenerator* gen) {
    ReferenceMesh out;
    std::map<int, std::uint32_t> weld;
    // trunc drops the fraction towards zero, so a centre of -15.3 counts as -15, where floor would
    // give -16. The offset turns a cube's position in the chunk into the key for TemperatureAt.
    const glm::ivec3 keyOffset = glm::ivec3(static_cast<int>(std::trunc(c._chunkCentre.x)),
                                            static_cast<int>(std::trunc(c._chunkCentre.y)),
                                            static_cast<int>(std::trunc(c._chunkCentre.z))) -
                                 c._coord;
    for (int x = 0; x < kN - 1; ++x)
        for (int y = 0; y < kN - 1; ++y)
            for (int z = 0; z < kN - 1; ++z) {
                const glm::ivec3 position(x, y, z);
                // The flag of the cube's lowest corner alone decides whether the cube is meshed. A
                // dead sample's density is still read as a corner of neighbouring cubes and by the
                // gradients.
                if (!c._voxelAlive[sampleIndex(position)]) continue;
                float cube[8];
                int configuration = 0;
                for (int i = 0; i < 8; ++i) {
                    cube[i] = c._density[sampleIndex(position + LookupTables::CornerTable[i])];
                    // Strictly greater, so a sample exactly at 0.5 falls on the side of the lower
                    // values. A uniform field of 0.5 therefore gives configuration 0 and no
                    // triangles.
                    if (cube[i] > 0.5f) configuration |= 1 << i;
                }
                std::vector<std::uint32_t> corners;
                for (int edge : LookupTables::TriangleTable[configuration]) {
                    const int a = LookupTables::EdgeIndexes[edge][0];
                    const int b = LookupTables::EdgeIndexes[edge][1];
                    const glm::ivec3 ca = position + LookupTables::CornerTable[a];
                    const glm::ivec3 cb = position + LookupTables::CornerTable[b];
                    const glm::vec3 p(ca);
                    const glm::vec3 q(cb);
                    // The fraction of the way from corner a to corner b at which the density
                    // reaches the surface level: with a level of 0.5, corners of 0 and 2 give t =
                    // 0.25.
                    const float t = cube[a] == cube[b] ? c._terrainSurface
                                                       : (c._terrainSurface - cube[a]) / (cube[b] - cube[a]);
                    const glm::vec3 vertex = p + (q - p) * t + c._chunkCentre;
                    int slot;
                    glm::vec3 gradient;
                    // The comparison is made after the centre is added, because that sum can round
                    // a nearby point onto the corner. Around 1.0e6 floats are 0.0625 apart, so a
                    // crossing 0.01 from a corner lands on it. Each edge whose crossing lands
                    // there then shares one vertex.
                    if (vertex == p + c._chunkCentre) {
                        slot = 3 * kCount + sampleIndex(ca);
                        gradient = gradientAt(c, ca);
                    } else if (vertex == q + c._chunkCentre) {
                        slot = 3 * kCount + sampleIndex(cb);
                        gradient = gradientAt(c, cb);
                    } else {
                        // An edge differs along one axis only and starts at its lower corner, so
                        // the cubes around it work out the same slot. Sample 5 along z gives 3 * 5
                        // + 2 = 17; corner slots start at 3 * kCount, past the last edge slot.
                        const int axis = cb.x != ca.x ? 0 : (cb.y != ca.y ? 1 : 2);
                        slot = 3 * sampleIndex(ca) + axis;
                        const glm::vec3 ga = gradientAt(c, ca), gb = gradientAt(c, cb);
                        gradient = ga + (gb - ga) * t;
                    }
                    auto found = weld.find(slot);
                    // The first cube to reach a slot settles the vertex, including its
                    // temperature, which is read at that cube's position. Later cubes reuse it, so
                    // a different visiting order could change the temperatures.
                    if (found == weld.end()) {
                        const float blue = gen ? gen->TemperatureAt(position + keyOffset) : 0.0f;
                        found = weld.emplace(slot, static_cast<std::uint32_t>(out.vertices.size())).first;
                        out.vertices.push_back(vertex);
                        out.temperatures.push_back(blue);
                        out.normals.push_back(unitOrUp(gradient));
                    }
                    corners.push_back(found->second);
                }
                // The vertices are stored by now, so a triangle dropped here can leave a vertex
                // that no triangle uses. The vertex counts compared later include it.
                for (std::size_t k = 0; k + 2 < corners.size(); k += 3) {
                    const std::uint32_t a = corners[k], b = corners[k + 1], d = corners[k + 2];
                    if (a == b || b == d || a == d) continue;  // collapsed by welding
                    const glm::vec3 u = out.vertices[b] - out.vertices[a],
                                    w = out.vertices[d] - out.vertices[a];
                    if (glm::cross(u, w) == glm::vec3(0.0f)) continue;  // in a line
                    out.triangles.insert(out.triangles.end(), {a, b, d});
                }
            }
    return out;
}

// The reference colours: temperature in blue, glow from the live slots in red (capped at 3).
std::vector<glm::vec4> referenceColours(const VoxelChunk& c, const ReferenceMesh& m) {
    std::vector<glm::vec4> colours;
    for (std::size_t v = 0; v < m.vertices.size(); ++v) {
        const float blue = m.temperatures[v];
        glm::vec4 colour(0.0f, 0.0f, blue, 1.0f);
        // Glow is added only to vertices with a positive temperature; the others keep zero red
        // however close an impact is.
        if (blue > 0.0f) {
            for (int i = 0; i < VoxelChunk::kImpactSlots; ++i) {
                // The distance must be above zero because the falloff divides by it.
                if (!(c._impactAmount[i] >= 0.0f && c._impactDistance[i] > 0.0f)) continue;
                const float distance = glm::distance(m.vertices[v], c._impactPos[i]);
                // The glow falls off linearly to nothing at the slot's distance: an amount of 3
                // with a distance of 4 adds 3 * (1 - 1 / 4) = 2.25 to a vertex one unit away.
                if (distance < c._impactDistance[i])
                    colour += glm::vec4(c._impactAmount[i] * (1.0f - distance / c._impactDistance[i]), 0.0f,
                                        0.0f, 1.0f);
            }
            if (colour.r > 3.0f) colour = glm::vec4(3.0f, colour.g, colour.b, 1.0f);
        }
        colours.push_back(colour);
    }
    return colours;
}

// Stricter than comparing floats: 0.0 and -0.0 count as different, while NaNs with the same bits
// count as equal. The empty check keeps memcmp from being handed a null pointer.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Meshes the chunk as it stands and checks every output against the reference.
void expectSameAsReference(VoxelChunk& c, const WorldGenerator* gen, const std::string& what) {
    c._chunkActive = true;
    c.CreateMeshData();
    const ReferenceMesh ref = referenceMesh(c, gen);
    // A failed ASSERT returns from this helper only, so the calling test goes on to its next
    // field. The text in `what` tells which one failed.
    ASSERT_EQ(c._vertices.size(), ref.vertices.size()) << what;
    ASSERT_EQ(c._triangles.size(), ref.triangles.size()) << what;
    EXPECT_TRUE(sameBits(c._vertices, ref.vertices)) << what;
    EXPECT_EQ(c._triangles, ref.triangles) << what;
    EXPECT_TRUE(sameBits(c.vertexTemperatures(), ref.temperatures)) << what;
    EXPECT_EQ(c._vertsCount, static_cast<int>(ref.vertices.size())) << what;
    const std::vector<glm::vec4> colours = referenceColours(c, ref);
    EXPECT_TRUE(sameBits(c._vertColour, colours)) << what;
    ASSERT_NE(c._mesh, nullptr);
    EXPECT_TRUE(sameBits(c._mesh->vertices(), ref.vertices)) << what;
    EXPECT_EQ(c._mesh->triangles(0), ref.triangles) << what;
    EXPECT_TRUE(sameBits(c._mesh->colors(), colours)) << what;
    EXPECT_TRUE(sameBits(c._mesh->normals(), ref.normals)) << what;
    EXPECT_TRUE(sameBits(c._normals, ref.normals)) << what;
    // Nothing of zero area is left, and the normals face the way the triangles do (out of the solid).
    int facing = 0;
    for (std::size_t t = 0; t + 2 < c._triangles.size(); t += 3) {
        const glm::vec3 &a = c._vertices[c._triangles[t]], &b = c._vertices[c._triangles[t + 1]],
                        &d = c._vertices[c._triangles[t + 2]];
        const glm::vec3 face = glm::cross(b - a, d - a);
        // Coordinates that overflow have no usable face direction, so such triangles are left out
        // of both checks below.
        if (!std::isfinite(face.x + face.y + face.z)) continue;
        EXPECT_NE(glm::length(face), 0.0f) << what << " triangle " << t / 3;
        // The three vertex normals are summed and each triangle casts one vote. A single triangle
        // of a noisy field may disagree with its gradients, so only the balance is tested, and an
        // empty mesh passes with 0.
        const glm::vec3 n =
            c._normals[c._triangles[t]] + c._normals[c._triangles[t + 1]] + c._normals[c._triangles[t + 2]];
        facing += glm::dot(face, n) > 0.0f ? 1 : -1;
    }
    EXPECT_GE(facing, 0) << what;
}

// Fills the chunk from `pick` and marks every sample alive unless `deadShare` > 0.
template <typename Pick>
void fill(VoxelChunk& c, Pick pick, float deadShare = 0.0f) {
    // A random number is drawn for the alive flag even when deadShare is 0, so the share does not
    // shift the densities that `pick` draws from the same generator.
    for (int i = 0; i < kCount; ++i) {
        c._density[i] = pick(i);
        c._voxelAlive[i] = wb::Random::value() < deadShare ? 0 : 1;
    }
}

}  // namespace

TEST(MesherReferenceTest, RandomFieldsWithIsoValuesMatchTheReference) {
    voxeltest::VoxelScene vs;
    wb::Random::seed(4321);
    vs.gen->CreatePlanet(voxeltest::planet(0));
    VoxelChunk* c = vs.chunkAt({2, 1, 0});
    ASSERT_NE(c, nullptr);
    const std::array<float, 6> levels = {0.5f, 0.5f, 0.25f, 0.75f, -1.0f, 1.0f};
    for (int trial = 0; trial < 60; ++trial) {
        // Every third trial puts half of the samples on the iso level. In the others a draw below
        // 0.15 gives 0.5, one below 0.35 takes a fixed level and the rest are spread at random.
        // Trials 1, 5, 9 and so on also have about 30 percent dead samples.
        const float isoShare = trial % 3 == 0 ? 0.5f : 0.15f;
        fill(
            *c,
            [&](int) {
                const float r = wb::Random::value();
                if (r < isoShare) return 0.5f;
                if (r < isoShare + 0.2f) return levels[static_cast<std::size_t>(wb::Random::range(0, 6))];
                return wb::Random::range(-2.0f, 3.0f);
            },
            trial % 4 == 1 ? 0.3f : 0.0f);
        expectSameAsReference(*c, vs.gen, "trial " + std::to_string(trial));
    }
}

TEST(MesherReferenceTest, UniformAndNearlyUniformFieldsMatchTheReference) {
    voxeltest::VoxelScene vs;
    wb::Random::seed(99);
    vs.gen->CreatePlanet(voxeltest::planet(0));
    VoxelChunk* c = vs.chunkAt({1, 2, 1});
    ASSERT_NE(c, nullptr);
    // 0.4999 and 0.5001 sit just either side of the iso level, so a flipped sample or plane next
    // to them puts the crossing very close to a corner.
    for (float level : {-1.0f, 0.4999f, 0.5f, 0.5001f, 2.0f}) {
        fill(*c, [&](int) { return level; });
        expectSameAsReference(*c, vs.gen, "uniform " + std::to_string(level));
        EXPECT_TRUE(c->_triangles.empty());
        // One sample on the other side, at a corner, on a face, on an edge and inside.
        for (const glm::ivec3 p : {glm::ivec3(0, 0, 0), glm::ivec3(10, 10, 10), glm::ivec3(0, 5, 10),
                                   glm::ivec3(10, 0, 3), glm::ivec3(4, 6, 7), glm::ivec3(5, 0, 0)}) {
            fill(*c, [&](int) { return level; });
            // Picks a value across the 0.5 threshold: a level of 2.0 gets a 0, while -1.0 and 0.5
            // itself get a 1.
            c->_density[sampleIndex(p)] = level > 0.5f ? 0.0f : 1.0f;
            expectSameAsReference(*c, vs.gen,
                                  "one sample off at " + std::to_string(p.x) + "," + std::to_string(p.y) +
                                      "," + std::to_string(p.z));
        }
        // One plane of the other side (a row or slab boundary).
        for (int plane = 0; plane < kN; plane += 5) {
            fill(*c, [&](int i) { return (i / (kN * kN)) == plane ? (level > 0.5f ? 0.0f : 1.0f) : level; });
            expectSameAsReference(*c, vs.gen, "plane " + std::to_string(plane));
        }
    }
}

TEST(MesherReferenceTest, AwkwardChunkPositionsWeldTheSameWay) {
    voxeltest::VoxelScene vs;
    wb::Random::seed(7);
    vs.gen->CreatePlanet(voxeltest::planet(0));
    VoxelChunk* c = vs.chunkAt({0, 1, 2});
    ASSERT_NE(c, nullptr);
    // Large or fractional offsets make some interpolated points round onto the corners.
    for (const glm::vec3 centre : {glm::vec3(-15.0f, -5.0f, 5.0f), glm::vec3(-15.3f, 4.7f, 0.25f),
                                   glm::vec3(1.0e6f, -3.0e5f, 77.77f), glm::vec3(-0.001f, 0.999f, -123.5f)}) {
        // Only the centre is replaced; the chunk keeps its _coord, so the offset used for
        // temperature keys moves with the centre as well.
        c->_chunkCentre = centre;
        for (int trial = 0; trial < 10; ++trial) {
            fill(*c, [&](int) {
                const float r = wb::Random::value();
                if (r < 0.2f) return 0.5f;
                // Corners of 0.499999 and 1.5 cross at t of about 0.000001. Near -123.5 floats are
                // about 0.0000076 apart, so adding the centre rounds such a crossing onto the
                // corner.
                if (r < 0.4f) return 0.5f + wb::Random::range(-1e-6f, 1e-6f);
                return wb::Random::range(-1.0f, 2.0f);
            });
            expectSameAsReference(*c, vs.gen,
                                  "centre " + std::to_string(centre.x) + " trial " + std::to_string(trial));
        }
    }
}

TEST(MesherReferenceTest, EveryPlanetShapeMatchesTheReference) {
    for (int shape = 0; shape < 6; ++shape) {
        voxeltest::VoxelScene vs;
        wb::Random::seed(11);
        vs.gen->CreatePlanet(voxeltest::planet(shape));
        // Two empty meshes match trivially, so each shape must also give at least one chunk with
        // triangles.
        int meshed = 0;
        for (VoxelChunk* c : vs.gen->chunks()) {
            expectSameAsReference(*c, vs.gen, "shape " + std::to_string(shape));
            meshed += c->_triangles.empty() ? 0 : 1;
        }
        EXPECT_GT(meshed, 0) << "shape " << shape;
        // After damage, with glow slots live.
        for (VoxelChunk* c : vs.gen->chunks())
            c->RemoveTerrainDensity(glm::vec3(12.0f, 3.0f, -4.0f), 4.0f, 2.0f, false, true);
        // A second loop, so that meshing starts only after the damage has been applied to all the
        // chunks.
        for (VoxelChunk* c : vs.gen->chunks())
            expectSameAsReference(*c, vs.gen, "damaged shape " + std::to_string(shape));
    }
}

TEST(MesherReferenceTest, WithoutAGeneratorTemperaturesAreZero) {
    wb::Scene scene("mesher-reference");
    wb::LogCapture log;
    VoxelLink::reset();
    auto& c = scene.createObject("Chunk").addComponent<VoxelChunk>();
    // The chunk is spawned by hand with a null generator. The reference then writes 0 for each
    // temperature, and with no positive temperature no vertex takes any glow.
    c.Spawn(10, nullptr);
    wb::Random::seed(5);
    for (int trial = 0; trial < 5; ++trial) {
        fill(c, [&](int) { return wb::Random::value() < 0.3f ? 0.5f : wb::Random::range(-1.0f, 2.0f); });
        expectSameAsReference(c, nullptr, "no generator " + std::to_string(trial));
    }
    VoxelLink::reset();
}
