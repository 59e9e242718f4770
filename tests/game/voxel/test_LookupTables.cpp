/*
 * Checks the marching-cubes lookup tables, first as plain data and then through the mesher that
 * reads them. The first two tests compare rows, edges and corners with rules worked out from the
 * corner bits and offsets. The last fills one chunk with random densities and counts unmatched
 * edges in its mesh, which catches rows that name the right edges but join or wind them
 * differently from the neighbouring cube's row.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "game/voxel/LookupTables.h"
#include "tests/game/voxel/VoxelTestSupport.h"

TEST(LookupTablesTest, EveryRowCutsExactlyTheEdgesItsConfigurationCrosses) {
    for (int c = 0; c < 256; ++c) {
        std::set<int> crossed;
        for (int e = 0; e < 12; ++e) {
            const int a = LookupTables::EdgeIndexes[e][0];
            const int b = LookupTables::EdgeIndexes[e][1];
            // Bit i of the configuration belongs to corner i, so an edge is crossed when the bits
            // of its two corners differ. For c = 1 only corner 0 is set and the crossed edges are
            // 0, 3 and 8, the same set as the row spelled out below.
            if (((c >> a) & 1) != ((c >> b) & 1)) crossed.insert(e);
        }
        const LookupTables::Row& row = LookupTables::TriangleTable[c];
        EXPECT_EQ(row.size() % 3, 0) << c;
        EXPECT_EQ(std::set<int>(row.begin(), row.end()), crossed) << "configuration " << c;
    }
    EXPECT_TRUE(LookupTables::TriangleTable[0].empty());
    EXPECT_TRUE(LookupTables::TriangleTable[255].empty());
    auto rowOf = [](int c) {
        const auto& r = LookupTables::TriangleTable[c];
        return std::vector<int>(r.begin(), r.end());
    };
    EXPECT_EQ(rowOf(1), (std::vector<int>{0, 8, 3}));
    EXPECT_EQ(rowOf(3), (std::vector<int>{1, 8, 3, 9, 8, 1}));
    EXPECT_EQ(rowOf(254), (std::vector<int>{0, 3, 8}));
}

TEST(LookupTablesTest, EdgesJoinNeighbouringCornersLowerCornerFirst) {
    for (int e = 0; e < 12; ++e) {
        const glm::ivec3 a = LookupTables::CornerTable[LookupTables::EdgeIndexes[e][0]];
        const glm::ivec3 b = LookupTables::CornerTable[LookupTables::EdgeIndexes[e][1]];
        const glm::ivec3 d = b - a;
        // For whole numbers a squared length of 1 allows a single step of +1 or -1 along one axis,
        // and a sum of 1 leaves only +1.
        EXPECT_EQ(d.x + d.y + d.z, 1) << "edge " << e;
        EXPECT_EQ(d.x * d.x + d.y * d.y + d.z * d.z, 1) << "edge " << e;
    }
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(LookupTables::CornerTableInt[i][k], LookupTables::CornerTable[i][k]);
}

// The winding of every row agrees with its neighbours': random fields, closed off by air at the border,
// must mesh into surfaces without a single open edge.
TEST(LookupTablesTest, RandomFieldsMeshIntoClosedSurfaces) {
    voxeltest::VoxelScene vs;
    wb::Random::seed(1234);
    vs.gen->CreatePlanet(voxeltest::planet(0));
    VoxelChunk* chunk = vs.chunkAt({0, 0, 0});
    ASSERT_NE(chunk, nullptr);
    for (int trial = 0; trial < 40; ++trial) {
        for (int x = 0; x < 11; ++x)
            for (int y = 0; y < 11; ++y)
                for (int z = 0; z < 11; ++z) {
                    const bool border = x == 0 || y == 0 || z == 0 || x == 10 || y == 10 || z == 10;
                    const int i = x * 121 + y * 11 + z;
                    // Values on the iso level itself are included: they weld vertices onto corners.
                    const float pick = wb::Random::value();
                    chunk->_density[i] =
                        border ? 1.0f : (pick < 0.1f ? 0.5f : wb::Random::range(-1.0f, 2.0f));
                    chunk->_voxelAlive[i] = 1;
                }
        chunk->_chunkActive = true;
        chunk->CreateMeshData();
        ASSERT_FALSE(chunk->_triangles.empty());
        EXPECT_EQ(voxeltest::unmatchedEdges({chunk}), 0) << "trial " << trial;
    }
}
