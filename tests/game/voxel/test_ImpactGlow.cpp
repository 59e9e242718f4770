// The impact glow through whole frames: a chunk damaged in a frame keeps its fresh glow on screen (the
// fade waits while the chunk is marked), and once the damage stops the glow fades out on its timer.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/voxel/VoxelTestSupport.h"

using voxeltest::planet;
using voxeltest::VoxelScene;

namespace {

// Brightest glow the chunk's mesh is drawn with.
float drawnGlow(const VoxelChunk& c) {
    float red = 0.0f;
    for (const glm::vec4& colour : c._mesh->colors())
        red = std::max(red, colour.r);
    return red;
}

}  // namespace

TEST(ImpactGlowTest, AGlowIsDrawnAtItsFreshStrengthWhileDamageGoesOnThenFades) {
    VoxelScene vs;
    // A warm shell (3 everywhere beyond 5 units from the centre): every surface vertex can glow.
    vs.gen->CreatePlanet(planet(0, PlanetObject::PlanetType::Basic, {{0.3f, -10.0f}}));
    vs.frame();
    VoxelChunk* c = vs.chunkAt({1, 1, 2});
    ASSERT_NE(c, nullptr);

    // A beam held on one spot: every frame its damage paints the glow and marks the chunk, as
    // RemoveTerrainDensity does (without carving, so the glowing vertices stay put).
    WorldGenerator::WorldGeneratorUpdate = true;
    for (int i = 0; i < 5; ++i) {
        c->Impact({0.0f, 0.0f, 15.0f}, 3.0f, 3.0f);
        c->_updateChunk = true;
        vs.frame();
        EXPECT_FALSE(c->_updateChunk) << "re-meshed after the frame";
        EXPECT_FLOAT_EQ(*std::max_element(c->_impactAmount.begin(), c->_impactAmount.end()), 3.0f)
            << "frame " << i << ": the fade waits while the chunk is marked";
        EXPECT_GT(drawnGlow(*c), 2.0f) << "frame " << i << ": drawn near full strength";
        EXPECT_LE(drawnGlow(*c), 3.0f);
    }

    // The beam moves on: the next fade step caps the glow at 1, then it runs out (0.2/15 per step at
    // level 0, a step every frame at 60 frames a second).
    vs.frame();
    EXPECT_LE(drawnGlow(*c), 1.0f);
    EXPECT_GT(drawnGlow(*c), 0.0f);
    for (int i = 0; i < 90; ++i)
        vs.frame();
    EXPECT_EQ(drawnGlow(*c), 0.0f);
}
