// The Earth shell's damage passes and population bookkeeping, on small hand-placed shells.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/planet/Clouds.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetController.h"
#include "game/voxel/WorldGenerator.h"

namespace {

// Vertices on the x axis at the given distances from the origin, with colour (0, green, blue, 0.7).
std::shared_ptr<wb::Mesh> lineMesh(const std::vector<float>& xs, float green = 0.5f, float blue = 0.0f) {
    // No normals or triangles are set: the damage passes work on vertex positions and colours
    // alone.
    auto mesh = std::make_shared<wb::Mesh>();
    std::vector<glm::vec3> v;
    std::vector<glm::vec4> c;
    for (float x : xs) {
        v.emplace_back(x, 0.0f, 0.0f);
        c.emplace_back(0.0f, green, blue, 0.7f);
    }
    mesh->setVertices(std::move(v));
    mesh->setColors(std::move(c));
    return mesh;
}

// Sets up a shell with its cloud layer and a world generator, and gives tests short ways to swap
// the shell and read colours. In a vertex colour red is scorch, green is population (1.0 stands
// for 100) and blue is destruction, where 1 means fully destroyed; the damage passes leave alpha
// as it is.
class EarthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        PlanetController::ResetStatics();
        // Mass equal to full mass keeps the collapse rule, which empties vertices below 80 %, out
        // of every test that doesn't lower it.
        PlanetController::_planetMass = 100.0f;
        PlanetController::_fullMass = 100.0f;
        wb::Shader::clearGlobals();
        scene.build([&] {
            auto& shellObj = scene.createObject("Shell");
            shellObj.addComponent<wb::MeshRenderer>();
            earth = &shellObj.addComponent<Earth>();
            auto& cloudObj = scene.createObject("Clouds", &shellObj.transform());
            cloudObj.addComponent<wb::MeshRenderer>();
            cloudLayer = &cloudObj.addComponent<Clouds>();
            earth->clouds = cloudLayer;
            generator = &scene.createObject("World").addComponent<WorldGenerator>();
            // With the grid on, vertices inside its box would be shielded from damage.
            generator->gridEnabled = false;
            earth->worldGenerator = generator;
        });
        // Registers the shell with the controller, whose static GetClosestPop is expected to
        // answer for it.
        PlanetController::_planetShell = earth;
    }
    void TearDown() override {
        PlanetController::ResetStatics();
        wb::Time::reset();
    }

    // SetChunk also clears running shockwaves and the killed count, so one test can use several
    // shells in turn, each starting fresh.
    void setShell(std::shared_ptr<wb::Mesh> mesh) {
        earth->SetChunk(std::move(mesh), nullptr, PlanetObject{});
    }
    // Earth works on its own colour list and copies it to the mesh; these two helpers read either
    // side, so a test can tell whether the copy was made.
    const glm::vec4& colour(int i) const { return earth->_vertColours[static_cast<std::size_t>(i)]; }
    const glm::vec4& meshColour(int i) const { return earth->mesh()->colors()[static_cast<std::size_t>(i)]; }
    // Sets the time step that shockwaves and the apocalypse read, so it must come before the call
    // that uses it.
    static void frame(float dt) { wb::Time::beginFrame(dt); }

    wb::Scene scene{"planet"};
    Earth* earth = nullptr;
    Clouds* cloudLayer = nullptr;
    WorldGenerator* generator = nullptr;
};

}  // namespace

TEST_F(EarthTest, AreaDamageFollowsDistanceAndRadiusOnly) {
    // Radius 4: the edge, just inside, the destroyed inner half and the centre.
    setShell(lineMesh({4.0f, 3.999f, 3.0f, 1.0f, 0.0f, 9.0f, 1.6f, 1.96f, 2.04f}));
    earth->ApplyDamage(123.0f, 4.0f, glm::vec3(0.0f), true);
    struct Case {
        int index;
        float red, green, blue;
    };
    // With k = 1 - d / R, red gains k / 5, green drops to 0, and blue gains k only where k is
    // above 0.5. At distance 1.96, k = 0.51 gives red 0.102 and blue 0.51; at 2.04, k = 0.49 gives
    // red 0.098 and no blue.
    const Case cases[] = {
        {0, 0.0f, 0.5f, 0.0f},      // exactly on the radius: untouched
        {1, 0.00005f, 0.0f, 0.0f},  // just inside: everyone dies, almost no scorch
        {2, 0.05f, 0.0f, 0.0f},     // outer half: scorched, not destroyed
        {3, 0.15f, 0.0f, 0.75f},    // inner half: destroyed by k = 0.75
        {4, 0.2f, 0.0f, 1.0f},      // centre: the most scorch, fully destroyed
        {5, 0.0f, 0.5f, 0.0f},      // outside
        {6, 0.12f, 0.0f, 0.6f},     // 0.4 R: inside the destroyed inner half
        {7, 0.102f, 0.0f, 0.51f},   // just inside half the radius
        {8, 0.098f, 0.0f, 0.0f},    // just beyond it: scorched only
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(colour(c.index).r, c.red, 1e-5f) << c.index;
        EXPECT_FLOAT_EQ(colour(c.index).g, c.green) << c.index;
        EXPECT_NEAR(colour(c.index).b, c.blue, 1e-5f) << c.index;
        EXPECT_FLOAT_EQ(colour(c.index).a, 0.7f) << c.index;
        EXPECT_EQ(meshColour(c.index), colour(c.index)) << "written back to the mesh";
    }
    // The same hit with another amount and update flag does the same again.
    const std::vector<glm::vec4> once = earth->_vertColours;
    setShell(lineMesh({4.0f, 3.999f, 3.0f, 1.0f, 0.0f, 9.0f, 1.6f, 1.96f, 2.04f}));
    earth->ApplyDamage(0.0f, 4.0f, glm::vec3(0.0f), false);
    EXPECT_EQ(earth->_vertColours, once);
}

TEST_F(EarthTest, PopulationUpdateFeedsThePlanetController) {
    setShell(lineMesh({0.0f, 1.0f, 10.0f, 20.0f}, 0.5f));
    EXPECT_EQ(earth->GetPopCount(), 200);
    EXPECT_EQ(earth->GetKilledPopCount(), 0);

    // Radius 1.5 covers the vertices at 0 and 1, so two of the four groups of 50 die.
    earth->ApplyDamage(1.0f, 1.5f, glm::vec3(0.0f), false);
    EXPECT_EQ(earth->GetPopCount(), 100);
    EXPECT_EQ(earth->GetKilledPopCount(), 100);
    EXPECT_EQ(PlanetController::_popCount, 100);
    EXPECT_EQ(PlanetController::_killedPopCount, 100);

    // killed = population + killed - n, population = n: people coming back lower the killed count.
    earth->UpdatePopulation(130);
    EXPECT_EQ(earth->GetPopCount(), 130);
    EXPECT_EQ(earth->GetKilledPopCount(), 70);
    earth->SetPopCount(5);
    EXPECT_EQ(earth->GetPopCount(), 5);
    earth->ResetKilledPopCount();
    EXPECT_EQ(earth->GetKilledPopCount(), 0);
}

TEST_F(EarthTest, PopulationIsTheIntegerPartPerVertex) {
    // 0.019 holds 1 million, 0.999 holds 99, 1.0 holds 100; fractions never add up across vertices.
    auto mesh = lineMesh({0.0f, 1.0f, 2.0f, 3.0f});
    mesh->setColors(
        std::vector<glm::vec4>{{0, 0.019f, 0, 1}, {0, 0.999f, 0, 1}, {0, 1.0f, 0, 1}, {0, 0.009f, 0, 1}});
    setShell(mesh);
    // Adding the fractions first would give 1.9 + 99.9 + 100 + 0.9 = 202.7 and so 202; cutting
    // each vertex to a whole number gives 200.
    EXPECT_EQ(earth->GetPopCount(), 1 + 99 + 100 + 0);
}

TEST_F(EarthTest, DestroyedVerticesAreSkippedByAreaDamageAndShockwavesButNotTheGaussLine) {
    // Blue 1 marks both vertices as destroyed while green still holds 0.3, so a pass that failed
    // to skip them would show up in the colours.
    setShell(lineMesh({0.0f, 0.5f}, 0.3f, 1.0f));
    const std::vector<glm::vec4> before = earth->_vertColours;
    earth->ApplyDamage(1.0f, 5.0f, glm::vec3(0.0f), false);
    EXPECT_EQ(earth->_vertColours, before);
    // The pass changed no colour but still recounted, and the count leaves out vertices with full
    // blue even though their green is not 0.
    EXPECT_EQ(earth->GetPopCount(), 0) << "destroyed vertices no longer count";

    setShell(lineMesh({0.0f, 0.5f}, 0.3f, 1.0f));
    earth->NewShockwave(1.0f, 5.0f, glm::vec3(0.0f));
    frame(0.1f);
    earth->update();
    EXPECT_EQ(earth->_vertColours, before);

    // The gauss line from far out along +x through the origin still burns vertex 0 (on the line).
    setShell(lineMesh({0.0f, 0.5f}, 0.3f, 1.0f));
    earth->ApplyDamageGauss(glm::vec3(0.0f), glm::vec3(-30.0f, 0.0f, 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(colour(0).r, 1.0f);
    EXPECT_FLOAT_EQ(colour(0).g, 0.0f);
}

TEST_F(EarthTest, LostVoxelMassKillsEveryVisitedVertex) {
    // Exactly 80 % left is not yet a collapse; just below it every pass empties the vertices it walks.
    PlanetController::_planetMass = 80.0f;
    setShell(lineMesh({0.0f, 50.0f}, 0.4f));
    // Reaches vertex 0 only; the 40 people at distance 50 survive, because 80 of 100 is not below
    // the limit.
    earth->ApplyDamage(1.0f, 1.0f, glm::vec3(0.0f), false);
    EXPECT_EQ(earth->GetPopCount(), 40);

    PlanetController::_planetMass = 79.9f;
    // The hit is 500 units away with radius 1, so distance can't explain the deaths; only the mass
    // rule can. The killed count becomes 40 + 40 = 80.
    earth->ApplyDamage(1.0f, 1.0f, glm::vec3(-500.0f, 0.0f, 0.0f), false);
    EXPECT_EQ(earth->GetPopCount(), 0);
    EXPECT_EQ(earth->GetKilledPopCount(), 80);

    setShell(lineMesh({0.0f, 50.0f}, 0.4f));
    // Again aimed far from both vertices, as is the shockwave below, to show that all three passes
    // apply the mass rule to vertices they would not otherwise touch.
    earth->ApplyDamageGauss(glm::vec3(0.0f, 500.0f, 0.0f), glm::vec3(0.0f, 600.0f, 0.0f), 1.0f);
    EXPECT_EQ(earth->GetPopCount(), 0);
    setShell(lineMesh({0.0f, 50.0f}, 0.4f));
    earth->NewShockwave(1.0f, 0.0f, glm::vec3(0.0f, 500.0f, 0.0f));
    frame(0.1f);
    earth->update();
    EXPECT_EQ(earth->GetPopCount(), 0);
}

TEST_F(EarthTest, ShockwaveGrowsBySpeedSquaredAndEnds) {
    // The single vertex lies far beyond the largest range of this wave (1.5 + 9 = 10.5), so the
    // test watches the wave alone.
    setShell(lineMesh({100.0f}));
    earth->NewShockwave(3.0f, 1.0f, glm::vec3(0.0f));
    ASSERT_EQ(earth->_shockwaveCount, 1);
    EXPECT_FLOAT_EQ(earth->_shockwaves[0]._damageRange, 1.5f);
    float lastRange = 0.0f, lastSpeed = 0.0f;
    int frames = 0;
    // Range and speed are read before each update, because the wave is removed from the list in
    // the update that ends it. The cap on frames stops the loop if a wave never ends.
    while (earth->_shockwaveCount > 0 && frames < 1000) {
        lastRange = earth->_shockwaves[0]._damageRange;
        lastSpeed = earth->_shockwaves[0]._damageSpeed;
        frame(0.01f);
        earth->update();
        ++frames;
    }
    EXPECT_NEAR(frames, 600, 1) << "speed 3 slowing by 0.5 per second lasts 6 s";
    // Growth is speed summed over time: 3 slowing by 0.5 per second covers 3 * 3 / (2 * 0.5) = 9.
    // The last step is added by hand, as the wave was gone before its final range could be read.
    EXPECT_NEAR(lastRange + lastSpeed * 0.01f - 1.5f, 9.0f, 0.05f) << "radius grows by 3^2 in total";
    EXPECT_TRUE(earth->_shockwaves.empty());
}

TEST_F(EarthTest, ShockwaveDamagesAsTheRingSpreads) {
    setShell(lineMesh({1.0f, 4.0f}));
    earth->NewShockwave(2.0f, 1.0f, glm::vec3(0.0f));  // radius 1.5
    frame(0.25f);
    earth->update();
    EXPECT_FLOAT_EQ(colour(0).g, 0.0f);
    EXPECT_FLOAT_EQ(colour(1).g, 0.5f) << "beyond the first radius";
    EXPECT_EQ(earth->GetPopCount(), 50);
    // Ten frames make 2.5 s in all. The speed of 2 slows by 0.5 per second, so the range grows
    // from 1.5 to roughly 5, past the vertex at 4.
    for (int i = 0; i < 9; ++i) {
        frame(0.25f);
        earth->update();
    }
    EXPECT_FLOAT_EQ(colour(1).g, 0.0f) << "the ring reached it";
    // Only the sign is checked, since the amount depends on how many frames the vertex spends
    // inside the ring.
    EXPECT_GT(colour(1).r, 0.0f);
    EXPECT_EQ(earth->GetPopCount(), 0);
    EXPECT_EQ(earth->GetKilledPopCount(), 100);
}

TEST_F(EarthTest, TwoShockwavesBurnTwiceButCountOnce) {
    // Vertex 0 lies in the first two waves; vertex 2 only in the third, which runs after the count was
    // taken.
    setShell(lineMesh({1.0f, 40.0f, 80.0f}));
    // The first two waves start with range 1.5 and lie 1 unit from vertex 0 on either side, so k =
    // 1/3 for both. That is below 0.5, so the first wave scorches the vertex without destroying
    // it, and the second does not skip it.
    earth->NewShockwave(0.1f, 1.0f, glm::vec3(0.0f));
    earth->NewShockwave(0.1f, 1.0f, glm::vec3(2.0f, 0.0f, 0.0f));
    earth->NewShockwave(0.1f, 1.0f, glm::vec3(80.0f, 0.0f, 0.0f));
    frame(0.01f);
    // Called directly instead of through update, so that the counts can be checked after exactly
    // one pass and again after the next.
    earth->ApplyShockwave();
    EXPECT_NEAR(colour(0).r, 2.0f * (1.0f - 1.0f / 1.5f) / 5.0f, 1e-5f) << "scorched by both";
    EXPECT_FLOAT_EQ(colour(2).g, 0.0f);
    // Vertex 0 is already empty when the count is taken, while vertices 1 and 2 still hold 50
    // each. The third wave empties vertex 2 later in the same pass, which the next pass picks up.
    EXPECT_EQ(earth->GetPopCount(), 100) << "counted after the first wave only";
    earth->ApplyShockwave();
    EXPECT_EQ(earth->GetPopCount(), 50);
    EXPECT_EQ(earth->GetKilledPopCount(), 100);
}

TEST_F(EarthTest, GaussLineBandsAndReach) {
    // The gun sits 100 units out on -z and fires through the origin; vertices sit 100 units beyond the
    // gun at growing sideways offsets, so the angle to the line picks the band.
    const glm::vec3 gun(0.0f, 0.0f, -100.0f);
    auto mesh = std::make_shared<wb::Mesh>();
    const float offsets[] = {0.0f, 0.5f, 0.9f, 1.5f, 0.0f};
    std::vector<glm::vec3> v;
    for (int i = 0; i < 4; ++i)
        v.emplace_back(offsets[i], 0.0f, 0.0f);
    v.emplace_back(0.0f, 0.0f, 30.0f);  // on the line but beyond maxDistance of the impact
    mesh->setVertices(v);
    // Starting with blue at 0.2 shows that the two outer bands add to it: 0.2 + 0.75 = 0.95 and
    // 0.2 + 0.5 = 0.7.
    mesh->setColors(std::vector<glm::vec4>(v.size(), glm::vec4(0.0f, 0.5f, 0.2f, 1.0f)));
    setShell(mesh);
    // The arguments are the impact point, the gun's position and the reach around the impact.
    // Vertex 4 is 30 from the impact and so outside the reach of 20, although it lies on the line.
    earth->ApplyDamageGauss(glm::vec3(0.0f), gun, 20.0f);
    // Angles: 0, 0.005, 0.009 and 0.015 rad -> cos -1, -0.9999875, -0.9999595, -0.9998875.
    EXPECT_EQ(colour(0), glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_NEAR(colour(1).b, 0.95f, 1e-6f);
    EXPECT_NEAR(colour(1).r, 0.3f, 1e-6f);
    EXPECT_NEAR(colour(2).b, 0.7f, 1e-6f);
    EXPECT_NEAR(colour(2).r, 0.1f, 1e-6f);
    EXPECT_EQ(colour(3), glm::vec4(0.0f, 0.5f, 0.2f, 1.0f)) << "outside the narrowest band";
    EXPECT_EQ(colour(4), glm::vec4(0.0f, 0.5f, 0.2f, 1.0f)) << "too far from the impact";
    // Only vertices 3 and 4 still hold their 50 people; all three bands empty the vertices they
    // hit.
    EXPECT_EQ(earth->GetPopCount(), 100);
    // The line may push destruction past 1.
    earth->ApplyDamageGauss(glm::vec3(0.0f), gun, 20.0f);
    // The second shot adds another 0.75 to 0.95. Code that sums blue must therefore expect values
    // above 1.
    EXPECT_NEAR(colour(1).b, 1.7f, 1e-5f);

    // A line of zero length has no direction and hits nothing (no NaN reaches the colours).
    setShell(lineMesh({0.0f, 1.0f}));
    earth->ApplyDamageGauss(glm::vec3(0.0f), glm::vec3(0.0f), 5.0f);
    EXPECT_EQ(colour(0), glm::vec4(0.0f, 0.5f, 0.0f, 0.7f));
}

TEST_F(EarthTest, ProtectedGridBoxShieldsTheVerticesInsideIt) {
    struct Case {
        bool enabled;
        glm::vec3 size, pos;
        bool inside;
    };
    // Each coordinate times 1.2 must be strictly less than half the grid size on its axis. In the
    // fourth case x and z pass, 1.2 against 5, but y fails with 1.2 against 1, and one failing
    // axis is enough.
    const Case cases[] = {
        {true, {10, 10, 10}, {4, 0, 0}, true},      // 4.8 < 5
        {true, {10, 10, 10}, {4.2f, 0, 0}, false},  // 5.04 > 5
        {true, {12, 12, 12}, {0, 0, 5.0f}, false},  // on the face (1.2 * 5 = 6): not strictly inside
        {true, {10, 2, 10}, {1, 1, 1}, false},      // outside on one axis only
        {false, {10, 10, 10}, {0, 0, 0}, false},    // switched off
    };
    for (const Case& c : cases) {
        generator->gridEnabled = c.enabled;
        generator->gridSize = c.size;
        EXPECT_EQ(earth->CheckGridPos(c.pos), c.inside) << c.pos.x << " " << c.pos.y << " " << c.pos.z;
    }
    earth->worldGenerator.reset();
    EXPECT_FALSE(earth->CheckGridPos(glm::vec3(0.0f))) << "no generator, nothing protected";

    earth->worldGenerator = generator;
    generator->gridEnabled = true;
    generator->gridSize = glm::vec3(10.0f);
    // 1.2 * 1 is inside the half size of 5 and 1.2 * 4.5 = 5.4 is outside, while the radius of 10
    // below covers both vertices. Only the box can make the difference.
    setShell(lineMesh({1.0f, 4.5f}));
    earth->ApplyDamage(1.0f, 10.0f, glm::vec3(0.0f), false);
    EXPECT_FLOAT_EQ(colour(0).g, 0.5f) << "inside the box";
    EXPECT_FLOAT_EQ(colour(1).g, 0.0f);
    // The impact point is vertex 0 itself, right on the line, so the shield has to hold in the
    // gauss pass too.
    earth->ApplyDamageGauss(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(-50.0f, 0.0f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(colour(0).b, 0.0f);
}

TEST_F(EarthTest, FullyDestroyedShellRefusesNewDamageWhileRunningWavesGoOn) {
    // Both vertices sit at the wave's centre, where k = 1, so one pass destroys them fully.
    setShell(lineMesh({0.0f, 0.0f}, 0.5f, 0.0f));
    earth->NewShockwave(1.0f, 2.0f, glm::vec3(0.0f));
    frame(0.1f);
    earth->update();
    // The wave pass takes this measure. When it reaches the vertex count, here 2, the entry points
    // refuse new damage, and the rest of the test relies on that.
    ASSERT_FLOAT_EQ(earth->_deadVerts, 2.0f);
    earth->NewShockwave(1.0f, 2.0f, glm::vec3(0.0f));
    EXPECT_EQ(earth->_shockwaveCount, 1) << "refused";
    const std::vector<glm::vec4> before = earth->_vertColours;
    earth->ApplyDamage(1.0f, 5.0f, glm::vec3(0.0f), false);
    earth->ApplyDamageGauss(glm::vec3(0.0f), glm::vec3(-50.0f, 0.0f, 0.0f), 5.0f);
    EXPECT_EQ(earth->_vertColours, before);
    frame(0.1f);
    // A wave with speed 1 slowing by 0.5 per second runs for 2 s, so it is not yet due to end
    // after 0.2 s. The refusal applies to new waves only.
    earth->update();
    EXPECT_EQ(earth->_shockwaveCount, 1) << "the running wave keeps going";
}

TEST_F(EarthTest, PartlyDestroyedShellStillTakesDamage) {
    // Half the shell destroyed (one of them deepened past 1 by the gauss line) under two overlapping
    // waves: the measure counts each vertex once and at most 1, so the living half can still be hit.
    auto mesh = lineMesh({0.0f, 0.1f, 50.0f, 60.0f});
    mesh->setColors(
        std::vector<glm::vec4>{{0, 0, 5.0f, 1}, {0, 0, 1.0f, 1}, {0, 0.5f, 0, 1}, {0, 0.5f, 0, 1}});
    setShell(mesh);
    earth->NewShockwave(0.5f, 0.0f, glm::vec3(0.0f));
    earth->NewShockwave(0.5f, 0.0f, glm::vec3(0.0f));
    frame(0.1f);
    earth->update();
    // Counting blue uncapped and once for each wave would give (5 + 1) * 2 = 12 for four vertices,
    // and the shell would wrongly pass for fully destroyed.
    EXPECT_FLOAT_EQ(earth->_deadVerts, 2.0f);
    // With a measure of 2 out of 4 the hit is accepted, and it lands right on a living vertex.
    earth->ApplyDamage(1.0f, 1.0f, glm::vec3(50.0f, 0.0f, 0.0f), false);
    EXPECT_FLOAT_EQ(colour(2).g, 0.0f);
}

TEST_F(EarthTest, WipeAndApocalypseMovePeopleToTheKilledCount) {
    setShell(lineMesh({0.0f, 1.0f, 2.0f}, 1.0f));
    // Kills the 100 people of vertex 0 only. The wipe then adds the remaining 200 to those already
    // counted, which makes 300.
    earth->ApplyDamage(1.0f, 0.5f, glm::vec3(0.0f), false);
    ASSERT_EQ(earth->GetPopCount(), 200);
    earth->WipePopulation();
    EXPECT_EQ(earth->GetPopCount(), 0);
    EXPECT_EQ(earth->GetKilledPopCount(), 300);
    EXPECT_FLOAT_EQ(meshColour(2).g, 0.0f);

    setShell(lineMesh({0.0f, 1.0f}, 1.0f));
    // The event takes 0.2 of green per second, so 0.25 s takes 0.05, or 5 people from each of the
    // two vertices.
    frame(0.25f);
    earth->ApolcaypseEvent();
    EXPECT_FLOAT_EQ(colour(0).g, 0.95f);
    EXPECT_EQ(earth->GetPopCount(), 190);
    EXPECT_EQ(earth->GetKilledPopCount(), 10);
    // The time step set above still applies, so these calls bring the total to 20 * 0.25 s = 5 s
    // without a new frame.
    for (int i = 0; i < 19; ++i)
        earth->ApolcaypseEvent();
    EXPECT_EQ(earth->GetPopCount(), 0) << "a full vertex empties in 5 s";
    earth->ApolcaypseEvent();
    EXPECT_FLOAT_EQ(colour(0).g, 0.0f) << "never below 0";
}

TEST_F(EarthTest, SetChunkTakesMeshPlacementAndPopulation) {
    // Placement has to be set before SetChunk, which works out the world positions: local 3 times
    // scale 2, moved by 10 in y, gives (6, 10, 0).
    earth->transform().setPosition(glm::vec3(0.0f, 10.0f, 0.0f));
    earth->transform().setLocalScale(glm::vec3(2.0f));
    setShell(lineMesh({0.0f, 1.0f}, 0.25f));
    earth->NewShockwave(1.0f, 1.0f, glm::vec3(0.0f));
    // Written by hand so that the next SetChunk has a killed count to clear, just as it has a
    // running wave to clear.
    earth->_killedPopulation = 9;
    setShell(lineMesh({0.0f, 1.0f, 3.0f}, 0.25f));
    EXPECT_EQ(earth->_vertsLength, 3);
    EXPECT_EQ(earth->_shockwaveCount, 0);
    EXPECT_TRUE(earth->_shockwaves.empty());
    EXPECT_EQ(earth->GetKilledPopCount(), 0);
    EXPECT_EQ(earth->GetPopCount(), 75);
    EXPECT_EQ(earth->_vertsWorldPos[2], glm::vec3(6.0f, 10.0f, 0.0f));
    EXPECT_EQ(earth->_verts[2], glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(earth->gameObject().getComponent<wb::MeshRenderer>()->mesh(), earth->mesh());
    // Moving the shell later does not move the damage positions: they are taken when the mesh is set.
    earth->transform().setPosition(glm::vec3(0.0f));
    EXPECT_EQ(earth->_vertsWorldPos[2], glm::vec3(6.0f, 10.0f, 0.0f));

    // A null mesh is allowed and leaves an empty shell with no vertices and no people; the later
    // calls must cope with that.
    setShell(nullptr);
    EXPECT_EQ(earth->_vertsLength, 0);
    EXPECT_EQ(earth->GetPopCount(), 0);
    earth->ApplyDamage(1.0f, 1.0f, glm::vec3(0.0f), false);  // nothing to damage, nothing breaks
    earth->NewShockwave(1.0f, 1.0f, glm::vec3(0.0f));
    EXPECT_EQ(earth->_shockwaveCount, 0) << "an empty shell counts as all destroyed";
}

TEST_F(EarthTest, CustomResetHealsButKeepsPaint) {
    setShell(lineMesh({0.0f, 5.0f}, 0.06f));
    earth->ApplyDamage(1.0f, 2.0f, glm::vec3(0.0f), false);
    earth->NewShockwave(1.0f, 1.0f, glm::vec3(0.0f));
    ASSERT_EQ(earth->GetKilledPopCount(), 6);
    // Unlike SetChunk, this keeps the mesh and whatever green is left. Red and blue go back to 0,
    // but the killed vertex does not get its people back, so the population is the 6 of vertex 1.
    earth->SetChunkCustomReset();
    EXPECT_EQ(colour(0), glm::vec4(0.0f, 0.0f, 0.0f, 0.7f)) << "the killed vertex stays empty";
    EXPECT_EQ(colour(1), glm::vec4(0.0f, 0.06f, 0.0f, 0.7f));
    EXPECT_EQ(meshColour(0), colour(0));
    EXPECT_EQ(earth->GetPopCount(), 6);
    EXPECT_EQ(earth->GetKilledPopCount(), 0);
    EXPECT_EQ(earth->_shockwaveCount, 0);
    EXPECT_FLOAT_EQ(earth->_deadVerts, 0.0f);
}

TEST_F(EarthTest, ClosestVertexAndItsPopulation) {
    setShell(lineMesh({-1.0f, 1.0f, 5.0f}, 0.3f));
    // The result is a vertex index, not a number of people; GetPopValue turns it into that
    // vertex's green. With -1 and 1 equally far away, the lower index wins.
    EXPECT_EQ(earth->GetClosestPop(glm::vec3(0.0f)), 0) << "first of equally near";
    EXPECT_EQ(earth->GetClosestPop(glm::vec3(4.0f, 0.0f, 0.0f)), 2);
    EXPECT_FLOAT_EQ(earth->GetPopValue(2), 0.3f);
    EXPECT_FLOAT_EQ(earth->GetPopValue(3), 0.0f);
    EXPECT_FLOAT_EQ(earth->GetPopValue(-1), 0.0f);
    EXPECT_EQ(PlanetController::GetClosestPop(glm::vec3(4.0f, 0.0f, 0.0f)), 2);

    setShell(lineMesh({7.0f}, 0.3f));
    EXPECT_EQ(earth->GetClosestPop(glm::vec3(100.0f)), 0);
    setShell(nullptr);
    // Index 0 is also the answer for an empty shell, so it doesn't prove that a vertex exists.
    // GetPopValue returns 0 for an index outside the list, which makes the pair usable together.
    EXPECT_EQ(earth->GetClosestPop(glm::vec3(1.0f)), 0);
    EXPECT_FLOAT_EQ(earth->GetPopValue(earth->GetClosestPop(glm::vec3(1.0f))), 0.0f) << "no vertex 0 to read";
}

TEST_F(EarthTest, CloudsSwitchAndTakeHolesFromDamage) {
    setShell(lineMesh({0.0f, 10.0f}));
    ASSERT_EQ(cloudLayer->vertColours.size(), 2u) << "the deck follows the shell";
    earth->SetClouds(false);
    EXPECT_FALSE(cloudLayer->gameObject().activeSelf());
    // Vertex 0 is at the centre of this hit and would get a full hole if the layer were on.
    earth->ApplyDamage(1.0f, 3.0f, glm::vec3(0.0f), false);
    EXPECT_FLOAT_EQ(cloudLayer->vertColours[0].a, 0.0f) << "clouds off: no holes";

    // A hole left from earlier, so that clearing on the way back in can be seen.
    cloudLayer->vertColours[1].a = 3.0f;
    earth->SetClouds(true);
    EXPECT_TRUE(cloudLayer->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(cloudLayer->vertColours[1].a, 0.0f) << "switching on clears old holes";
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_CloudEdge"), 0.9f);
    // The impact is 1 unit in front of vertex 1, so the hole is 1 - 1 / (3 + 1) = 0.75.
    // ApplyDamage also passes the point on to the layer.
    earth->ApplyDamage(1.0f, 3.0f, glm::vec3(10.0f, 0.0f, -1.0f), false);
    EXPECT_NEAR(cloudLayer->vertColours[1].a, 0.75f, 1e-6f);
    EXPECT_EQ(cloudLayer->impactPointPos, glm::vec3(10.0f, 0.0f, -1.0f));
}

TEST_F(EarthTest, ProbeCountsDestroyedVertices) {
    setShell(lineMesh({0.0f, 1.0f, 3.0f, 10.0f}));
    earth->ApplyDamage(1.0f, 4.0f, glm::vec3(0.0f), false);
    // Distances 0 and 1 reach blue 1 and 0.75; 3 is in the outer half.
    EXPECT_EQ(earth->DestroyedVertexCount(), 1);
}

TEST_F(EarthTest, ReplacedColourListOfAnotherLengthIsNeverReadPast) {
    // The creator may load a save whose colour list does not fit the shell.
    setShell(lineMesh({0.0f, 1.0f, 2.0f}));
    // Two colours against three vertices: each pass below has to stop at the shorter list.
    earth->_vertColours.assign(2, glm::vec4(0.0f, 0.5f, 0.0f, 1.0f));
    earth->ApplyDamage(1.0f, 5.0f, glm::vec3(0.0f), false);
    earth->NewShockwave(1.0f, 5.0f, glm::vec3(0.0f));
    frame(0.1f);
    earth->update();
    earth->ApplyDamageGauss(glm::vec3(0.0f), glm::vec3(-10.0f, 0.0f, 0.0f), 5.0f);
    // The point is exactly on vertex 2, but that vertex has no colour entry, so the search settles
    // for vertex 1.
    EXPECT_EQ(earth->GetClosestPop(glm::vec3(2.0f, 0.0f, 0.0f)), 1);
    EXPECT_FLOAT_EQ(earth->GetPopValue(2), 0.0f);
    EXPECT_EQ(earth->GetPopCount(), 0);
    EXPECT_EQ(earth->mesh()->colors().size(), 3u) << "the mesh keeps a list that fits it";
}
