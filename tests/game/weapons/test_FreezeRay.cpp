/*
 * Checks what a freezing beam does to the planet, its shell and other targets, and how its impact
 * sound behaves. The fixture puts a ground object under the pointer and a stub shell in place;
 * tests that need real terrain also build a planet and hand its chunks to the area query. Damage
 * is forced one tick at a time, and the stubs log the hits they receive as strings in a shared
 * list. That list has to be cleared between shots whose hits are compared separately.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/audio/AudioSource.h"
#include "game/voxel/VoxelChunk.h"
#include "game/weapons/FreezeRay.h"
#include "game/weapons/Laser.h"
#include "tests/game/voxel/VoxelTestSupport.h"
#include "tests/game/weapons/test_BeamFixture.h"

using namespace beamtest;

namespace {

// The base set-up has to run first, since the weapon, ground and shell made here need its scene.
class FreezeRayTest : public BeamScene {
  protected:
    void SetUp() override {
        BeamScene::SetUp();
        ray = &weapon<FreezeRay>("FreezeRay");
        ground = &wb::SceneManager::activeScene()->createObject("Ground");
        ground->setLayer(10);
        aimAt(ground);
        wb::GameObject& shellObj = wb::SceneManager::activeScene()->createObject("Shell");
        PlanetController::_planetShell = shellObj.addComponent<Shell>();
    }
    // A real rocky planet whose chunks the area query finds.
    WorldGenerator& buildPlanet() {
        VoxelLink::graphicsLevel = [] { return 0; };
        auto& gen =
            wb::SceneManager::activeScene()->createObject("World Generator").addComponent<WorldGenerator>();
        gen.ApplyPlanetLayouts();
        gen.CreatePlanet(voxeltest::planet(0));
        for (VoxelChunk* chunk : gen.chunks())
            bodies.push_back({&chunk->gameObject(), true});
        return gen;
    }
    // One damage tick of a beam at a point.
    bool tick(BeamWeapon& beam, const std::string& name, const glm::vec3& at) {
        // With the delay at zero the next Fire deals its damage at once, so a test need not wait
        // for the beam's own rhythm.
        beam._delay = 0.0f;
        frame();
        return beam.Fire(at, record(name));
    }

    FreezeRay* ray = nullptr;
    wb::GameObject* ground = nullptr;
};

float sum(const std::vector<float>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0f);
}

}  // namespace

TEST_F(FreezeRayTest, CoolsTheGroundWhereTheLaserDigsAndHeatsIt) {
    WorldGenerator& gen = buildPlanet();
    const glm::vec3 surface(0, 0, 13);
    struct Case {
        const char* weapon;
        bool removesRock;
        float temperatureSign;
    };
    // Both weapons work on the same planet in turn, so mass and temperature are read afresh before
    // each one. The sign turns cooling into a positive change: a sum that falls by 4 gives -4 x -1
    // = 4.
    for (const Case& c : {Case{"FreezeRay", false, -1.0f}, Case{"Laser", true, 1.0f}}) {
        SCOPED_TRACE(c.weapon);
        record(c.weapon).WeaponIntensity = 3.0f;
        BeamWeapon& beam = weapon<BeamWeapon>(c.weapon);
        const float massBefore = *VoxelLink::planetMass;
        const float tempBefore = sum(gen._temperature);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(tick(beam, c.weapon, surface));
        // An equality, so the freeze ray fails if it removes rock and the laser fails if it does
        // not.
        EXPECT_EQ(*VoxelLink::planetMass < massBefore, c.removesRock);
        EXPECT_GT((sum(gen._temperature) - tempBefore) * c.temperatureSign, 0.0f);
        bool marked = false;
        for (VoxelChunk* chunk : gen.chunks())
            marked |= chunk->_updateChunk;
        EXPECT_TRUE(marked) << "the touched chunks show their new colours at the next re-mesh";
        beam.StopFiring();
        frame();
    }
}

TEST_F(FreezeRayTest, AreaDamageFrostsTheShellLightlyAndRoutesLikeTheBase) {
    // A hidden shell still takes the frost (it counts no people while hidden).
    PlanetController::_planetShell->gameObject().setActive(false);
    WeaponList& settings = record("FreezeRay");
    settings.WeaponIntensity = 5.0f;
    wb::GameObject& gas = target<Gas>("Gas", 26);
    wb::GameObject& source = target<Source>("Source", 19);
    wb::GameObject& piece = target<Piece>("Piece", 22);
    bodies = {{&gas, true}, {&source, false}, {&piece, false}};
    const glm::vec3 p(0, 0, 20);
    EXPECT_TRUE(tick(*ray, "FreezeRay", p)) << "a tick on the ground counts as a shot";
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_FLOAT_EQ(queries[0].radius, 10.0f);
    // The query radius is twice the intensity, 2 x 5 = 10. The shell takes 0.2 within 5.2, where
    // the laser at the same intensity gives it 2 within 10.2.
    EXPECT_EQ(calls, (std::vector<std::string>{"gas (0,0,20) 5 -1 00", "source 10", "debris (0,0,20) 1 10 -1",
                                               "earth 0.2 5.2 (0,0,20) 0"}));

    // A shield inside the sphere takes the whole hit.
    wb::GameObject& shield = target<Shield>("Shield", 17);
    // Placed after the gas giant, so a shield must be looked for among all the bodies before any
    // of them is hurt; otherwise the gas call would show up too.
    bodies.insert(bodies.begin() + 1, {&shield, false});
    calls.clear();
    EXPECT_TRUE(tick(*ray, "FreezeRay", p));
    EXPECT_EQ(calls, std::vector<std::string>{"shield (0,0,20) 10"});
    // A debris piece struck directly is frozen with the full damage intensity (no division).
    calls.clear();
    // The shield is still in the query's list, yet the piece alone is hit: a direct strike on
    // debris does not go through the area query. Its damage is 2.5, against 1 from the area tick.
    aimAt(&piece);
    EXPECT_TRUE(tick(*ray, "FreezeRay", p));
    EXPECT_EQ(calls, std::vector<std::string>{"debris (0,0,20) 2.5 5 -1"});
}

TEST_F(FreezeRayTest, ImpactCrackleStartsOnGroundTicksAndFadesOnceTheBeamHasGone) {
    wb::AudioSource& crackle = *ray->_impactSource;
    EXPECT_EQ(crackle.volume(), 0.0f);
    EXPECT_TRUE(crackle.loop());
    for (int i = 0; i < 12; ++i) {
        frame();
        ray->Fire({0, 0, 20}, record("FreezeRay"));
    }
    EXPECT_EQ(crackle.volume(), 1.0f);
    ray->StopFiring();
    frame();
    EXPECT_EQ(crackle.volume(), 1.0f) << "the crackle holds while the beam fades";
    // The sound fades only after the width has reached zero, so the timing below has to start from
    // there.
    while (ray->_beamWidth > 0.0f)
        frame();
    // 15 frames at 60 a second are 0.25 s, which takes 0.5 off the volume. The 20 after that would
    // take off 0.67 more, so the volume must stop at zero.
    for (int i = 0; i < 15; ++i)
        frame();
    EXPECT_NEAR(crackle.volume(), 0.5f, 0.05f) << "2 per second";
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(crackle.volume(), 0.0f);

    // Both loops follow slow motion.
    GameController::onSlowMoClick.invoke(0.4f);
    EXPECT_FLOAT_EQ(crackle.pitch(), 0.4f);
    EXPECT_FLOAT_EQ(ray->_beamAudioSource->pitch(), 0.4f);
}
