#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderStats.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace wb;

TEST(MeshShapesTest, EveryShapeIsClosedOutwardAndClockwise) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mesh>()> make;
    };
    const Case cases[] = {
        {"uvSphere", [] { return MeshShapes::uvSphere(2.0f, 24, 12); }},
        {"icosphere", [] { return MeshShapes::icosphere(2.0f, 2); }},
        {"cube", [] { return MeshShapes::cube(2.0f); }},
        {"cylinder", [] { return MeshShapes::cylinder(1.0f, 2.0f, 16); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        const auto& v = mesh->vertices();
        const auto tris = mesh->allTriangles();
        ASSERT_FALSE(tris.empty());
        int inward = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            const glm::vec3 a = v[tris[i]], b = v[tris[i + 1]], cc = v[tris[i + 2]];
            // Clockwise seen from outside in the left-handed world: cross(b - a, c - a) points outward.
            const glm::vec3 n = glm::cross(b - a, cc - a);
            if (glm::dot(n, (a + b + cc) / 3.0f) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0);
        // The stored normals agree with the winding.
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_GT(glm::dot(mesh->normals()[i], v[i]), 0.0f);
    }
    // The quad faces a camera that looks along +Z.
    auto quad = MeshShapes::quad();
    const auto& q = quad->vertices();
    const auto& t = quad->triangles();
    EXPECT_LT(glm::cross(q[t[1]] - q[t[0]], q[t[2]] - q[t[0]]).z, 0.0f);
}

TEST(MeshTest, RecalculatedNormalsOfASphereAreRadial) {
    auto mesh = MeshShapes::icosphere(3.0f, 3);
    mesh->setNormals({});
    mesh->recalculateNormals();
    for (size_t i = 0; i < mesh->vertices().size(); ++i) {
        EXPECT_GT(glm::dot(mesh->normals()[i], glm::normalize(mesh->vertices()[i])), 0.999f);
    }
    EXPECT_NEAR(mesh->bounds().extents.x, 3.0f, 1e-4f);
    EXPECT_NEAR(glm::length(mesh->bounds().center), 0.0f, 1e-4f);
}

TEST(MeshTest, RejectsBadIndicesAndTooManyVerticesFor16Bit) {
    LogCapture log;
    Mesh mesh;
    ASSERT_TRUE(mesh.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
    EXPECT_FALSE(mesh.setTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.setTriangles({0, 1}));
    EXPECT_TRUE(mesh.triangles().empty());
    EXPECT_TRUE(mesh.setTriangles({0, 1, 2}, 2));
    EXPECT_EQ(mesh.subMeshCount(), 3);

    std::vector<glm::vec3> many(70000, glm::vec3(0.0f));
    EXPECT_FALSE(mesh.setVertices(many));
    EXPECT_EQ(mesh.vertexCount(), 3);
    ASSERT_TRUE(mesh.setIndexFormat(IndexFormat::UInt32));
    EXPECT_TRUE(mesh.setVertices(many));
    EXPECT_FALSE(mesh.setIndexFormat(IndexFormat::UInt16));

    // Shrinking the vertices under existing triangles drops those triangles instead of drawing garbage.
    EXPECT_TRUE(mesh.setTriangles({0, 69999, 5}));
    EXPECT_TRUE(mesh.setVertices({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_TRUE(mesh.triangles().empty());
    EXPECT_GE(log.lines().size(), 4u);
}

// Long index lists are checked eight at a time: one index out of range anywhere (each of the eight
// places, the tail, the largest 32-bit values) still refuses the list, and the last vertex is accepted.
TEST(MeshTest, OneBadIndexAnywhereInALongListRefusesIt) {
    LogCapture log;
    Mesh mesh;
    ASSERT_TRUE(mesh.setVertices(std::vector<glm::vec3>(10, glm::vec3(0.0f))));
    std::vector<std::uint32_t> good(27);
    for (std::size_t i = 0; i < good.size(); ++i)
        good[i] = static_cast<std::uint32_t>(i % 10);
    good[13] = 9;
    EXPECT_TRUE(mesh.setTriangles(good));
    for (const std::uint32_t bad : {10u, 11u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
        for (std::size_t at = 0; at < good.size(); ++at) {
            std::vector<std::uint32_t> indices = good;
            indices[at] = bad;
            EXPECT_FALSE(mesh.setTriangles(indices)) << bad << " at " << at;
        }
    EXPECT_EQ(mesh.triangles(), good);
}

// A mesh re-made from arrays takes the whole build or none of it, and a build no bigger than the last
// reuses the mesh's storage.
TEST(MeshTest, AssignedGeometryIsAllOrNothingAndReusesTheStorage) {
    LogCapture log;
    Mesh mesh;
    const std::vector<glm::vec3> square = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const std::vector<glm::vec3> up(4, glm::vec3(0, 0, -1));
    const std::vector<std::uint32_t> two = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh.assignGeometry(square.data(), up.data(), 4, two.data(), 6));
    mesh.fillColors(glm::vec4(0, 0, 2, 0));
    EXPECT_EQ(mesh.vertices(), square);
    EXPECT_EQ(mesh.normals(), up);
    EXPECT_EQ(mesh.triangles(), two);
    EXPECT_EQ(mesh.colors(), std::vector<glm::vec4>(4, glm::vec4(0, 0, 2, 0)));
    EXPECT_EQ(mesh.bounds().max(), glm::vec3(1, 1, 0));

    const std::vector<std::uint32_t> past = {0, 1, 3}, torn = {0, 1};
    EXPECT_FALSE(mesh.assignGeometry(square.data(), up.data(), 3, past.data(), 3));
    EXPECT_FALSE(mesh.assignGeometry(square.data(), up.data(), 3, torn.data(), 2));
    const std::vector<glm::vec3> many(70000, glm::vec3(0.0f));
    EXPECT_FALSE(mesh.assignGeometry(many.data(), nullptr, many.size(), two.data(), 6));
    EXPECT_EQ(mesh.vertices(), square);
    EXPECT_EQ(mesh.triangles(), two);
    EXPECT_EQ(log.lines().size(), 3u);

    const glm::vec3* const storage = mesh.vertices().data();
    const std::uint32_t* const indices = mesh.triangles().data();
    ASSERT_TRUE(mesh.assignGeometry(square.data(), nullptr, 3, two.data(), 3));
    EXPECT_EQ(mesh.vertices().data(), storage);
    EXPECT_EQ(mesh.triangles().data(), indices);
    EXPECT_EQ(mesh.vertexCount(), 3);
    EXPECT_TRUE(mesh.normals().empty());
    EXPECT_EQ(mesh.bounds().max(), glm::vec3(1, 1, 0));

    // The leading part kept as the mesh holds it: the arrays are read only past it.
    ASSERT_TRUE(mesh.assignGeometry(square.data(), up.data(), 4, two.data(), 6));
    const std::vector<glm::vec3> moved = {{9, 9, 9}, {9, 9, 9}, {2, 1, 0}, {2, 0, 0}};
    const std::vector<std::uint32_t> more = {7, 7, 7, 0, 2, 3, 2, 1, 0};
    ASSERT_TRUE(mesh.assignGeometry(moved.data(), up.data(), 4, more.data(), 9, 2, 3));
    EXPECT_EQ(mesh.vertices(), (std::vector<glm::vec3>{{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}));
    EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 2, 1, 0}));
    EXPECT_EQ(mesh.bounds().max(), glm::vec3(2, 1, 0));
    // More kept than the mesh holds, or kept indices past the new vertices, change nothing.
    const std::size_t logged = log.lines().size();
    EXPECT_FALSE(mesh.assignGeometry(moved.data(), up.data(), 4, more.data(), 9, 5, 0));
    EXPECT_FALSE(mesh.assignGeometry(moved.data(), up.data(), 4, more.data(), 12, 0, 12));
    EXPECT_FALSE(mesh.assignGeometry(moved.data(), nullptr, 4, more.data(), 9, 2, 0));
    EXPECT_FALSE(mesh.assignGeometry(moved.data(), up.data(), 2, two.data(), 3, 2, 3));
    EXPECT_EQ(log.lines().size(), logged + 4);
    EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 2, 1, 0}));
    EXPECT_EQ(mesh.vertexCount(), 4);

    // One colour for every vertex, whatever wrote the colours in between.
    const glm::vec4 warm(0, 0, 2, 0), hot(0, 0, 3, 0), glow(1, 0, 0, 0);
    auto allAre = [&](const glm::vec4& c) { return mesh.colors() == std::vector<glm::vec4>(4, c); };
    ASSERT_TRUE(mesh.assignGeometry(square.data(), up.data(), 4, two.data(), 6));
    mesh.fillColors(warm);
    EXPECT_TRUE(allAre(warm));
    mesh.fillColors(hot);
    EXPECT_TRUE(allAre(hot));
    ASSERT_TRUE(mesh.setColorRange(1, &glow, 1));
    mesh.fillColors(hot);
    EXPECT_TRUE(allAre(hot));
    mesh.setColors(std::vector<glm::vec4>(4, glow));
    mesh.fillColors(hot);
    EXPECT_TRUE(allAre(hot));
}

TEST(MeshFileTest, RoundTripKeepsEveryChannelAndRejectsDamage) {
    Mesh mesh;
    mesh.setIndexFormat(IndexFormat::UInt32);
    mesh.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    mesh.setNormals(std::vector<glm::vec3>(4, glm::vec3(0, 0, -1)));
    mesh.setColors(std::vector<glm::vec4>{{3.0f, 0, -0.5f, 1}, {0, 0, 7.25f, 1}, {1, 1, 1, 1}, {0, 0, 0, 2}});
    mesh.setUVs({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    mesh.setTriangles({0, 1, 2}, 0);
    mesh.setTriangles({2, 1, 3}, 1);

    const auto bytes = MeshFile::encode(mesh);
    auto back = MeshFile::decode(bytes, "roundtrip");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->vertices(), mesh.vertices());
    EXPECT_EQ(back->normals(), mesh.normals());
    EXPECT_EQ(back->colors(), mesh.colors());  // values outside 0..1 survive
    EXPECT_EQ(back->uvs(), mesh.uvs());
    EXPECT_EQ(back->subMeshCount(), 2);
    EXPECT_EQ(back->triangles(1), mesh.triangles(1));
    EXPECT_EQ(back->indexFormat(), IndexFormat::UInt32);

    // A 16-bit mesh without optional channels, through a real file.
    Mesh small;
    small.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    small.setTriangles({0, 1, 2});
    const std::string path = ::testing::TempDir() + "small.wbmesh";
    ASSERT_TRUE(MeshFile::saveFile(small, path));
    auto loaded = MeshFile::loadFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->colors().empty());
    EXPECT_EQ(loaded->triangles(), small.triangles());
    std::remove(path.c_str());

    LogCapture log;
    for (size_t cut : {size_t(3), size_t(20), bytes.size() - 1}) {
        std::vector<std::uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_EQ(MeshFile::decode(damaged, "damaged"), nullptr) << cut;
    }
    auto badIndex = bytes;
    badIndex[badIndex.size() - 4] = 9;  // last index points past the four vertices
    EXPECT_EQ(MeshFile::decode(badIndex, "bad index"), nullptr);
    EXPECT_GE(log.lines().size(), 4u);

    // NaN or infinite vertex data is refused where it is read; the first position starts at byte 20,
    // its normal at 20 + 4 * 12.
    for (const auto& [offset, bad] : {std::pair{20u, std::numeric_limits<float>::quiet_NaN()},
                                      std::pair{28u, std::numeric_limits<float>::infinity()},
                                      std::pair{20u + 48u + 4u, -std::numeric_limits<float>::infinity()}}) {
        auto poisoned = bytes;
        std::memcpy(poisoned.data() + offset, &bad, sizeof bad);
        log.clear();
        EXPECT_EQ(MeshFile::decode(poisoned, "poisoned"), nullptr) << offset;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("not a finite number"), std::string::npos) << log.lines()[0].text;
    }
}

TEST(MeshFileTest, EmptyPartsDecodeAndImpossibleCountsAreRefusedUpFront) {
    auto header = [](std::uint32_t vertices, std::uint32_t flags, std::uint32_t subMeshes) {
        std::vector<std::uint8_t> b = {'W', 'B', 'M', 'S'};
        for (std::uint32_t v : {1u, vertices, flags, subMeshes})
            for (int k = 0; k < 4; ++k)
                b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        return b;
    };
    auto withCounts = [](std::vector<std::uint8_t> b, std::initializer_list<std::uint32_t> counts) {
        for (std::uint32_t v : counts)
            for (int k = 0; k < 4; ++k)
                b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        return b;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool valid;
        int subMeshes;
    };
    const Case cases[] = {
        // Empty channels and empty sub-meshes have no buffer to read into (found by fuzzing).
        {"no vertices, no sub-meshes", header(0, 0, 0), true, 0},
        {"no vertices, every channel", header(0, 15, 0), true, 0},
        {"two empty sub-meshes", withCounts(header(0, 8, 2), {0, 0}), true, 2},
        // A count far beyond the file used to be made room for before reading a byte of it.
        {"two billion sub-meshes", withCounts(header(0, 0, 0x7fffffffu), {0}), false, 0},
        {"four billion sub-meshes", header(0, 8, 0xffffffffu), false, 0},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = MeshFile::decode(c.bytes, c.name);
        ASSERT_EQ(mesh != nullptr, c.valid);
        if (mesh) {
            EXPECT_EQ(mesh->subMeshCount(), c.subMeshes);
        }
    }
}

TEST(MeshTest, ReuploadsOnlyWhenChangedAndDrawsAfterShrinking) {
    test::renderDevice();
    auto mesh = MeshShapes::uvSphere(1.0f, 16, 8);
    mesh->upload();
    mesh->upload();
    EXPECT_EQ(mesh->uploadCount(), 1);
    // A chunk re-meshed smaller then larger reuses or grows its buffers without errors.
    auto large = MeshShapes::uvSphere(1.0f, 32, 16);
    auto small = MeshShapes::uvSphere(1.0f, 8, 4);
    for (int frame = 0; frame < 3; ++frame) {
        auto source = frame == 1 ? small : large;
        mesh->clear();
        mesh->setVertices(source->vertices());
        mesh->setColors(std::vector<glm::vec4>(source->vertices().size(), glm::vec4(2.0f)));
        mesh->setTriangles(source->triangles());
        mesh->recalculateNormals();
        mesh->upload();
    }
    EXPECT_EQ(mesh->uploadCount(), 4);
}

TEST(MeshTest, AColourSpanChangesInPlaceAndGoesUpAlone) {
    test::renderDevice();
    auto mesh = MeshShapes::uvSphere(1.0f, 16, 8);
    const std::size_t n = mesh->vertices().size();
    mesh->setColors(std::vector<glm::vec4>(n, glm::vec4(0.0f)));
    const std::vector<glm::vec4> glow(3, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    // Before the first upload everything goes up anyway.
    EXPECT_TRUE(mesh->setColorRange(0, glow.data(), glow.size()));
    mesh->upload();
    EXPECT_EQ(mesh->colors()[2], glow[2]);

    const std::int64_t before = RenderStats::snapshot().uploadedBytes;
    EXPECT_TRUE(mesh->setColorRange(5, glow.data(), glow.size()));
    EXPECT_TRUE(mesh->setColorRange(9, glow.data(), 1));
    mesh->upload();
    // Vertices 5 to 9, twelve floats each.
    EXPECT_EQ(RenderStats::snapshot().uploadedBytes - before,
              static_cast<std::int64_t>(5 * 12 * sizeof(float)));
    EXPECT_EQ(mesh->colors()[7], glow[0]);
    EXPECT_EQ(mesh->colors()[8], glm::vec4(0.0f));

    // A span past the colours changes nothing.
    EXPECT_FALSE(mesh->setColorRange(n - 1, glow.data(), 2));
    EXPECT_FALSE(mesh->setColorRange(n + 1, glow.data(), 0));
    EXPECT_EQ(mesh->editColorRange(n - 1, 2), nullptr);
    EXPECT_EQ(mesh->colors()[n - 1], glm::vec4(0.0f));

    // Colours edited where they lie go up as their span alone too.
    const std::int64_t edited = RenderStats::snapshot().uploadedBytes;
    glm::vec4* const span = mesh->editColorRange(10, 2);
    ASSERT_EQ(span, mesh->colors().data() + 10);
    span[0] = span[1] = glow[0];
    mesh->upload();
    EXPECT_EQ(RenderStats::snapshot().uploadedBytes - edited,
              static_cast<std::int64_t>(2 * 12 * sizeof(float)));
    EXPECT_EQ(mesh->colors()[11], glow[0]);
}

// Bounds are taken four vertices at a time: on every count (the tail included) and with NaNs among the
// vertices they are exactly the plain loop's.
TEST(MeshTest, BoundsMatchThePlainLoopOnEveryCount) {
    std::uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 20.0f - 10.0f;
    };
    for (const std::size_t count : {1u, 3u, 7u, 8u, 9u, 13u, 64u, 1001u}) {
        std::vector<glm::vec3> vs(count);
        for (glm::vec3& v : vs)
            v = glm::vec3(next(), next(), next());
        if (count > 5) vs[count / 2].y = std::numeric_limits<float>::quiet_NaN();
        glm::vec3 lo = vs[0], hi = vs[0];
        for (const glm::vec3& v : vs) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        Mesh mesh;
        mesh.setIndexFormat(IndexFormat::UInt32);
        ASSERT_TRUE(mesh.setVertices(vs));
        EXPECT_EQ(mesh.bounds().center, (lo + hi) * 0.5f) << count;
        EXPECT_EQ(mesh.bounds().extents, (hi - lo) * 0.5f) << count;
    }
}
