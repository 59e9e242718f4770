/*
 * Exercises a single voxel chunk: its 11 x 11 x 11 density samples, the mesh built from them and
 * the glow painted on that mesh. Most tests let the generator build a planet and then damage one
 * chunk directly; a few set samples by hand in an isolated chunk. Damage raises densities, lowers
 * the planet's shared mass, shifts the generator's shared temperature field and marks the chunk,
 * but leaves the mesh alone. The mesh follows when a frame runs or a test calls CreateMeshData, so
 * tests that compare vertices must do one of these first. Neighbouring chunks hold their own
 * copies of the samples on a common face, which is why seam tests hit both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "tests/game/voxel/VoxelTestSupport.h"

using voxeltest::planet;
using voxeltest::VoxelScene;

namespace {

// Samples are stored with x outermost and z innermost: (9, 5, 5) is 9 * 121 + 5 * 11 + 5 = 1149,
// and (10, 10, 10) is 1330, the last one.
int sampleIndex(int x, int y, int z) {
    return x * 121 + y * 11 + z;
}

// Solid means strictly below 0.5. The count is at most 1331, which a float holds exactly, so
// callers can compare it with a mass by equality.
float solidSamplesOf(const VoxelChunk& c) {
    return static_cast<float>(
        std::count_if(c._density.begin(), c._density.end(), [](float d) { return d < 0.5f; }));
}

// A chunk far from the planet and the protected box, all air, whose samples a test sets by hand.
VoxelChunk& isolatedChunk(VoxelScene& vs) {
    VoxelChunk* c = vs.gen->CreateVoxelChunk({7, 7, 7});
    c->Spawn(10, vs.gen);
    c->PopulateChunk({105.0f, 105.0f, 105.0f}, 0);
    return *c;
}

}  // namespace

TEST(VoxelChunkTest, DefaultPlanetSurfaceSitsAtFifteenAndMassCountsFaceSamplesInEveryChunk) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0));
    ASSERT_EQ(vs.gen->chunks().size(), 27u);

    // Chunk (1,1,1) spans -5..5; chunk (2,1,1) spans 5..15 on x.
    VoxelChunk* rim = vs.chunkAt({2, 1, 1});
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(rim->_chunkCentre, glm::vec3(5.0f, -5.0f, -5.0f));
    // The values follow r - 14.5 with a floor of -1: r = 14 gives -0.5, r = 15 gives 0.5, and the
    // centre's -14.5 is cut to -1.
    EXPECT_FLOAT_EQ(rim->_density[sampleIndex(9, 5, 5)], -0.5f) << "world (14, 0, 0)";
    EXPECT_FLOAT_EQ(rim->_density[sampleIndex(10, 5, 5)], 0.5f) << "r = 15 is the surface, not solid";
    VoxelChunk* upper = vs.chunkAt({2, 2, 1});  // corner (5, 5, -5)
    EXPECT_NEAR(upper->_density[sampleIndex(7, 3, 5)], std::sqrt(208.0f) - 14.5f, 1e-5f)
        << "world (12, 8, 0)";
    EXPECT_FLOAT_EQ(upper->_density[sampleIndex(4, 7, 5)], 0.5f) << "world (9, 12, 0): r = 15";
    EXPECT_FLOAT_EQ(vs.chunkAt({1, 1, 1})->_density[sampleIndex(5, 5, 5)], -1.0f) << "deep rock";

    // A face sample is counted once in each chunk that holds it, so the planet's mass is larger
    // than its number of distinct solid points.
    float sum = 0, direct = 0;
    for (VoxelChunk* c : vs.gen->chunks()) {
        sum += c->_mass;
        direct += solidSamplesOf(*c);
    }
    EXPECT_EQ(sum, direct);
    EXPECT_EQ(*VoxelLink::fullMass, sum);
    EXPECT_EQ(*VoxelLink::planetMass, sum);

    // A hit on the seam plane x = 5 removes the shared samples from both chunks, and the planet loses both.
    VoxelChunk* inner = vs.chunkAt({1, 1, 1});
    // World (5, 4, 0) is local (10, 9, 5) in the inner chunk, whose corner is at -5, and (0, 9, 5)
    // in the rim chunk, whose x starts at 5.
    const glm::vec3 hit(5.0f, 4.0f, 0.0f);
    const float massInner = inner->_mass, massRim = rim->_mass;
    const float before = *VoxelLink::planetMass;
    const float a = inner->RemoveTerrainDensity(hit, 2.5f, 5.0f, false, false);
    const float b = rim->RemoveTerrainDensity(hit, 2.5f, 5.0f, false, false);
    EXPECT_GT(a, 0.0f);
    EXPECT_GT(b, 0.0f);
    // The return value is the number of samples that stopped being solid. Both calls take their
    // own copies of the seam samples off the planet, so the two results add up.
    EXPECT_EQ(*VoxelLink::planetMass, before - a - b);
    EXPECT_EQ(inner->_mass, massInner) << "damage leaves the fill-time mass";
    EXPECT_EQ(rim->_mass, massRim);
    EXPECT_EQ(*VoxelLink::fullMass, sum);
    EXPECT_GE(inner->_density[sampleIndex(10, 9, 5)], 0.5f)
        << "face sample (5, 4, 0) carved in the inner chunk";
    EXPECT_GE(rim->_density[sampleIndex(0, 9, 5)], 0.5f) << "and its copy in the rim chunk";
}

TEST(VoxelChunkTest, ShapesMarkFarSamplesDeadExceptTheCube) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0));
    VoxelChunk* corner = vs.chunkAt({0, 0, 0});
    EXPECT_FALSE(corner->_voxelAlive[sampleIndex(0, 0, 0)]) << "world (-15,-15,-15): density ~11.5";
    EXPECT_TRUE(corner->_voxelAlive[sampleIndex(10, 10, 10)]);
    // Here r is about 25.98, so the density is about 11.48. The hit below is centred on this very
    // sample, so only its dead flag can keep the value unchanged.
    const float dead = corner->_density[sampleIndex(0, 0, 0)];
    corner->RemoveTerrainDensity({-15.0f, -15.0f, -15.0f}, 1.5f, 5.0f, false, false);
    EXPECT_EQ(corner->_density[sampleIndex(0, 0, 0)], dead) << "dead samples are never damaged";

    // Building another shape replaces the chunks, so the loop asks the generator for its list
    // again and leaves the earlier pointer alone.
    vs.gen->CreatePlanet(planet(5, PlanetObject::PlanetType::Cube));
    for (VoxelChunk* c : vs.gen->chunks())
        EXPECT_TRUE(std::all_of(c->_voxelAlive.begin(), c->_voxelAlive.end(), [](auto a) { return a != 0; }));
}

TEST(VoxelChunkTest, EmptyChunkBuildsOnceThenIsSkipped) {
    VoxelScene vs;
    VoxelChunk& c = isolatedChunk(vs);
    EXPECT_EQ(c._mass, 0.0f);
    // The one build comes from populating the chunk. It yields no vertices and leaves the chunk
    // inactive.
    EXPECT_EQ(c.buildCount(), 1);
    EXPECT_FALSE(c._chunkActive);
    EXPECT_TRUE(c._vertices.empty());
    c._updateChunk = true;
    WorldGenerator::WorldGeneratorUpdate = true;
    // An isolated chunk is not in the generator's list. It has to be added and the count updated,
    // or the frame's pass would not visit it and the unchanged build count would prove nothing.
    WorldGenerator::_voxelChunks.emplace_back(&c);
    vs.gen->_voxelChunkCount = static_cast<int>(WorldGenerator::_voxelChunks.size());
    vs.frame();
    EXPECT_EQ(c.buildCount(), 1);
    // The pass did reach the chunk: it cleared the mark without building a mesh.
    EXPECT_FALSE(c._updateChunk);
}

TEST(VoxelChunkTest, ZeroAndNegativeAmplitudeRemoveNothingButMarkTheChunk) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0, PlanetObject::PlanetType::Basic, {{0.5f, 20.0f}}));
    VoxelChunk* c = vs.chunkAt({1, 1, 2});
    const glm::vec3 hit(0.0f, 0.0f, 12.0f);
    const std::vector<float> density = c->_density;

    const std::vector<float> field = vs.gen->_temperature;
    EXPECT_EQ(c->RemoveTerrainDensity(hit, 3.0f, 0.0f, true, true), 0.0f);
    EXPECT_EQ(vs.gen->_temperature, field) << "amplitude 0 changes no temperature";
    EXPECT_EQ(c->_density, density);
    EXPECT_TRUE(c->_updateChunk);
    EXPECT_TRUE(WorldGenerator::WorldGeneratorUpdate);

    // The zero-amplitude hit left the mark set. It is cleared here so that the next check can only
    // pass if the cooling hit sets it again.
    c->_updateChunk = false;
    EXPECT_FALSE(c->RemoveTerrain(hit, 3.0f, -2.0f, true, true));
    EXPECT_EQ(c->_density, density);
    EXPECT_TRUE(c->_updateChunk);
    EXPECT_TRUE(std::all_of(c->_impactAmount.begin(), c->_impactAmount.end(), [](float a) {
        return a == 0.0f;
    })) << "cooling paints no glow";
    // Adds up the change of the whole field since the copy was taken. The shared planet
    // temperature equals this sum, so it records changes since the build and not the field's
    // total.
    float cooled = 0;
    for (std::size_t i = 0; i < field.size(); ++i)
        cooled += vs.gen->_temperature[i] - field[i];
    EXPECT_LT(cooled, 0.0f);
    EXPECT_NEAR(*VoxelLink::planetTemp, cooled, 1e-4f) << "_planetTemp follows the net change";
}

// Heating never lifts a cell to 0.5; cooling tests T + f > -1 but subtracts f, so it goes on until a cell
// is at or below -1 - f and can end one step lower, never below -1.5 (f is at most 0.25).
TEST(VoxelChunkTest, HeatingStaysBelowHalfAndCoolingSettlesJustBelowMinusOne) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0, PlanetObject::PlanetType::Basic, {{0.1f, 3.0f}}));
    VoxelChunk* c = vs.chunkAt({1, 1, 2});
    const glm::vec3 hit(0.0f, 0.0f, 13.0f);
    for (int i = 0; i < 60; ++i)
        c->RemoveTerrainDensity(hit, 4.0f, 0.01f, false, false);
    float hottest = -100;
    for (float t : vs.gen->_temperature)
        hottest = std::max(hottest, t);
    EXPECT_LT(hottest, 0.5f);
    // The starting ramp peaks at (3 - 1) * 0.1 = 0.2 near the centre, so a cell above 0.4 must
    // have been warmed by the hits.
    EXPECT_GT(hottest, 0.4f) << "heating did reach the limit";

    for (int i = 0; i < 400; ++i)
        c->RemoveTerrainDensity(hit, 4.0f, -1.0f, false, false);
    float coldest = 100;
    int belowMinusOne = 0;
    for (float t : vs.gen->_temperature) {
        coldest = std::min(coldest, t);
        belowMinusOne += t < -1.0f ? 1 : 0;
    }
    EXPECT_LT(coldest, -1.0f);
    // With f = 0.25 a cell at -1.2 still passes the test (-0.95 > -1) and drops to -1.45. The next
    // hit sees -1.7 and leaves it there.
    EXPECT_GE(coldest, -1.5f);
    EXPECT_GT(belowMinusOne, 10);
    // Exact equality is meant: once no cell passes the cooling test, another hit must not change a
    // single bit.
    const std::vector<float> settled = vs.gen->_temperature;
    c->RemoveTerrainDensity(hit, 4.0f, -1.0f, false, false);
    EXPECT_EQ(vs.gen->_temperature, settled) << "cooling has stopped everywhere";
}

TEST(VoxelChunkTest, DebrisPiecesFollowRemovedSamples) {
    struct Case {
        int removed;
        int pieces;
    };
    // Below eight removed samples there is no debris, and eight give one piece. Fifteen already
    // give two, so the count is not a whole division by eight, which would give 1.
    for (const Case& k : {Case{7, 0}, Case{8, 1}, Case{15, 2}, Case{16, 2}}) {
        VoxelScene vs;
        int made = 0;
        std::vector<DebrisSetup> setups;
        vs.gen->_debris = wb::Template("Rock", [](wb::GameObject&) {});
        VoxelLink::setUpDebris = [&](wb::GameObject& piece, const DebrisSetup& s) {
            EXPECT_EQ(piece.name(), "Rock");
            setups.push_back(s);
            ++made;
        };
        VoxelChunk& c = isolatedChunk(vs);
        // Lays the samples in rows of five along x, from local x = 2 and z = 4. The sixteenth
        // lands on (2, 5, 7), about 2.8 from the hit at (4, 5, 5), so radius 4.5 reaches them all.
        // The alive flag is set by hand because damage passes over dead samples.
        for (int i = 0; i < k.removed; ++i) {
            c._density[sampleIndex(2 + i % 5, 5, 4 + i / 5)] = 0.2f;
            c._voxelAlive[sampleIndex(2 + i % 5, 5, 4 + i / 5)] = 1;
        }
        const glm::vec3 hit = c._chunkCentre + glm::vec3(4.0f, 5.0f, 5.0f);
        EXPECT_EQ(c.RemoveTerrainDensity(hit, 4.5f, 10.0f, false, false), static_cast<float>(k.removed));
        EXPECT_EQ(made, 0) << "no debris unless asked";
        // The first carve pushed these samples out of the solid range, so they are made solid
        // again for the run with debris switched on. Their alive flags are still set.
        for (int i = 0; i < k.removed; ++i)
            c._density[sampleIndex(2 + i % 5, 5, 4 + i / 5)] = 0.2f;
        EXPECT_EQ(c.RemoveTerrainDensity(hit, 4.5f, 10.0f, true, false), static_cast<float>(k.removed));
        EXPECT_EQ(made, k.pieces) << k.removed << " samples";
        for (const DebrisSetup& s : setups) {
            EXPECT_EQ(s.explosionForce, 500.0f);
            // Ordinary damage passes its own radius on to the debris and uses scale -1, while the
            // pieces of an apocalypse carry a scale of 0 or more.
            EXPECT_EQ(s.explosionRadius, 4.5f);
            EXPECT_EQ(s.scale, -1);
        }
    }
}

TEST(VoxelChunkTest, DebrisNeedsAFreeSpotWithinTenTries) {
    VoxelScene vs;
    int made = 0, queries = 0;
    vs.gen->_debris = wb::Template("Rock", [](wb::GameObject&) {});
    VoxelLink::setUpDebris = [&](wb::GameObject&, const DebrisSetup&) { ++made; };
    VoxelLink::bodyMask = [] { return 1u << 10; };
    VoxelLink::overlapsSolid = [&](const glm::vec3&, float radius, std::uint32_t mask) {
        EXPECT_EQ(radius, 2.0f);
        EXPECT_EQ(mask, 1u << 10);
        return ++queries <= 12;  // the first piece never finds room, the second does on its third try
    };
    VoxelChunk& c = isolatedChunk(vs);
    // Sixteen solid samples make two pieces, as in the test above.
    for (int i = 0; i < 16; ++i) {
        c._density[sampleIndex(2 + i % 5, 5, 4 + i / 5)] = 0.2f;
        c._voxelAlive[sampleIndex(2 + i % 5, 5, 4 + i / 5)] = 1;
    }
    c.RemoveTerrainDensity(c._chunkCentre + glm::vec3(4.0f, 5.0f, 5.0f), 4.5f, 10.0f, true, false);
    // The first piece uses up its ten tries and is dropped. The second is blocked on queries 11
    // and 12 and finds room on 13, so a piece without room does not stop the ones after it.
    EXPECT_EQ(queries, 13);
    EXPECT_EQ(made, 1);
}

TEST(VoxelChunkTest, ProtectedBoxSurvivesEveryDamageUntilTheSlidersSwitchItOff) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0));
    VoxelChunk* centre = vs.chunkAt({1, 1, 1});  // samples -5..5, origin at local (5,5,5)
    const float origin = centre->_density[sampleIndex(5, 5, 5)];
    const float edge = centre->_density[sampleIndex(6, 5, 5)];  // world (1,0,0): on the box face, not inside
    centre->RemoveTerrainDensity(glm::vec3(0.0f), 3.0f, 10.0f, false, false);
    // The line from z = 40 aims at the origin, so both kinds of damage are tried on the protected
    // sample.
    centre->RemoveTerrainGauss(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 40.0f), 100.0f, 1, 1, false, false);
    EXPECT_EQ(centre->_density[sampleIndex(5, 5, 5)], origin);
    EXPECT_GT(centre->_density[sampleIndex(6, 5, 5)], edge) << "the box test is strict";
    EXPECT_TRUE(centre->CheckGridPos(glm::vec3(0.9f, -0.9f, 0.0f)));
    EXPECT_FALSE(centre->CheckGridPos(glm::vec3(1.0f, 0.0f, 0.0f)));

    wb::GameObject& visual = vs.scene.createObject("Grid Box");
    vs.gen->_gridBox = &visual.transform();
    // Moving one slider away from 1 keeps the box on and resizes its visual. Along x the box now
    // holds 2.5, where 1.0 was already outside before.
    vs.gen->GridXUpdate(3.0f);
    EXPECT_TRUE(vs.gen->gridEnabled);
    EXPECT_TRUE(visual.activeSelf());
    EXPECT_EQ(visual.transform().localScale(), glm::vec3(4.0f, 0.1f, 0.1f));
    EXPECT_TRUE(centre->CheckGridPos(glm::vec3(2.5f, 0.5f, 0.5f)));

    // The y and z sliders were never moved, so with x back at 1 all three are at 1. That switches
    // the box off, and CheckGridPos no longer shields the centre from the hit below.
    vs.gen->GridXUpdate(1.0f);
    EXPECT_FALSE(vs.gen->gridEnabled);
    EXPECT_FALSE(visual.activeSelf());
    centre->RemoveTerrainDensity(glm::vec3(0.0f), 2.0f, 10.0f, false, false);
    EXPECT_GT(centre->_density[sampleIndex(5, 5, 5)], origin) << "with the box off the centre can be dug";
}

TEST(VoxelChunkTest, GaussCutsAOneSampleTunnelAlongTheLine) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0));
    VoxelChunk* c = vs.chunkAt({1, 2, 1});  // y 5..15
    const std::vector<float> before = c->_density;
    const float mass = *VoxelLink::planetMass;
    // From above the planet straight down through (0, 8, 0).
    EXPECT_TRUE(c->RemoveTerrainGauss({0.0f, 8.0f, 0.0f}, {0.0f, 40.0f, 0.0f}, 20.0f, 1, 1, false, false));
    int changed = 0;
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < 11; ++y)
            for (int z = 0; z < 11; ++z) {
                const int i = sampleIndex(x, y, z);
                // Exact comparison is enough here: a sample the line does not touch keeps its
                // value bit for bit.
                if (c->_density[i] == before[i]) continue;
                ++changed;
                // The chunk's x and z both run from -5 to 5, so index 5 is world 0, the column the
                // line runs down. A changed sample elsewhere would mean a wider tunnel.
                EXPECT_EQ(x, 5);
                EXPECT_EQ(z, 5);
                EXPECT_FLOAT_EQ(c->_density[i], 1.0f);
            }
    EXPECT_GT(changed, 5);
    EXPECT_LT(*VoxelLink::planetMass, mass);
    EXPECT_TRUE(c->_updateChunk);

    VoxelChunk* far = vs.chunkAt({0, 0, 0});
    const std::vector<float> farBefore = far->_density;
    // The line misses this chunk, yet the call returns true and marks it. The result therefore
    // does not tell whether a sample was cut.
    EXPECT_TRUE(far->RemoveTerrainGauss({0.0f, 8.0f, 0.0f}, {0.0f, 40.0f, 0.0f}, 20.0f, 1, 1, false, false));
    EXPECT_EQ(far->_density, farBefore);
    EXPECT_TRUE(far->_updateChunk);
}

TEST(VoxelChunkTest, ImpactSlotsRefreshNearbyAndOtherwiseReplaceTheWeakest) {
    VoxelScene vs;
    VoxelChunk& c = isolatedChunk(vs);
    // The impacts lie 10 apart, so none refreshes another and slot i gets impact i. Their
    // strengths rise from 1.0, which leaves slot 0 the weakest.
    for (int i = 0; i < VoxelChunk::kImpactSlots; ++i)
        c.Impact(glm::vec3(10.0f * i, 0, 0), 2.0f, 1.0f + 0.1f * i);
    EXPECT_FLOAT_EQ(c._impactAmount[0], 1.0f);
    // The new point is 0.5 from slot 3 at x = 30. The slot takes the new radius and strength but
    // keeps its old position.
    c.Impact(glm::vec3(30.5f, 0, 0), 3.0f, 6.0f);  // within 1 of slot 3: refreshed, not clamped
    EXPECT_FLOAT_EQ(c._impactAmount[3], 6.0f);
    EXPECT_FLOAT_EQ(c._impactDistance[3], 3.0f);
    EXPECT_EQ(c._impactPos[3], glm::vec3(30.0f, 0, 0));
    c.Impact(glm::vec3(-50.0f, 0, 0), 2.0f, 9.0f);  // replaces slot 0, the weakest, clamped to 4
    EXPECT_EQ(c._impactPos[0], glm::vec3(-50.0f, 0, 0));
    EXPECT_FLOAT_EQ(c._impactAmount[0], 4.0f);

    VoxelChunk& fresh = isolatedChunk(vs);
    fresh.Impact(glm::vec3(500.0f), 1.0f, 2.0f);
    EXPECT_EQ(fresh._impactPos[0], glm::vec3(500.0f)) << "ties go to slot 0";
}

TEST(VoxelChunkTest, OnlyWarmVerticesGlowAndRedStopsAtThree) {
    VoxelScene vs;
    // Warm in the upper half of the field, cold below.
    vs.gen->CreatePlanet(planet(0, PlanetObject::PlanetType::Basic, {{1.0f, 40.0f}}));
    // (n / 33) % 33 is the middle index of the cell, the height. Index 16 is key 0, so the field
    // turns warm from there up, and this chunk, spanning y -5 to 5, gets vertices of both kinds.
    for (std::size_t n = 0; n < vs.gen->_temperature.size(); ++n)
        vs.gen->_temperature[n] = (static_cast<int>(n / 33) % 33) >= 16 ? 0.3f : -0.3f;
    VoxelChunk* c = vs.chunkAt({2, 1, 1});
    // The field was overwritten after the planet was built, so the mesh has to be made again for
    // its vertices to pick up the new temperatures.
    c->CreateMeshData();
    ASSERT_FALSE(c->_vertices.empty());
    // The points are 1.5 apart, more than the distance of 1 within which a slot is refreshed, so
    // they fill three slots. Their glow overlaps and drives red up to its cap of 3.
    for (int i = 0; i < 3; ++i)
        c->Impact(glm::vec3(14.0f, 0.0f, 0.0f) + glm::vec3(0, 0, 1.5f * i), 8.0f, 4.0f);
    c->PaintImpacts();
    int warmGlow = 0, coldGlow = 0;
    for (std::size_t v = 0; v < c->_vertColour.size(); ++v) {
        const glm::vec4 col = c->_vertColour[v];
        EXPECT_LE(col.r, 3.0f);
        EXPECT_EQ(col.g, 0.0f);
        // Blue carries the vertex temperature and red the glow, so the sign of blue tells below
        // whether a glowing vertex is warm or cold.
        EXPECT_EQ(col.b, c->vertexTemperatures()[v]);
        EXPECT_GE(col.a, 1.0f);
        if (col.r > 0) (col.b > 0 ? warmGlow : coldGlow) += 1;
    }
    EXPECT_GT(warmGlow, 0);
    EXPECT_EQ(coldGlow, 0);
    EXPECT_TRUE(
        std::any_of(c->_vertColour.begin(), c->_vertColour.end(), [](auto& v) { return v.r == 3.0f; }));
    EXPECT_EQ(c->_mesh->colors(), c->_vertColour);
}

TEST(VoxelChunkTest, GlowFadesOnATimerOnlyWhileTheChunkIsNotMarked) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0));
    VoxelChunk* c = vs.chunkAt({1, 1, 2});
    c->Impact(glm::vec3(0, 0, 14), 3.0f, 2.0f);
    c->_updateChunk = true;  // marked: the fade waits
    c->FadeImpacts();
    EXPECT_FLOAT_EQ(c->_impactAmount[0], 2.0f);
    c->_updateChunk = false;
    // A wait of zero makes the next fade step due at once, so no frames have to pass.
    c->_wait = 0.0f;
    c->FadeImpacts();
    EXPECT_FLOAT_EQ(c->_impactAmount[0], 1.0f) << "a fade step also caps the glow at 1";
    VoxelLink::graphicsLevel = [] { return 2; };
    c->_wait = 0.0f;
    c->FadeImpacts();
    // At graphics level 2 a step takes off 0.2 / 45, about 0.0044. The glow was already at 1, so
    // the cap does not hide the subtraction.
    EXPECT_FLOAT_EQ(c->_impactAmount[0], 1.0f - 0.2f / 45.0f);
}

TEST(VoxelChunkTest, SeamVerticesMatchInPositionAndTemperature) {
    VoxelScene vs;
    vs.gen->CreatePlanet(planet(0, PlanetObject::PlanetType::Basic, {{0.2f, 18.0f}}));
    VoxelChunk* a = vs.chunkAt({2, 1, 1});  // y -5..5
    VoxelChunk* b = vs.chunkAt({2, 2, 1});  // y 5..15: the seam plane y = 5 cuts the surface near x = 14
    // The sphere spans z -3 to 3 and y 2 to 8, so within the grid it touches these two chunks only
    // and no other needs a new mesh.
    a->RemoveTerrainDensity({14.0f, 5.0f, 0.0f}, 3.0f, 0.3f, false, false);  // warm and dent the seam
    b->RemoveTerrainDensity({14.0f, 5.0f, 0.0f}, 3.0f, 0.3f, false, false);
    // Both hits come before both meshes because the temperature field is shared: a mesh made
    // between them would miss the second hit's heat and disagree along the seam.
    a->CreateMeshData();
    b->CreateMeshData();
    int shared = 0;
    for (std::size_t i = 0; i < a->_vertices.size(); ++i) {
        if (a->_vertices[i].y != 5.0f) continue;
        // The search wants identical coordinates. A seam vertex that differed by one rounding step
        // would not be found and would fail the test.
        auto it = std::find(b->_vertices.begin(), b->_vertices.end(), a->_vertices[i]);
        ASSERT_NE(it, b->_vertices.end());
        ++shared;
        const auto j = static_cast<std::size_t>(it - b->_vertices.begin());
        EXPECT_EQ(a->vertexTemperatures()[i], b->vertexTemperatures()[j]) << "colour seam at vertex " << i;
    }
    // Both chunks meet the y = 5 plane with the same temperature keys, so seam colours agree too.
    EXPECT_GT(shared, 0);
    EXPECT_EQ(voxeltest::unmatchedEdges(vs.gen->chunks()), 0);
}
