// The missile salvo, its pooled missiles, the fighter squadron and the blast pooler.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/Fighter.h"
#include "game/weapons/LaserBlast.h"
#include "game/weapons/Nuke.h"
#include "game/weapons/NukeSpawner.h"
#include "test_ProjectilesFixture.h"

using namespace projectiletest;

namespace {

// Only places the salvo at the given point; nothing launches until the test calls OnSpawn. The
// scene owns the object, so the reference is good only until a frame removes it.
NukeSpawner& salvoAt(ProjectileScene& s, const glm::vec3& at) {
    wb::GameObject* obj = ProjectileTemplates::missileSalvo().instantiate(*s.scene, at);
    return *obj->getComponent<NukeSpawner>();
}

WeaponList record(std::int32_t cluster, float intensity = 1.0f) {
    WeaponList r;
    r.WeaponCluster = cluster;
    r.WeaponIntensity = intensity;
    return r;
}

}  // namespace

// Each case runs in a fresh scene, fires one salvo and inspects the result before any frame
// passes, so positions and aim points are exactly as launched.
TEST(MissilesTest, SalvoLaunchesItsClusterOrASquadronAndReportsTheClusterEitherWay) {
    struct Case {
        std::int32_t cluster;
        int missiles, fighters;
        float scatter;  // aim points within this of hitPos
    };
    // Columns are cluster, missiles, fighters and scatter. A cluster of 12 gives twelve missiles
    // aimed within 2 units of hitPos, while 66 gives five fighters and no missile at all, yet 66
    // is still the number reported.
    const Case cases[] = {{1, 1, 0, 0.0f}, {12, 12, 0, 2.0f}, {0, 0, 0, 0.0f}, {66, 0, 5, 0.0f}};
    for (const Case& c : cases) {
        ProjectileScene s;
        std::vector<std::int32_t> reported;
        // The event is static and outlives the scene, and the handler writes to a local vector by
        // reference, so it must be removed before this iteration ends.
        auto token = NukeSpawner::onValidateAchievementE.add([&](std::int32_t v, AchievementType t) {
            EXPECT_EQ(t, AchievementType::MissilesFired);
            reported.push_back(v);
        });
        const glm::vec3 spawner(0, 0, 40), hitPos(0, 0, 10);
        WeaponList r = record(c.cluster, 2.0f);
        NukeSpawner& salvo = salvoAt(s, spawner);
        salvo.OnSpawn(hitPos, r);
        NukeSpawner::onValidateAchievementE.remove(token);
        // Comparing with a one-element vector checks the value and also that the report came
        // exactly once, even for a cluster of 0.
        EXPECT_EQ(reported, std::vector<std::int32_t>{c.cluster});
        // The salvo is only marked for destruction here. No frame has run since, which is why its
        // damage fields can still be read below.
        EXPECT_TRUE(salvo.gameObject().destroyPending());

        std::vector<Nuke*> missiles = s.scene->findObjectsOfType<Nuke>();
        // This must stop the test on a mismatch, because the single-missile case indexes
        // missiles[0] further down.
        ASSERT_EQ(static_cast<int>(missiles.size()), c.missiles) << c.cluster;
        EXPECT_EQ(Nuke::AliveMissiles, c.missiles);
        EXPECT_EQ(static_cast<int>(s.scene->findObjectsOfType<Fighter>().size()), c.fighters);
        for (Nuke* m : missiles) {
            const glm::vec3 pos = m->transform().position();
            EXPECT_LE(glm::length(pos - spawner), 1.0001f);
            EXPECT_LE(glm::length(m->_hitPoint - hitPos), c.scatter + 1e-4f);
            // The turn rate falls with the distance from the planet's centre at launch: a missile
            // starting 40 units out turns at 80 / 40 = 2.
            EXPECT_FLOAT_EQ(m->_rotateSpeed, 80.0f / glm::length(pos));
            // Damage is the spawner's scaled by the intensity.
            EXPECT_FLOAT_EQ(m->_damageIntensity, 2.0f * salvo._damageIntensity);
            EXPECT_FLOAT_EQ(m->_damageRange, 2.0f * salvo._damageRange);
            // Launched facing away from the spawner.
            EXPECT_GT(glm::dot(m->transform().forward(), pos - spawner), 0.0f);
            EXPECT_FLOAT_EQ(m->_alive, 16.0f);
        }
        // A lone missile gets no scatter, so its aim point must match exactly and not merely
        // within a tolerance.
        if (c.cluster == 1) {
            EXPECT_EQ(missiles[0]->_hitPoint, hitPos);
        }
    }
}

// Both conditions are needed to drop a salvo: at least 100 missiles alive and a slow frame. The
// achievement is reported even when nothing launches.
TEST(MissilesTest, SalvoIsDroppedOnlyWhenTheSkyIsFullAndTheDeviceIsSlow) {
    struct Case {
        std::int32_t alive;
        float frameSeconds;
        bool launched;
    };
    // 0.05 s real frames are exactly 20 fps, which counts as slow.
    const Case cases[] = {{100, 0.05f, false}, {100, 0.02f, true}, {99, 0.1f, true}, {150, 0.1f, false}};
    for (const Case& c : cases) {
        ProjectileScene s;
        // The frame length and the alive count are set after the scene is built, because its
        // constructor resets both.
        wb::Time::beginFrame(c.frameSeconds);
        Nuke::AliveMissiles = c.alive;
        int reported = 0;
        auto token =
            NukeSpawner::onValidateAchievementE.add([&](std::int32_t, AchievementType) { ++reported; });
        WeaponList r = record(3);
        NukeSpawner& salvo = salvoAt(s, {0, 0, 40});
        salvo.OnSpawn({0, 0, 10}, r);
        NukeSpawner::onValidateAchievementE.remove(token);
        EXPECT_EQ(reported, 1);
        // The limit looks at the count before the launch, so a salvo may pass it: 99 alive with
        // three more gives 102. A dropped salvo leaves the count as it was.
        EXPECT_EQ(Nuke::AliveMissiles, c.alive + (c.launched ? 3 : 0)) << c.alive << " " << c.frameSeconds;
        EXPECT_TRUE(salvo.gameObject().destroyPending());
    }
}

TEST(MissilesTest, MissileThatMissesDivesOnToTheCentreAndBlastsThroughThePooler) {
    ProjectileScene s(5.0f);
    WeaponList r = record(1);
    salvoAt(s, {0, 0, 30}).OnSpawn({0, 0, 8}, r);  // 3 m above the ground: nothing there to strike
    // A plain pointer is enough, since a spent missile is deactivated and kept by its pool, so its
    // fields stay readable after the blast.
    Nuke* missile = s.scene->findObjectsOfType<Nuke>().at(0);
    bool dived = false;
    // 600 frames of 0.02 s are 12 s, less than the 16 s lifetime, so a missile that ends in this
    // loop has struck something and not timed out.
    for (int i = 0; i < 600 && missile->gameObject().activeInHierarchy(); ++i) {
        s.frames(1);
        // The flag is gathered frame by frame, since the aim point changes during the flight. It
        // moves from (0, 0, 8) to exactly the origin.
        dived |= missile->_hitPoint == glm::vec3(0.0f);
    }
    EXPECT_TRUE(dived);
    EXPECT_FALSE(missile->gameObject().activeInHierarchy());  // back in its pool
    EXPECT_EQ(Nuke::AliveMissiles, 0);
    ASSERT_EQ(s.shell->hits.size(), 1u);
    EXPECT_FALSE(s.shell->hits[0].shockwave);
    // The area damage uses half the missile's intensity but three times its range.
    EXPECT_FLOAT_EQ(s.shell->hits[0].intensity(), missile->_damageIntensity * 0.5f);
    EXPECT_NEAR(s.shell->hits[0].range(), missile->_damageRange * 3.0f, 1e-5f);
    EXPECT_LT(glm::length(s.shell->hits[0].pos), 6.0f);
    ASSERT_TRUE(ParticlePooler::Control);
    EXPECT_EQ(ParticlePooler::Control->missileBlastsCount, 1);
}

// With planet radius 0 there is no ball to strike, so the lifetime alone can end the flight.
TEST(MissilesTest, MissileThatNeverStrikesSelfDestructsAfterSixteenSeconds) {
    ProjectileScene s(0.0f);
    WeaponList r = record(1);
    salvoAt(s, {0, 0, 30}).OnSpawn({0, 0, 10}, r);
    Nuke* missile = s.scene->findObjectsOfType<Nuke>().at(0);
    s.frames(795);  // 15.9 s
    EXPECT_TRUE(missile->gameObject().activeInHierarchy());
    EXPECT_TRUE(s.shell->hits.empty());
    // Ten more frames bring the flight to 805 x 0.02 = 16.1 s, just past the limit.
    s.frames(10);
    EXPECT_FALSE(missile->gameObject().activeInHierarchy());
    EXPECT_EQ(Nuke::AliveMissiles, 0);
    ASSERT_EQ(s.shell->hits.size(), 1u);  // layer 1 is no shield: the area damage happens
    // Running out of time leaves its own effect object in the scene, and the blast pooler is not
    // used.
    EXPECT_EQ(s.count("MissileSelfDestruct"), 1);
    EXPECT_EQ(ParticlePooler::Control->missileBlastsCount, 0);
}

TEST(MissilesTest, MissileStrikingAShieldOnlyBlasts) {
    // The shield ball of radius 12 encloses the planet ball of radius 5, so a missile aimed at the
    // ground meets the shield first.
    ProjectileScene s(5.0f, 12.0f);
    WeaponList r = record(1);
    salvoAt(s, {0, 0, 30}).OnSpawn({0, 0, 5}, r);
    Nuke* missile = s.scene->findObjectsOfType<Nuke>().at(0);
    for (int i = 0; i < 600 && missile->gameObject().activeInHierarchy(); ++i)
        s.frames(1);
    EXPECT_FALSE(missile->gameObject().activeInHierarchy());
    // The pooled missile keeps its last position, which shows that it stopped at the shield and
    // not at the planet.
    EXPECT_GT(glm::length(missile->transform().position()), 11.0f);
    EXPECT_TRUE(s.shell->hits.empty());
    EXPECT_TRUE(s.queries.empty());  // no area damage at all, balls included
    EXPECT_EQ(Nuke::AliveMissiles, 0);
    EXPECT_EQ(ParticlePooler::Control->missileBlastsCount, 1);
}

TEST(MissilesTest, PlanetResetRemovesMissilesInFlightFromTheCount) {
    ProjectileScene s(0.0f);
    WeaponList r = record(4);
    salvoAt(s, {0, 0, 30}).OnSpawn({0, 0, 10}, r);
    s.frames(2);
    EXPECT_EQ(Nuke::AliveMissiles, 4);
    PlanetController::onPlanetReset.invoke();
    // The missiles are checked after a frame, which lets the removal asked for by the reset take
    // effect.
    s.frames(1);
    EXPECT_EQ(Nuke::AliveMissiles, 0);
    EXPECT_TRUE(s.scene->findObjectsOfType<Nuke>().empty());
    // Copies still waiting in the pool were never counted, so tearing the scene down leaves 0 too.
    wb::SceneManager::reset();
    EXPECT_EQ(Nuke::AliveMissiles, 0);
}

TEST(MissilesTest, PoolerUsesOneInstancePerBlastInAFrameAndFreesThemTenSecondsAfterTheLast) {
    ProjectileScene s(0.0f);
    ParticlePooler& pooler = *ParticlePooler::Control;
    const glm::quat none(1, 0, 0, 0);
    // No frame passes between these calls, so an earlier instance cannot be reused and three are
    // made. The last argument becomes a uniform scale.
    for (int i = 0; i < 3; ++i)
        pooler.SpawnParticles({float(i), 0, 20}, none, 2.0f);
    EXPECT_EQ(pooler.missileBlastsCount, 3);
    EXPECT_EQ(pooler.missileBlasts[2]->transform().localScale(), glm::vec3(2.0f));
    s.frames(1);
    // The index starts over with the new frame, which is what lets the next blast take the first
    // instance again.
    EXPECT_EQ(pooler.particlesIndex, 0);
    pooler.SpawnParticles({0, 0, 20}, none, 1.0f);  // reuses the first
    EXPECT_EQ(pooler.missileBlastsCount, 3);
    EXPECT_TRUE(pooler.missileBlasts[0]->isPlaying());
    s.frames(490);  // 9.8 s after the last blast
    EXPECT_EQ(pooler.missileBlastsCount, 3);
    // 505 frames after the last blast make 10.1 s, past the ten-second limit. That last blast
    // restarted the wait for all the instances.
    s.frames(15);
    EXPECT_EQ(pooler.missileBlastsCount, 0);
    EXPECT_TRUE(pooler.missileBlasts.empty());
    // The pooler's list is already empty, but the objects themselves need another frame to leave
    // the scene.
    s.frames(1);
    EXPECT_EQ(s.scene->findObjectsOfType<wb::ParticleSystem>(true).size(), 0u);
}

TEST(MissilesTest, FighterBoltColourFollowsTheIntensityBand) {
    // The pairs 1.9 and 2.0, and 3.5 and 4.0, show that a band includes its lower bound: 2.0 is
    // already green.
    const std::pair<float, wb::Color> bands[] = {{0.5f, {1.0f, 0.1f, 0.1f}}, {1.9f, {1.0f, 0.4f, 0.2f}},
                                                 {2.0f, {0.2f, 1.0f, 0.2f}}, {3.5f, {0.4f, 1.0f, 0.2f}},
                                                 {4.0f, {0.2f, 0.5f, 1.0f}}, {5.0f, {0.2f, 0.2f, 1.0f}}};
    for (const auto& [intensity, colour] : bands) {
        // A colour that no band uses proves that the function really wrote its result.
        wb::Color c(9, 9, 9);
        EXPECT_TRUE(Fighter::BandColour(intensity, c));
        EXPECT_EQ(c, colour) << intensity;
    }
    wb::Color kept(0.3f, 0.3f, 0.3f);
    // Outside the bands, NaN included, the function returns false and must leave the caller's
    // colour untouched.
    for (float outside : {6.0f, -1.0f, NAN})
        EXPECT_FALSE(Fighter::BandColour(outside, kept));
    EXPECT_EQ(kept, wb::Color(0.3f, 0.3f, 0.3f));
}

TEST(MissilesTest, FighterDivesFiresAtMostNineBoltsThenLeavesAtDoubleSpeed) {
    ProjectileScene s(0.0f);
    // A fixed seed keeps the random part of the run repeatable.
    wb::Random::seed(7);
    wb::GameObject* obj =
        ProjectileTemplates::fighter().instantiate(*s.scene, {0, 0, 70}, wb::lookRotation({0, 0, -1}));
    // The fighter is destroyed in the end and not pooled, so a Ref is used, which turns false once
    // the object is gone.
    wb::Ref<Fighter> fighter = obj->getComponent<Fighter>();
    WeaponList r = record(66, 2.0f);
    fighter->OnSpawn({0, 0, 0}, r);
    const float cruise = fighter->_moveSpeed;
    EXPECT_EQ(fighter->_blastColour, wb::Color(0.2f, 1.0f, 0.2f));
    std::set<std::uint32_t> bolts;
    bool left = false;
    float lastDistance = 0.0f;
    for (int i = 0; i < 3000 && fighter; ++i) {
        // Read before the frame, because the fighter may no longer exist after it. The last value
        // kept is therefore the distance just before removal.
        lastDistance = glm::length(fighter->transform().position());
        s.frames(1);
        for (LaserBlast* b : s.scene->findObjectsOfType<LaserBlast>()) {
            // The insert succeeds only the first time a bolt is seen, so each bolt is checked
            // close to its launch and counted once for the limit of nine.
            if (bolts.insert(b->id().slot * 131u + b->id().gen).second) {
                EXPECT_EQ(b->transform().localScale(), glm::vec3(Fighter::kBoltScale));
                EXPECT_FLOAT_EQ(b->_damageRange, 1.0f);
                EXPECT_LE(glm::length(b->transform().position()), Fighter::kFireDistance + 1.0f);
            }
        }
        // The end of the attack is caught once; from then on the speed must be twice the cruise
        // speed noted after OnSpawn.
        if (fighter && !fighter->_attack && !left) {
            left = true;
            EXPECT_FLOAT_EQ(fighter->_moveSpeed, cruise * 2.0f);
        }
    }
    EXPECT_TRUE(left);
    EXPECT_GE(bolts.size(), 1u);
    EXPECT_LE(bolts.size(), 9u);
    EXPECT_FALSE(fighter);  // left the play volume
    EXPECT_GT(lastDistance, Fighter::kLeaveDistance - 1.0f);
}
