// The shared flat-shading builder: faces turn away from the point given as inside whatever the winding,
// the key light is baked in by the family's shading (glowing faces unlit), skinned corners keep their
// bones, and the tapered box differs from the sheared one only by its top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"
#include "game/weapons/FacetMesh.h"

namespace {

// Works from the index order alone, so it checks the winding that gets drawn, separately from the
// normals the mesh stores. A triangle without area would give NaN here.
glm::vec3 faceNormal(const wb::Mesh& m, std::size_t tri) {
    const auto& v = m.vertices();
    const auto t = m.allTriangles();
    return glm::normalize(glm::cross(v[t[3 * tri + 1]] - v[t[3 * tri]], v[t[3 * tri + 2]] - v[t[3 * tri]]));
}

}  // namespace

TEST(FacetMeshTest, FacesTurnAwayFromInsideAndCarryTheLightOfTheirShading) {
    const FacetMesh::Shading paint{0.3f, 0.7f, 0.25f, 12.0f};
    const glm::vec3 up(0, 1, 0);
    for (const glm::vec3 inside : {glm::vec3(0, -1, 0), glm::vec3(0, 1, 0)}) {
        // The first winding's own normal is x cross z = -y. With the inside below, that triangle
        // has to be flipped and the second kept; with the inside above it is the other way round,
        // so both paths run in each pass.
        FacetMesh::Builder b(paint);
        // The same corners in both windings.
        b.tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, inside, wb::Color(1, 0.5f, 0.25f));
        b.tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, inside, wb::Color(1, 0.5f, 0.25f));
        auto mesh = b.build();
        // Two triangles of three corners each: corners are not shared, which lets each face keep
        // its own flat normal and colour.
        ASSERT_EQ(mesh->vertexCount(), 6);
        const glm::vec3 want = inside.y < 0 ? up : -up;
        for (std::size_t t = 0; t < 2; ++t) {
            EXPECT_GT(glm::dot(faceNormal(*mesh, t), want), 0.999f) << "drawn face";
            EXPECT_GT(glm::dot(mesh->normals()[3 * t], want), 0.999f) << "stored normal";
        }
        // A face turned from the key light is clamped to d = 0 and keeps just the constant 0.3.
        // One facing it squarely would reach 0.3 + 0.7 + 0.25 = 1.25.
        const float d = std::max(0.0f, glm::dot(want, FacetMesh::keyLight()));
        const float light = 0.3f + 0.7f * d + 0.25f * std::pow(d, 12.0f);
        EXPECT_FLOAT_EQ(mesh->colors()[0].r, light);
        EXPECT_FLOAT_EQ(mesh->colors()[0].g, 0.5f * light);
        EXPECT_FLOAT_EQ(mesh->colors()[0].a, 1.0f);
    }
}

TEST(FacetMeshTest, GlowIsUnlitAlphaIsKeptOnlyWhenAskedAndSkinnedCornersKeepTheirBones) {
    FacetMesh::Builder keep(FacetMesh::Shading{0.32f, 0.68f, 0.2f, 10.0f, true});
    keep.tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, wb::Color(1, 1, 1, 0.4f));
    keep.tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, wb::Color(0.5f, 1, 1, 0.4f), 3.0f);
    // Holds for the shapes added after it, so the two triangles above stay on bone 0 and the next
    // one, corners 6 to 8, goes to bone 2.
    keep.carriedBy(FacetMesh::Builder::bone(2));
    keep.tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, wb::Color(1, 1, 1));
    using Corner = FacetMesh::Builder::Corner;
    keep.tri(Corner{{0, 0, 0}, FacetMesh::Builder::bone(4)},
             Corner{{1, 0, 0}, FacetMesh::Builder::blend(4, 5, 0.25f)},
             Corner{{0, 0, 1}, FacetMesh::Builder::bone(5)}, {0, -1, 0}, wb::Color(1, 1, 1));
    auto skin = keep.buildSkin();
    ASSERT_EQ(skin.weights.size(), 12u);
    EXPECT_FLOAT_EQ(skin.mesh->colors()[0].a, 0.4f) << "keeps the colour's opacity";
    // 0.5 x 3 = 1.5, with no light term and no clamp to 1. The opacity of a glowing face becomes 1
    // even though this shading keeps alpha.
    EXPECT_FLOAT_EQ(skin.mesh->colors()[3].r, 1.5f) << "glow: colour x glow";
    EXPECT_FLOAT_EQ(skin.mesh->colors()[3].a, 1.0f);
    EXPECT_EQ(skin.weights[0].boneIndex[0], 0) << "plain shapes start on the first bone";
    EXPECT_EQ(skin.weights[6].boneIndex[0], 2) << "carried by the bone set";
    // The flipped winding swaps the last two corners, and their bones go with them.
    std::vector<int> bones;
    // The fourth triangle owns corners 9 to 11. The blended corner lists bone 4 first, so the
    // leading bones are 4, 4 and 5; sorting leaves the order after the flip out of the comparison.
    for (std::size_t i = 9; i < 12; ++i)
        bones.push_back(skin.weights[i].boneIndex[0]);
    std::sort(bones.begin(), bones.end());
    EXPECT_EQ(bones, (std::vector<int>{4, 4, 5}));

    FacetMesh::Builder opaque;
    opaque.tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, wb::Color(1, 1, 1, 0.4f));
    EXPECT_FLOAT_EQ(opaque.build()->colors()[0].a, 1.0f);
}

TEST(FacetMeshTest, TheTaperedBoxNarrowsItsTopAndMatchesTheShearedBoxUnscaled) {
    FacetMesh::Builder sheared, tapered, narrow;
    const glm::vec3 c(1, 2, 3), h(0.5f, 1, 0.5f), shift(0, 0, 0.25f);
    sheared.box(c, h, wb::Color(1, 1, 1), 0.0f, shift);
    tapered.taperedBox(c, h, wb::Color(1, 1, 1), 0.0f, shift, 1.0f);
    narrow.taperedBox(c, h, wb::Color(1, 1, 1), 0.0f, glm::vec3(0.0f), 0.5f);
    auto a = sheared.build(), b = tapered.build(), n = narrow.build();
    ASSERT_EQ(a->vertexCount(), 36);
    ASSERT_EQ(b->vertexCount(), 36);
    // Compared index by index, so a top scale of 1 must give the same corner order as well as the
    // same shape.
    for (std::size_t i = 0; i < 36; ++i)
        EXPECT_NEAR(glm::distance(a->vertices()[i], b->vertices()[i]), 0.0f, 1e-6f);
    for (const glm::vec3& p : n->vertices()) {
        // The top scale of 0.5 halves the half width of 0.5: top corners lie at x = 0.75 or 1.25,
        // bottom ones at 0.5 or 1.5.
        const float halfWidth = p.y > c.y ? 0.25f : 0.5f;
        EXPECT_NEAR(std::fabs(p.x - c.x), halfWidth, 1e-6f);
    }
}
