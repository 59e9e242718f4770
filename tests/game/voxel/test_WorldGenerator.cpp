/*
 * Checks how the generator turns a planet description into a grid of chunks, a temperature field
 * and shared mass totals, and how it keeps them in step afterwards. CreatePlanet lays out the grid
 * and meshes the chunks at once; rebuilding the same shape refills the existing chunks, while
 * another shape replaces them. Later damage only marks chunks, and the frame's pass rebuilds the
 * marked ones while the static update switch is on. Masses and the hooks for debris and planet
 * kind live in VoxelLink, outside the generator, so tests set the hooks before the call that uses
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/voxel/VoxelTestSupport.h"

using voxeltest::planet;
using voxeltest::VoxelScene;
using Type = PlanetObject::PlanetType;

TEST(WorldGeneratorTest, LayoutCentresChunksOnTheOrigin) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0));
    EXPECT_EQ(vs.gen->_numChunks, glm::ivec3(3, 3, 3));
    EXPECT_EQ(vs.gen->_voxelChunkCount, 27);
    // Chunks are 10 wide and the grid is centred, so coordinates 0, 1 and 2 give -10, 0 and 10.
    EXPECT_EQ(vs.gen->CentreFromCoord({0, 1, 2}), glm::vec3(-10.0f, 0.0f, 10.0f));
    VoxelChunk* first = vs.chunkAt({0, 0, 0});
    // Despite its name this is the chunk's low corner: the middle of chunk (0, 0, 0) is at -10,
    // and half a chunk less is -15. Sample positions are counted from here.
    EXPECT_EQ(first->_chunkCentre, glm::vec3(-15.0f));
    EXPECT_EQ(first->gameObject().name(), "Chunk (0, 0, 0)");
    EXPECT_EQ(first->gameObject().layer(), 10);
    EXPECT_EQ(first->transform().parent(), &vs.gen->transform());
    EXPECT_EQ(vs.gen->chunks().back()->_coord, glm::ivec3(2, 2, 2)) << "x outermost, z innermost";
}

TEST(WorldGeneratorTest, SameShapeKeepsItsChunksAnotherShapeReplacesThem) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0));
    const std::vector<VoxelChunk*> before = vs.gen->chunks();
    // The Refs turn null when their chunks are destroyed, so the check after the frame never has
    // to touch a dead pointer.
    std::vector<wb::Ref<VoxelChunk>> oldRefs(before.begin(), before.end());
    VoxelChunk* c = vs.chunkAt({1, 1, 2});
    // Damage makes the planet's mass fall below the full mass, so the equality after the rebuild
    // shows that the carved samples were filled again.
    c->RemoveTerrainDensity({0, 0, 13}, 3.0f, 5.0f, false, false);
    *VoxelLink::planetMass = *VoxelLink::fullMass = 0;  // the planet controller zeroes them before a build
    vs.gen->CreatePlanet(planet(0));
    EXPECT_EQ(vs.gen->chunks(), before) << "a reset reuses the chunks";
    EXPECT_EQ(*VoxelLink::planetMass, *VoxelLink::fullMass) << "and refills them";
    vs.frame();

    vs.gen->CreatePlanet(planet(2, Type::Flat));
    EXPECT_EQ(vs.gen->_numChunks, glm::ivec3(5, 4, 5));
    vs.frame();  // old chunks go at the end of the frame
    for (const auto& old : oldRefs)
        EXPECT_EQ(old.get(), nullptr);
    // The flat shape uses 5 * 4 * 5 = 100 chunks. Finding exactly that many in the scene also
    // shows that the 27 old ones are gone.
    EXPECT_EQ(vs.scene.findObjectsOfType<VoxelChunk>().size(), 100u);
}

TEST(WorldGeneratorTest, CubeBuildsOnThePreviousGridOrTheSphereGridWhenFirst) {
    {
        VoxelScene vs;
        vs.gen->CreatePlanet(planet(0, Type::Earth));
        vs.gen->CreatePlanet(planet(5, Type::Cube));
        EXPECT_EQ(vs.gen->_numChunks, glm::ivec3(3, 3, 3));
        vs.frame();
        int nonEmpty = 0;
        for (VoxelChunk* c : vs.gen->chunks())
            nonEmpty += c->_vertices.empty() ? 0 : 1;
        EXPECT_EQ(nonEmpty, 26) << "the cube's surface passes through every chunk but the centre";
        EXPECT_EQ(voxeltest::unmatchedEdges(vs.gen->chunks()), 0);
    }
    {
        // A new scene has no earlier grid to build on, which is the other way the cube can get its
        // layout.
        VoxelScene vs;
        vs.gen->CreatePlanet(planet(5, Type::Cube));
        EXPECT_EQ(vs.gen->_numChunks, glm::ivec3(3, 3, 3));
        EXPECT_GT(*VoxelLink::fullMass, 0.0f);
    }
}

// Every shape of the catalogue fits its grid: the surfaces close across every chunk seam and nothing is
// cut off at the grid's edge.
TEST(WorldGeneratorTest, EveryShapeMeshesIntoAClosedSurface) {
    struct Case {
        int voxelIndex;
        Type type;
    };
    for (const Case& k : {Case{0, Type::Basic}, Case{1, Type::Basic}, Case{2, Type::Flat},
                          Case{3, Type::Basic}, Case{4, Type::Donut}}) {
        VoxelScene vs;
        vs.gen->CreatePlanet(planet(k.voxelIndex, k.type));
        EXPECT_GT(*VoxelLink::fullMass, 0.0f) << k.voxelIndex;
        EXPECT_EQ(voxeltest::unmatchedEdges(vs.gen->chunks()), 0) << "shape " << k.voxelIndex;
        // Nothing solid on the grid's outer faces: the shape lies wholly inside.
        const glm::vec3 half = glm::vec3(vs.gen->_numChunks) * 5.0f;
        for (VoxelChunk* c : vs.gen->chunks())
            for (int i = 0; i < VoxelChunk::kSampleCount; ++i) {
                // Undoes the sample order with integer division: 1149 gives 1149 / 121 = 9, (1149
                // / 11) % 11 = 5 and 1149 % 11 = 5.
                const glm::vec3 w = c->_chunkCentre + glm::vec3(i / 121, (i / 11) % 11, i % 11);
                // The positions are whole numbers, so comparing them exactly with the grid's half
                // size finds the outer faces without a tolerance.
                const bool outer =
                    std::fabs(w.x) == half.x || std::fabs(w.y) == half.y || std::fabs(w.z) == half.z;
                if (outer) {
                    EXPECT_GE(c->_density[i], 0.5f)
                        << "shape " << k.voxelIndex << " at " << w.x << "," << w.y << "," << w.z;
                }
            }
    }
}

TEST(WorldGeneratorTest, CarvingAcrossSeamsKeepsTheSurfaceClosed) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0));
    // All chunks get both hits, because a chunk changes only its own samples. Leaving out a
    // neighbour would make the two copies of a seam sample differ and tear the surface.
    for (VoxelChunk* c : vs.gen->chunks()) {
        c->RemoveTerrainDensity({5.0f, 5.0f, 13.0f}, 4.0f, 3.0f, false, false);
        c->RemoveTerrainDensity({-4.6f, 9.3f, 5.2f}, 5.5f, 0.8f, false, false);
    }
    vs.frame();
    EXPECT_EQ(voxeltest::unmatchedEdges(vs.gen->chunks()), 0);
}

TEST(WorldGeneratorTest, MarkedChunksAreRemeshedOnceAfterTheFrame) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0));
    VoxelChunk* c = vs.chunkAt({1, 1, 2});
    VoxelChunk* untouched = vs.chunkAt({0, 0, 0});
    const int builds = c->buildCount();
    const int quiet = untouched->buildCount();
    // Four hits mark the same chunk, yet the frame below adds one build: the mark is a flag, not a
    // counter.
    for (int i = 0; i < 4; ++i)
        c->RemoveTerrainDensity({0.0f, 0.0f, 13.0f + 0.3f * i}, 2.0f, 2.0f, false, true);
    EXPECT_EQ(c->buildCount(), builds) << "damage only marks";
    vs.frame();
    EXPECT_EQ(c->buildCount(), builds + 1);
    EXPECT_FALSE(c->_updateChunk);
    EXPECT_EQ(untouched->buildCount(), quiet);
    vs.frame();
    EXPECT_EQ(c->buildCount(), builds + 1);

    // The mark is set but the global switch is off, so the pass must leave the chunk alone. Code
    // that marks a chunk by hand has to set both.
    WorldGenerator::WorldGeneratorUpdate = false;  // the pass is off until a planet or damage switches it on
    c->_updateChunk = true;
    vs.frame();
    EXPECT_EQ(c->buildCount(), builds + 1);
}

TEST(WorldGeneratorTest, TemperatureFieldRules) {
    VoxelScene vs;
    // Key (i, j, k) - 16 for the 33^3 field; d = |key + 1.5|.
    auto at = [&](const glm::ivec3& key) { return vs.gen->TemperatureAt(key); };

    vs.gen->CreatePlanet(planet(0, Type::Basic, {{2.0f, -3.0f}}));  // shell: d >= 12 gets 3 * 2
    // The field has 11 cells per chunk and axis: three chunks give 33, and the flat grid's 5 x 4 x
    // 5 gives 55 x 44 x 55.
    EXPECT_EQ(vs.gen->_temperature.size(), 33u * 33u * 33u);
    EXPECT_EQ(at({-2, -2, -2}), 0.0f);
    EXPECT_EQ(at({11, -2, -2}), 6.0f);  // d = 12.5
    EXPECT_EQ(at({10, -2, -2}), 0.0f);  // d = 11.5

    vs.gen->CreatePlanet(planet(0, Type::Basic, {{3.0f, 1.0f}}));  // range 1 adds nothing anywhere
    EXPECT_TRUE(std::all_of(vs.gen->_temperature.begin(), vs.gen->_temperature.end(),
                            [](float t) { return t == 0; }));

    vs.gen->CreatePlanet(planet(0, Type::Basic, {{1.0f, 6.0f}}));  // ramp: (r - 1) t near the centre
    // Near the centre the ramp is flat at (6 - 1) * 1 = 5. The plain slope would give 6 - 0.87 =
    // 5.13 here.
    EXPECT_FLOAT_EQ(at({-1, -1, -1}), 5.0f);                       // d = 0.87
    EXPECT_FLOAT_EQ(at({2, -2, -2}), 6.0f - std::sqrt(12.25f + 0.25f + 0.25f));
    // Here d is about 19.9, far beyond the range of 6. The ramp stops at 0 and does not go
    // negative.
    EXPECT_EQ(at({10, 10, 10}), 0.0f);
    EXPECT_EQ(vs.gen->TemperatureIndex({100, 0, 0}), 0) << "unknown keys read cell 0";

    vs.gen->CreatePlanet(planet(2, Type::Flat, {{1.0f, 20.0f}}));  // 55 x 44 x 55, H = (27, 22, 27)
    EXPECT_EQ(vs.gen->_temperature.size(), 55u * 44u * 55u);
    EXPECT_EQ(at({-1, -12, -1}), 0.0f) << "raw row 10 and up start at 0";
    // The height key -13 is row -13 + 22 = 9. Its distance is about 11.52, which leaves 20 - 11.52
    // = 8.48, while one row higher the field starts at 0.
    EXPECT_FLOAT_EQ(at({-1, -13, -1}), 20.0f - std::sqrt(0.25f + 132.25f + 0.25f)) << "row 9 keeps its ramp";
    EXPECT_EQ(at({20, -12, 0}), -0.5f) << "e > 19";
    EXPECT_EQ(at({13, -12, 0}), -0.25f) << "18 < e <= 19";
}

TEST(WorldGeneratorTest, RefillingAfterAPlanetWithoutTemperaturesStaysInsideTheField) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0, Type::Basic, {{1.0f, 6.0f}}));
    // An empty temperature list leaves the earlier field in place, so its size no longer matches
    // the grid: 35937 cells where 133100 belong.
    vs.gen->CreatePlanet(planet(2, Type::Flat, {}));  // keeps the 33^3 field on the 5x4x5 grid
    EXPECT_EQ(vs.gen->_temperature.size(), 33u * 33u * 33u);
    vs.gen->CreatePlanet(planet(2, Type::Flat, {{1.0f, 6.0f}}));  // same shape: refill
    EXPECT_EQ(vs.gen->_temperature.size(), 55u * 44u * 55u) << "the field is rebuilt for the grid in use";
    // Keys are looked up through the dictionary, so it has to be rebuilt with the field. An entry
    // left from another size could point at the wrong cell.
    EXPECT_EQ(vs.gen->_temperatureDictionary.size(), vs.gen->_temperature.size());

    VoxelScene fresh;
    fresh.gen->CreatePlanet(planet(0, Type::Basic, {}));  // no field at all: temperatures read 0
    EXPECT_TRUE(fresh.gen->_temperature.empty());
    EXPECT_EQ(fresh.gen->TemperatureAt({0, 0, 0}), 0.0f);
    // Heating is part of this call, and with an empty field there is no cell to warm. The hit
    // still carves and returns a positive count.
    EXPECT_GT(fresh.chunkAt({1, 1, 2})->RemoveTerrainDensity({0, 0, 13}, 3.0f, 5.0f, false, true), 0.0f);
    fresh.gen->CreatePlanet(planet(0, Type::Basic, {{1.0f, 6.0f}}));
    EXPECT_EQ(fresh.gen->_temperature.size(), 33u * 33u * 33u);
}

TEST(WorldGeneratorTest, DebrisTemplateFollowsThePlanetKind) {
    VoxelScene vs;
    vs.gen->_debris = wb::Template("Rock", [](wb::GameObject&) {});
    vs.gen->_machineDebris = wb::Template("Gear", [](wb::GameObject&) {});
    vs.gen->_ghostDebris = wb::Template("Ghost", [](wb::GameObject&) {});
    Type current = Type::Basic;
    // The hook captures the variable by reference, so changing it below changes the planet kind
    // without setting the hook again.
    VoxelLink::currentPlanetType = [&] { return current; };
    EXPECT_EQ(vs.gen->GetDebris(), vs.gen->_debris);
    current = Type::Shielded;
    EXPECT_EQ(vs.gen->GetDebris(), vs.gen->_machineDebris);
    current = Type::NoShell;
    EXPECT_EQ(vs.gen->GetDebris(), vs.gen->_ghostDebris);
}

TEST(WorldGeneratorTest, ApocalypseThrowsAPiecePerFullOctant) {
    VoxelScene vs;
    vs.gen->_debris = wb::Template("Rock", [](wb::GameObject&) {});
    std::vector<DebrisSetup> setups;
    VoxelLink::setUpDebris = [&](wb::GameObject&, const DebrisSetup& s) { setups.push_back(s); };
    vs.gen->CreatePlanet(planet(0));
    vs.gen->VoxelApocalypse();
    int expected = 0;
    for (VoxelChunk* c : vs.gen->chunks()) {
        // A chunk is split into eight octants with at most one piece from each, which gives the
        // upper limit.
        EXPECT_LE(c->debrisSpawned(), 8);
        expected += c->debrisSpawned();
    }
    // The pieces counted by the chunks must match the calls that reached the hook, so none is
    // counted without being set up.
    EXPECT_EQ(static_cast<int>(setups.size()), expected);
    EXPECT_GE(expected, 27);
    for (const DebrisSetup& s : setups) {
        EXPECT_GE(s.scale, 0);
        EXPECT_GE(s.explosionForce, 150.0f);
        EXPECT_LT(s.explosionForce, 650.0f);
        EXPECT_EQ(s.explosionRadius, 20.0f);
        EXPECT_EQ(s.explosionPosition, glm::vec3(0.0f));
    }
    // The full centre chunk: 216 solid samples per lower octant, 1331 in all -> scale 1 for its big octant.
    EXPECT_TRUE(std::any_of(setups.begin(), setups.end(), [](const DebrisSetup& s) { return s.scale >= 1; }));
}
