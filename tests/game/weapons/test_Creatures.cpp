// The attacker creatures on a small scene with real physics: the worm's body layout, its path, its
// calls, its bites on shields, power sources and terrain, shields cutting it apart; the tentacle
// creature's placement, its strikes and the chunk it tears out, the shield strike and the shield kill;
// both counted as summoned and both gone on a planet reset.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameController.h"
#include "game/core/ProgressSink.h"
#include "game/planet/PlanetController.h"
#include "game/planet/PlanetInterfaces.h"
#include "game/weapons/CreatureShieldLink.h"
#include "game/weapons/CreatureTemplates.h"
#include "game/weapons/Spaceworm.h"
#include "game/weapons/SummonedCreatures.h"
#include "game/weapons/Tentacles.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

// In these tests layer 10 is the ground, 17 the shield domes and 19 the power sources. Layer 19 is
// in the body mask but not in the selectable one, so the values differ and the fake overlap query
// below can tell them apart.
constexpr std::uint32_t kBodyMask = (1u << 10) | (1u << 17) | (1u << 19) | (1u << 26);
constexpr std::uint32_t kSelectableMask = (1u << 10) | (1u << 17) | (1u << 26);

// Stands in for the saved progress. A summoned monster shows up in two places, the call counted
// here and the field in the totals that LifetimeTotals hands out by reference, so the tests check
// both.
struct Totals : ProgressSink {
    Achievements totals;
    int summoned = 0, saves = 0;
    Achievements& LifetimeTotals() override { return totals; }
    void SaveAchievements() override { ++saves; }
    void AddPopulationKilled(std::int32_t) override {}
    void AddShipDestroyed() override {}
    void AddMonsterSummoned() override { ++summoned; }
};

// A piece of terrain that turns a set number of samples to air per call and records the brushes.
struct FakeChunk : wb::Component, TerrainTarget {
    float samples = 0.0f;
    std::vector<glm::vec3> at;
    std::vector<float> brushes;
    std::vector<bool> painted;
    // The three lists gain one entry per call, so the same index in each describes one brush until
    // a test clears one of them. Whatever the call asks to remove, the answer is the preset number
    // of samples.
    float RemoveTerrainDensity(const glm::vec3& pos, float brush, float, bool, bool impact) override {
        at.push_back(pos);
        brushes.push_back(brush);
        painted.push_back(impact);
        return samples;
    }
    bool RemoveTerrain(const glm::vec3& pos, float brush, float a, bool d, bool impact) override {
        return RemoveTerrainDensity(pos, brush, a, d, impact) > 0.0f;
    }
    bool RemoveTerrainGauss(const glm::vec3&, const glm::vec3&, float, float, float, bool, bool) override {
        return false;
    }
};

struct FakeShell : PlanetShell, EarthShellTarget {
    std::vector<float> intensities, ranges;
    void SetChunk(std::shared_ptr<wb::Mesh>, std::shared_ptr<wb::Material>, const PlanetObject&) override {}
    void SetChunkCustomReset() override {}
    void ResetKilledPopCount() override {}
    void SetClouds(bool) override {}
    void ApolcaypseEvent() override {}
    void WipePopulation() override {}
    std::int32_t GetClosestPop(const glm::vec3&) override { return 0; }
    float GetPopValue(std::int32_t) override { return 0.0f; }
    void NewShockwave(float, float, const glm::vec3&) override {}
    void ApplyDamage(float intensity, float range, const glm::vec3&, bool) override {
        intensities.push_back(intensity);
        ranges.push_back(range);
    }
};

struct FakeShield : wb::Component, ShieldTarget {
    std::vector<float> impacts;
    void ShieldImpact(const glm::vec3&, float size) override { impacts.push_back(size); }
};

struct FakeSource : wb::Component, PowerSourceTarget {
    float hp = 100.0f;
    void Damage(float amount) override { hp -= amount; }
};

class CreatureTest : public ::testing::Test {
  protected:
    wb::LogCapture quiet;
    wb::Scene* scene = nullptr;
    FakeChunk* chunk = nullptr;
    FakeShell* shell = nullptr;
    Totals progress;
    WeaponList settings;

    // The scene is loaded first because the objects and pointers below belong to it. The fixed
    // step equals the default step of frames, so one frame advances physics by about one step, and
    // the random seed makes the worm's drawn values repeat from run to run.
    void SetUp() override {
        wb::SceneManager::reset();
        wb::SceneManager::registerScene("creatures", [](wb::Scene&) {});
        wb::SceneManager::loadSceneNow("creatures");
        scene = wb::SceneManager::activeScene();
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(0.02f);
        wb::Random::seed(11);
        auto& game = scene->createObject("Game").addComponent<GameController>();
        game._bodyMask = kBodyMask;
        game._selectableMask = kSelectableMask;
        wb::GameObject& chunkObj = scene->createObject("Chunk");
        chunkObj.setLayer(10);
        chunk = &chunkObj.addComponent<FakeChunk>();
        shell = &scene->createObject("Shell").addComponent<FakeShell>();
        PlanetController::_planetShell = shell;
        // The terrain a sphere query finds: the one chunk's trigger.
        WeaponLinks::overlapSphere = [this](const glm::vec3&, float, std::uint32_t mask) {
            // Position and radius are ignored, so a bite or strike anywhere finds the chunk once;
            // that is why an empty record shows that no bite was made. The mask must match
            // exactly: a query with the selectable mask gets an empty list.
            std::vector<OverlapHit> out;
            if (mask == kBodyMask) out.push_back({&chunk->gameObject(), true});
            return out;
        };
        ProgressSink::current = &progress;
        settings.WeaponCluster = 1;
        frames(1);
    }
    void TearDown() override {
        // The links are cleared before the scene goes, because they point into this fixture and
        // its objects: the query captures this, and the shell pointer refers to a component that
        // the scene reset destroys.
        ProgressSink::current = nullptr;
        WeaponLinks::overlapSphere = nullptr;
        PlanetController::_planetShell.reset();
        wb::SceneManager::reset();
    }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            wb::SceneManager::tick(dt);
    }
    // A solid ball on layer (a planet's surface, a dome, a power source).
    wb::GameObject& ball(const glm::vec3& at, float r, int layer) {
        wb::GameObject& obj = scene->createObject("Ball");
        obj.setLayer(layer);
        obj.transform().setPosition(at);
        obj.addComponent<wb::SphereCollider>().setRadius(r);
        // Brings the new collider to its place in the physics world at once; without it a ray or
        // overlap made before the next tick could miss the ball.
        wb::Physics::syncTransforms();
        return obj;
    }
    Spaceworm& worm(const glm::vec3& from, const glm::vec3& hit) {
        wb::GameObject* obj = CreatureTemplates::spaceworm().instantiate(*scene, from);
        Spaceworm* w = obj->getComponent<Spaceworm>();
        w->OnSpawn(hit, settings);
        wb::Physics::syncTransforms();
        return *w;
    }
    Tentacles& tentacles(const glm::vec3& hit, wb::GameObject* target = nullptr) {
        wb::GameObject* obj = CreatureTemplates::tentacles().instantiate(*scene, {0, 0, 60});
        Tentacles* t = obj->getComponent<Tentacles>();
        // The target goes in first so that it is already set when OnSpawn runs; a dome here leads
        // to the shield strike, null to the ordinary attack.
        t->_target = wb::Ref<wb::GameObject>(target);
        t->OnSpawn(hit, settings);
        wb::Physics::syncTransforms();
        return *t;
    }
    static glm::vec3 pos(wb::GameObject* o) { return o->transform().position(); }
};

}  // namespace

TEST_F(CreatureTest, WormLaysItsSegmentsBackRightAndDownFromEachOther) {
    Spaceworm& w = worm({0, 0, 60}, {0, 0, 10});
    ASSERT_EQ(w._spacewormPieces.size(), static_cast<std::size_t>(CreatureTemplates::kWormSegments));
    EXPECT_EQ(w._length, CreatureTemplates::kWormSegments);
    // The first segment: one back, one right and a twentieth down from the head as it was laid out.
    const glm::vec3 d = pos(w._spacewormPieces[1].get()) - glm::vec3(0, 0, 60);
    // These numbers take the head as unrotated, with back along -z and right along +x. The step
    // (1, -0.05, -1) has length sqrt(1 + 0.0025 + 1), about 1.415, which is the spacing expected
    // between the later segments.
    EXPECT_NEAR(d.x, 1.0f, 1e-4f);
    EXPECT_NEAR(d.y, -0.05f, 1e-4f);
    EXPECT_NEAR(d.z, -1.0f, 1e-4f);
    // Every later one the same step in the axes of the one before it, and turned to face it.
    for (std::size_t k = 2; k < w._spacewormPieces.size(); ++k) {
        const glm::vec3 a = pos(w._spacewormPieces[k - 1].get()), b = pos(w._spacewormPieces[k].get());
        EXPECT_NEAR(glm::distance(a, b), std::sqrt(2.0025f), 1e-3f) << k;
        EXPECT_GT(glm::dot(w._spacewormPieces[k]->transform().forward(), glm::normalize(a - b)), 0.999f);
    }
    // Counted as a monster summoned and saved at once.
    EXPECT_EQ(progress.summoned, 1);
    EXPECT_EQ(progress.totals.MonstersSummoned, 1);
    EXPECT_EQ(progress.saves, 1);
}

TEST_F(CreatureTest, WormPathKeepsItsSpacingAndBurrowsInsideThePlanet) {
    struct Case {
        glm::vec3 hit;
        std::uint64_t seed;
    };
    // A far hit, one off the line of flight, and one so near that the bite point must be lifted.
    const Case cases[] = {{{0, 0, 10}, 1}, {{6, 3, 8}, 2}, {{0, 0, 10}, 3}, {{0, 4, 46}, 4}};
    for (const Case& c : cases) {
        wb::Random::seed(c.seed);
        Spaceworm& w = worm({0, 0, 60}, c.hit);
        const auto& path = w._controlPointsPos;
        // The approach has one point per whole 6 units of distance plus one, and at least two. A
        // hit at (0, 0, 10) is 50 units off, giving 8 and so 9 points; (0, 4, 46) is about 14.6
        // off, giving 2 and so 3. The burrow points, whose number is read from the worm, and 12
        // more points follow.
        const int count = static_cast<int>(std::floor(glm::distance(glm::vec3(0, 0, 60), c.hit) / 6.0f));
        const int approach = count >= 2 ? count + 1 : 2;
        ASSERT_EQ(static_cast<int>(path.size()), approach + w._attackPoints + 12);
        for (std::size_t i = 1; i < path.size(); ++i)
            EXPECT_GE(glm::distance(path[i], path[i - 1]), 6.0f - 1e-4f) << "point " << i;
        for (int i = approach; i < approach + w._attackPoints; ++i)
            EXPECT_LE(glm::length(path[static_cast<std::size_t>(i)]), 16.0f + 1e-4f) << "burrow point " << i;
        w.gameObject().destroy();
        frames(1);
    }
}

TEST_F(CreatureTest, WormCallsEverySixToFourteenSecondsUntilItHasPassedItsBurrow) {
    Spaceworm& w = worm({0, 0, 60}, {0, 0, 10});
    // One fixed step is 0.02 seconds, so a delay of 0.01 runs out within a single call and the
    // next one is drawn at once. Calling fixedUpdate directly keeps the rest of the scene still.
    w._soundDelay = 0.01f;
    w.fixedUpdate();
    EXPECT_GE(w._soundDelay, 6.0f);
    EXPECT_LE(w._soundDelay, 14.0f);
    EXPECT_EQ(w._soundDelay, std::floor(w._soundDelay)) << "whole seconds";
    // Past path point attackPoints + 6 the worm is quiet: the delay runs out and is not set again.
    w._controlPoint = w._attackPoints + 6;
    w._soundDelay = 0.01f;
    w.fixedUpdate();
    EXPECT_LT(w._soundDelay, 0.0f);
}

TEST_F(CreatureTest, WormHeadOnAShieldHurtsItBackOffAndRetreatsWithoutBiting) {
    Spaceworm& w = worm({0, 0, 60}, {0, 0, 10});
    wb::GameObject* head = w._spacewormPieces[0].get();
    // The dome placed below has its surface at z = 10 + 9.5 = 19.5, half a unit ahead of the head
    // at 20. Backing off one unit, away from the dome's centre, puts the head at 21.
    head->transform().setPosition({0, 0, 20});
    wb::Physics::syncTransforms();
    // A dome just ahead of the head.
    wb::GameObject& dome = ball({0, 0, 10}, 9.5f, 17);
    auto& shield = dome.addComponent<FakeShield>();
    const glm::quat before = head->transform().rotation();
    w.ApplyDamage(dome);
    ASSERT_EQ(shield.impacts.size(), 1u);
    EXPECT_EQ(shield.impacts[0], 4.0f);
    EXPECT_TRUE(chunk->at.empty()) << "no bite on a shield contact";
    EXPECT_NEAR(head->transform().position().z, 21.0f, 1e-3f) << "a step back from the dome ahead";
    const glm::quat inv = glm::inverse(before);
    // A quaternion and its negative are the same turn, so the absolute dot product is compared
    // with 1. The expected turn is the inverse of the rotation the head had before the contact.
    EXPECT_NEAR(std::abs(glm::dot(head->transform().rotation(), inv)), 1.0f, 1e-4f);
    // The old path is replaced: the new one starts at the head's position after the step back,
    // with 12 points following. The index returns to 0 because a position in the old path means
    // nothing in the new one.
    ASSERT_EQ(w._controlPointsPos.size(), 13u);
    EXPECT_EQ(w._controlPoint, 0);
    EXPECT_EQ(w._controlPointsPos[0], head->transform().position());
    for (std::size_t i = 1; i < w._controlPointsPos.size(); ++i)
        EXPECT_GE(glm::distance(w._controlPointsPos[i], w._controlPointsPos[i - 1]), 6.0f - 1e-4f);
}

TEST_F(CreatureTest, WormBitesPowerSourcesAndTerrain) {
    Spaceworm& w = worm({0, 0, 60}, {0, 0, 10});
    wb::GameObject& generator = ball({30, 0, 0}, 1.0f, 19);
    auto& source = generator.addComponent<FakeSource>();
    w.ApplyDamage(generator);
    EXPECT_EQ(source.hp, 0.0f) << "a bite takes 100 hit points";
    // The bite carves the terrain around the head and hurts the shell around it.
    ASSERT_EQ(chunk->brushes.size(), 1u);
    EXPECT_EQ(chunk->brushes[0], w._damageRange);
    EXPECT_EQ(chunk->at[0], pos(w._spacewormPieces[0].get()));
    ASSERT_EQ(shell->ranges.size(), 1u);
    // The shell takes a smaller intensity over a wider area than the terrain brush: a tenth of the
    // intensity and two and a half times the range, so a range of 4 would reach the shell as 10.
    EXPECT_FLOAT_EQ(shell->intensities[0], w._damageIntensity / 10.0f);
    EXPECT_FLOAT_EQ(shell->ranges[0], w._damageRange * 2.5f);
}

TEST_F(CreatureTest, AShieldComingUpCutsTheWormWhereItTouches) {
    struct Case {
        int at;
        bool gone;
        int left;
    };
    // The index touched is also the number of pieces left. A cut at 6 keeps pieces 0 to 5 and
    // drops piece 6 with everything behind it; a cut at 0 leaves no head, so the whole worm is
    // removed.
    const Case cases[] = {{0, true, 0}, {6, false, 6}, {15, false, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Spaceworm& w = worm({0, 0, 60}, {0, 0, 10});
        wb::GameObject& dome = ball(pos(w._spacewormPieces[static_cast<std::size_t>(c.at)].get()), 0.3f, 17);
        CreatureShieldLink::ShieldActivated().invoke();
        frames(1);
        EXPECT_EQ(SummonedCreatures::Alive(), c.gone ? 0 : 1);
        if (!c.gone) {
            EXPECT_EQ(static_cast<int>(w._spacewormPieces.size()), c.left);
            EXPECT_EQ(w._length, c.left);
            ASSERT_TRUE(w._spacewormPieces[0]);
            EXPECT_TRUE(w._spacewormPieces[0]->activeSelf()) << "the head carries on";
            w.gameObject().destroy();
        }
        dome.destroy();
        frames(1);
    }
}

TEST_F(CreatureTest, WormFliesItsPathAndIsGoneWhenItsTailHasFollowedTheHeadOut) {
    Spaceworm& w = worm({0, 0, 30}, {0, 0, 10});
    // A short path keeps the test fast.
    w._controlPointsPos = {pos(w._spacewormPieces[0].get()), {0, 0, 24}, {0, 0, 18}};
    EXPECT_EQ(SummonedCreatures::Alive(), 1);
    bool bit = false;
    int steps = 0;
    // Alive is asked again after the tick because w refers to an object that the tick may have
    // removed. The cap of 3000 steps, 60 seconds of game time, stops a worm that fails to leave
    // from hanging the test.
    for (; steps < 3000 && SummonedCreatures::Alive() > 0; ++steps) {
        frames(1);
        if (SummonedCreatures::Alive() > 0) bit = bit || w._applyDamage;
    }
    EXPECT_EQ(SummonedCreatures::Alive(), 0) << "the worm left by itself";
    // The head flies its 12 units at 2.5 a second before the body can follow it out.
    EXPECT_GT(steps, static_cast<int>(12.0f / 2.5f / 0.02f));
    EXPECT_FALSE(bit) << "it never came within 15 units of the centre";
}

TEST_F(CreatureTest, TentacleCreatureOpensItsPortalSevenUnitsOverTheSurfaceOrLeaves) {
    wb::GameObject& planet = ball({0, 0, 0}, 10.0f, 10);
    Tentacles& t = tentacles({0, 0, 10});
    EXPECT_NEAR(glm::distance(t.transform().position(), glm::vec3(0, 0, 17)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(t._hitPos, glm::vec3(0, 0, 10)), 0.0f, 1e-3f);
    EXPECT_LT(t.transform().forward().z, -0.999f) << "faces the centre";
    EXPECT_EQ(t._planetPiece->localScale(), glm::vec3(0.0f));
    EXPECT_FALSE(t._colliders.empty());
    EXPECT_EQ(progress.summoned, 1);
    EXPECT_EQ(progress.totals.MonstersSummoned, 1);

    // With no surface under the tap (the placement ray misses) it is gone at once.
    planet.destroy();
    frames(1);
    EXPECT_EQ(SummonedCreatures::Alive(), 1);
    tentacles({10, 0, 0});
    frames(1);
    EXPECT_EQ(SummonedCreatures::Alive(), 1) << "only the first creature is left";
}

TEST_F(CreatureTest, TentacleStrikeTearsOutAChunkSizedByTheSamplesItTurnedToAir) {
    ball({0, 0, 0}, 10.0f, 10);
    Tentacles& t = tentacles({0, 0, 10});
    struct Case {
        float samples;
        float scale;
        bool big;
    };
    // The scale is samples / 63, capped at 1, and the rip effect needs more than 20 samples: 20
    // gives 0.317 and no effect, 21 gives 0.333 and one. Each strike sets the size afresh, so 20
    // samples after a strike of 10 give 20/63, not 30/63.
    const Case cases[] = {{10, 10.0f / 63.0f, false},
                          {20, 20.0f / 63.0f, false},
                          {21, 21.0f / 63.0f, true},
                          {63, 1.0f, true},
                          {200, 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        chunk->samples = c.samples;
        chunk->painted.clear();
        // No frame runs between the cases, so effects from earlier strikes are still in the scene.
        // Comparing the counts before and after isolates what this one strike added.
        const int effectsBefore = [&] {
            int n = 0;
            for (wb::GameObject* o : scene->rootObjects())
                n += o->name() == "TentacleRip" && !o->destroyPending();
            return n;
        }();
        t.DamagePlanet();
        EXPECT_NEAR(t._planetPiece->localScale().x, c.scale, 1e-5f);
        int effects = 0;
        for (wb::GameObject* o : scene->rootObjects())
            effects += o->name() == "TentacleRip" && !o->destroyPending();
        EXPECT_EQ(effects - effectsBefore, c.big ? 1 : 0);
        ASSERT_FALSE(chunk->painted.empty());
        EXPECT_TRUE(chunk->painted.back()) << "a strike always paints";
    }
    // Near the surface every strike reaches the shell too.
    EXPECT_FALSE(shell->ranges.empty());
    EXPECT_FLOAT_EQ(shell->ranges.back(), t._damageRange * 3.0f);
}

TEST_F(CreatureTest, SummonedOnAShieldTheTentaclesPlayTheShieldStrike) {
    ball({0, 0, 0}, 10.0f, 10);
    wb::GameObject& dome = ball({0, 0, 0}, 13.0f, 17);
    dome.addComponent<FakeShield>();
    Tentacles& onShield = tentacles({0, 0, 13}, &dome);
    frames(2);
    EXPECT_EQ(onShield._animator->currentState(), "ShieldStrike");
    EXPECT_NEAR(onShield.transform().position().z, 20.0f, 1e-3f) << "the portal stands over the dome";
    onShield.gameObject().destroy();
    // The dome goes together with the first creature, and a frame lets both removals take effect,
    // so the second creature is placed over bare planet instead of a shield.
    dome.destroy();
    frames(1);
    Tentacles& onRock = tentacles({0, 0, 10}, nullptr);
    frames(2);
    EXPECT_EQ(onRock._animator->currentState(), "Attack");
}

TEST_F(CreatureTest, TentacleAttackStrikesThreeTimesThenEndsAndIsRemovedFiveSecondsLater) {
    ball({0, 0, 0}, 10.0f, 10);
    chunk->samples = 30.0f;
    Tentacles& t = tentacles({0, 0, 10});
    int frame = 0;
    for (; frame < 1000 && !t._dead; ++frame)
        frames(1);
    EXPECT_TRUE(t._dead) << "the animation ended the attack";
    EXPECT_GE(chunk->at.size(), 3u) << "three strikes at least (arm contacts may add more)";
    for (const auto& c : t._colliders)
        EXPECT_FALSE(c->enabled());
    // 4.9 seconds is about 245 frames, and the 15 frames after it add 0.3, reaching about 5.2. The
    // two checks therefore bracket the removal at five seconds.
    frames(static_cast<int>(4.9f / 0.02f));
    EXPECT_EQ(SummonedCreatures::Alive(), 1);
    frames(15);
    EXPECT_EQ(SummonedCreatures::Alive(), 0);
}

TEST_F(CreatureTest, AShieldComingUpThroughAnArmKillsTheTentacleCreature) {
    ball({0, 0, 0}, 10.0f, 10);
    Tentacles& t = tentacles({0, 0, 10});
    frames(60);  // the arms are out
    ASSERT_FALSE(t._tentaclePoints.empty());
    // Nothing near the arms: nothing happens.
    CreatureShieldLink::ShieldActivated().invoke();
    EXPECT_FALSE(t._shieldImpact);
    // The new ball sits on the shield layer, right on the third arm point. No tick runs between
    // the event and the checks, so the creature has to find the overlap and die inside the event
    // call itself.
    ball(t._tentaclePoints[2]->position(), 0.5f, 17);
    CreatureShieldLink::ShieldActivated().invoke();
    EXPECT_TRUE(t._shieldImpact);
    EXPECT_TRUE(t._dead);
    for (const auto& r : t._shaders)
        EXPECT_FALSE(r->enabled());
    // Killed, it strikes no more.
    chunk->at.clear();
    // The fake query would offer the chunk wherever the strike fell, so an empty list shows that
    // the dead creature refused the strike and did not merely miss.
    t.DamagePlanet();
    EXPECT_TRUE(chunk->at.empty());
    int deaths = 0;
    for (wb::GameObject* o : scene->rootObjects())
        deaths += o->name() == "TentacleDeath";
    EXPECT_EQ(deaths, static_cast<int>(t._tentaclePoints.size()));
    frames(static_cast<int>(5.1f / 0.02f));
    EXPECT_EQ(SummonedCreatures::Alive(), 0);
}

TEST_F(CreatureTest, APlanetResetRemovesBothCreatures) {
    // The planet is here for the tentacle creature, whose placement ray needs a surface; without
    // it that creature would leave at once and the count would not reach 2.
    ball({0, 0, 0}, 10.0f, 10);
    worm({0, 0, 60}, {0, 0, 10});
    tentacles({0, 0, 10});
    EXPECT_EQ(SummonedCreatures::Alive(), 2);
    PlanetController::onPlanetReset.invoke();
    frames(1);
    EXPECT_EQ(SummonedCreatures::Alive(), 0);
}
