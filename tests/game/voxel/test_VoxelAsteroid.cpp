// The voxel asteroid: its grid and mesh, a launch onto another rock, chipping (what carves the planet and
// what does not), vanishing when too little is left, and its acceleration.
#include <gtest/gtest.h>

#include "../weapons/BallTestSupport.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/voxel/VoxelAsteroid.h"
#include "game/voxel/VoxelAsteroidTemplates.h"

using namespace balltest;

namespace {

// Puts a rock at the given position and calls OnSpawn by hand, aimed at the origin. The record is
// passed by reference, so a test can read a change to the pause count straight after the call.
VoxelAsteroid& launch(BallScene& s, const glm::vec3& at, WeaponList& record) {
    wb::GameObject* obj = VoxelAsteroidTemplates::voxelAsteroid().instantiate(*s.scene, at);
    VoxelAsteroid& rock = *obj->getComponent<VoxelAsteroid>();
    rock.OnSpawn({0, 0, 0}, record);
    return rock;
}

}  // namespace

TEST(VoxelAsteroidTest, AFreshRockIsASolidBallMeshedByTheSharedMesher) {
    BallScene s;
    WeaponList record;
    VoxelAsteroid& rock = launch(s, {0, 60, 0}, record);
    // Grid points within 5 of the centre (5, 5, 5) are solid: a ball of radius 5 at the iso level.
    int expected = 0;
    // The comparison is strict: grid point (8, 9, 5) is exactly 5 from the centre (a 3-4-5
    // triangle) and does not count as solid.
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < 11; ++y)
            for (int z = 0; z < 11; ++z)
                expected += glm::distance(glm::vec3(x, y, z), glm::vec3(5.0f)) < 5.0f ? 1 : 0;
    EXPECT_EQ(rock.SolidCount(), expected);
    EXPECT_GT(rock._vertsCount, 10);
    EXPECT_FALSE(rock._destroy);
    ASSERT_TRUE(rock._mesh);
    EXPECT_EQ(rock._mesh->indexFormat(), wb::IndexFormat::UInt32);
    EXPECT_EQ(rock._mesh->vertexCount(), rock._vertsCount);
    // It flies at the target, faster every second.
    s.frames(1);
    const float start = glm::length(rock._velocity);
    EXPECT_NEAR(start, 4.0f, 0.05f);
    s.frames(50);
    // A frame is 0.02 s and the speed grows by 0.2 % in it, so fifty frames multiply it by
    // 1.002^50, about 1.105: from 4 to about 4.42.
    EXPECT_NEAR(glm::length(rock._velocity), start * std::pow(1.0f + 0.02f / 10.0f, 50.0f), 0.01f);
    EXPECT_LT(rock._velocity.y, 0.0f);
}

TEST(VoxelAsteroidTest, ASecondRockLaunchedOntoTheFirstRemovesItselfAndReturnsItsPauseSlot) {
    BallScene s;
    WeaponList record;
    record.PausedWeapons = 3;
    launch(s, {0, 60, 0}, record);
    s.frames(1);
    VoxelAsteroid& second = launch(s, {0, 60, 0}, record);
    // No frame runs between the launch and these checks, so the second rock must give up during
    // the launch itself. The count drops by one only, from 3 to 2.
    EXPECT_EQ(record.PausedWeapons, 2);
    EXPECT_TRUE(second.gameObject().destroyPending());
}

TEST(VoxelAsteroidTest, OnlyTheRockStrikingThePlanetCarvesIt) {
    BallScene s;
    WeaponList record;
    VoxelAsteroid& rock = launch(s, {0, 22, 0}, record);
    const int whole = rock.SolidCount();
    const glm::vec3 side = rock.transform().transformPoint({0.0f, 0.0f, 5.0f});
    struct Case {
        int layer;
        bool carves;
    };
    // A beam (layer 11) and a shield (17) chip the rock only; the planet's rock (10) and gas (26) carve.
    for (const Case& c : {Case{11, false}, Case{17, false}, Case{10, true}, Case{26, true}}) {
        // The hit list keeps growing over the four cases, so carving shows as growth since this
        // point and not as a non-empty list.
        const std::size_t before = s.terrain->hits.size();
        const int solid = rock.SolidCount();
        rock.RemoveTerrain(side, 2.0f, 5.0f, c.layer);
        EXPECT_EQ(s.terrain->hits.size() > before, c.carves) << c.layer;
        if (c.carves) {
            EXPECT_FLOAT_EQ(s.terrain->hits.back().size, rock._damageRange);
        }
        // All four cases strike the same spot, so a later one may find nothing left to remove. The
        // check after the loop makes sure that something was chipped.
        EXPECT_LE(rock.SolidCount(), solid) << c.layer;
    }
    EXPECT_LT(rock.SolidCount(), whole);
    // The chip burns the shell around it.
    float burnt = 0.0f;
    for (const glm::vec4& c : rock._shellColours)
        burnt = std::max(burnt, c.r);
    EXPECT_FLOAT_EQ(burnt, 1.0f);
    EXPECT_FLOAT_EQ(s.shell->hits.back().size, rock._damageRange * 2.5f);
}

TEST(VoxelAsteroidTest, ARockWithTenVerticesOrFewerVanishesAndGoesEightSecondsLater) {
    BallScene s;
    WeaponList record;
    VoxelAsteroid& rock = launch(s, {0, 60, 0}, record);
    // Radius 30 swallows the whole ball of radius 5, which leaves too few vertices to keep the
    // rock.
    rock.RemoveTerrain(rock.transform().position(), 30.0f, 5.0f, 11);
    EXPECT_LE(rock._vertsCount, 10);
    EXPECT_TRUE(rock._destroy);
    EXPECT_FALSE(rock.gameObject().getComponent<wb::MeshRenderer>()->enabled());
    EXPECT_FALSE(rock._meshCollider->enabled());
    // The rock may be deleted while the frames run. The Ref can then be tested for null, where the
    // plain reference would dangle.
    const wb::Ref<wb::GameObject> obj(rock.gameObject());
    s.frames(395);  // 7.9 s
    ASSERT_TRUE(obj) << "still there before eight seconds";
    EXPECT_FALSE(obj->destroyPending());
    s.frames(10);
    EXPECT_TRUE(!obj || obj->destroyPending()) << "removed after eight seconds";
}

TEST(VoxelAsteroidTest, TheGaussLineTunnelsThroughTheRock) {
    BallScene s;
    WeaponList record;
    VoxelAsteroid& rock = launch(s, {0, 60, 0}, record);
    const int whole = rock.SolidCount();
    const glm::vec3 centre = rock.transform().position();
    const glm::vec3 gun = centre + glm::vec3(30.0f, 0.0f, 0.0f);
    rock.RemoveTerrainGauss(centre, gun, 20.0f);
    EXPECT_LT(rock.SolidCount(), whole);
    // Along a grid axis the ball is nine solid samples thick (1 to 9). A bore three samples wide
    // would take 81, so a loss below 30 rules it out.
    EXPECT_GT(rock.SolidCount(), whole - 30) << "one sample thin";
}
