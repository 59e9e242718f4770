/*
 * Checks how a debris piece is scaled, heated, frozen, worn down and broken, and how the planet's
 * pull moves it. Each test builds a DebrisScene, which resets the process-wide clock, random seed,
 * debris budget and link hooks, then takes pieces from its rock() helper or from a template. Rules
 * that depend on one frame's time are tested by opening a frame with Time::beginFrame and calling
 * the piece directly, so no update or physics step interferes. Rules that need updates, physics or
 * delayed destruction go through frames().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "game/planet/PlanetController.h"
#include "game/voxel/DebrisBudget.h"
#include "game/voxel/DebrisMeshes.h"
#include "game/voxel/DebrisPiece.h"
#include "game/voxel/DebrisTemplates.h"
#include "game/voxel/PlanetPull.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/weapons/WeaponInterfaces.h"
#include "tests/support/FrameStep.h"

namespace {

// A scene with physics, stepped as the main loop steps it (one 0.02 s fixed step per frame by default).
struct DebrisScene {
    // Declared before the scene, so it is built first and destroyed last, and log capture spans
    // the scene's whole life.
    wb::LogCapture quiet;
    wb::Scene scene{"debris-test"};

    // The clock, random seed, budget and hooks are static and would carry over from an earlier
    // test. World gravity is zero, so a piece moves only by its own velocity, forces or the
    // planet's pull.
    DebrisScene() {
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(0.02f);
        wb::Random::seed(7);
        DebrisBudget::Clear();
        VoxelLink::reset();
        WeaponLinks::overlapSphere = nullptr;
        scene.system<wb::PhysicsWorld>().setGravity(glm::vec3(0.0f));
    }
    // This body runs before the scene member is destroyed. A hook installed by a test may capture
    // that test's locals, which are already gone by now, so it has to be cleared before the
    // objects are torn down.
    ~DebrisScene() {
        WeaponLinks::overlapSphere = nullptr;
        VoxelLink::reset();
        DebrisBudget::Clear();
        wb::Time::reset();
    }

    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) {
            wbtest::stepFrame(scene, dt);
        }
    }

    // A rock piece; the planet's pull is off unless asked for, as these rules hold with no planet near.
    DebrisPiece& rock(const glm::vec3& at = glm::vec3(0.0f), bool pulled = false) {
        // The scene holds the object and the caller gets only a reference, which must not be used
        // once a broken piece has been removed at the end of a frame.
        wb::GameObject& obj = *scene.instantiate(DebrisTemplates::Rock(), at);
        if (auto* pull = obj.getComponent<PlanetPull>(); pull && !pulled) pull->setEnabled(false);
        return *obj.getComponent<DebrisPiece>();
    }
};

// Fills in only the other object and the relative velocity, whose length equals the given speed.
// There are no contact points, so the rules tested with it must work without them.
wb::Collision knock(wb::GameObject& other, float speed) {
    wb::Collision c;
    c.gameObject = &other;
    c.relativeVelocity = glm::vec3(speed, 0.0f, 0.0f);
    return c;
}

}  // namespace

TEST(DebrisPieceTest, ChangeScaleReplacesScalesBelowHalfWithASmallRandomOne) {
    DebrisScene s;
    DebrisPiece& piece = s.rock();
    // Equal bounds demand that exact scale; different bounds accept a random one between them.
    struct Case {
        float asked;
        float lo, hi;
    };
    for (const Case& c : {Case{0.0f, 0.1f, 0.5f}, Case{0.49f, 0.1f, 0.5f}, Case{-3.0f, 0.1f, 0.5f},
                          Case{0.5f, 0.5f, 0.5f}, Case{1.0f, 1.0f, 1.0f}, Case{2.5f, 2.5f, 2.5f}}) {
        // The replacement scale is random, so one draw proves little; twenty draws per case test
        // the bounds and that all three axes share the same value.
        for (int i = 0; i < 20; ++i) {
            piece.ChangeScale(c.asked);
            const glm::vec3 scale = piece.transform().localScale();
            EXPECT_EQ(scale.x, scale.y);
            EXPECT_EQ(scale.x, scale.z);
            EXPECT_GE(scale.x, c.lo) << c.asked;
            EXPECT_LE(scale.x, c.hi) << c.asked;
        }
    }
}

TEST(DebrisPieceTest, CreationAppliesTheScaleRangeOnlyWhenNeitherEndIsOne) {
    DebrisScene s;
    struct Case {
        glm::vec2 range;
        float lo, hi;
    };
    // A 1 at either end switches the range off: {1, 3} leaves the scale at exactly 1 instead of
    // drawing up to 3. {2, 2} has no 1 in it and gives exactly 2.
    for (const Case& c : {Case{{0.3f, 0.8f}, 0.3f, 0.8f}, Case{{1.0f, 1.0f}, 1.0f, 1.0f},
                          Case{{1.0f, 3.0f}, 1.0f, 1.0f}, Case{{2.0f, 2.0f}, 2.0f, 2.0f}}) {
        const wb::Template t("Piece", [&](wb::GameObject& root) {
            DebrisTemplates::BuildPiece(root, DebrisKind::Rock, nullptr);
            // The range has to be set while the template builds the object, because creation
            // already uses it; setting it on the returned piece would come too late.
            root.getComponent<DebrisPiece>()->_scale = c.range;
        });
        const glm::vec3 at(5.0f, 0.0f, 0.0f);
        DebrisPiece& piece = *s.scene.instantiate(t, at)->getComponent<DebrisPiece>();
        EXPECT_GE(piece.transform().localScale().x, c.lo);
        EXPECT_LE(piece.transform().localScale().x, c.hi);
        // Thrown from somewhere inside the unit ball around where it was asked for, with its own cooling
        // pace and spin.
        EXPECT_LE(glm::distance(piece.transform().position(), at), 1.0f + 1e-5f);
        // The cooling pace is a whole number of seconds per degree, from 6 to 11.
        EXPECT_EQ(piece._random, std::floor(piece._random));
        EXPECT_GE(piece._random, 6.0f);
        EXPECT_LE(piece._random, 11.0f);
        const glm::vec3 spin = piece._rb->angularVelocity();
        EXPECT_LE(std::abs(spin.x), piece._velocity + 1e-5f);
        EXPECT_LE(std::abs(spin.y), piece._velocity + 1e-5f);
        EXPECT_LE(std::abs(spin.z), piece._velocity + 1e-5f);
    }
}

TEST(DebrisPieceTest, SetTemperatureClampsAndPiecesWithoutAMaterialIgnoreIt) {
    DebrisScene s;
    DebrisPiece& piece = s.rock();
    ASSERT_NE(piece._mat, nullptr);
    struct Case {
        float asked, kept;
    };
    // The kept range is -1 to 10. The order matters, as the last case leaves -0.5 behind for the
    // NaN check that follows.
    for (const Case& c : {Case{-5.0f, -1.0f}, Case{12.0f, 10.0f}, Case{3.0f, 3.0f}, Case{-0.5f, -0.5f}}) {
        piece.SetTemperature(c.asked);
        EXPECT_FLOAT_EQ(piece._mat->getFloat(DebrisPiece::kTemperature), c.kept);
    }
    // NaN passes through ordinary comparisons unnoticed, so it must be refused outright; the piece
    // keeps its previous -0.5.
    piece.SetTemperature(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(piece.Temperature(), -0.5f);

    // An object with no renderer gives the piece no material. Setting a temperature, a blast and
    // several updates must all get by without one, and the temperature reads 0.
    DebrisPiece& bare = s.scene.createObject("Bare").addComponent<DebrisPiece>();
    bare.SetTemperature(5.0f);
    bare.ApplyForce(glm::vec3(0.0f), 1.0f, 10.0f, 1.0f);
    s.frames(3);
    EXPECT_EQ(bare._mat, nullptr);
    EXPECT_EQ(bare.Temperature(), 0.0f);
}

TEST(DebrisPieceTest, CoolsOneDegreePerRandomSecondsOfGameTimeAndStopsAtZero) {
    DebrisScene s;
    DebrisPiece& hot = s.rock();
    DebrisPiece& frozen = s.rock(glm::vec3(10.0f, 0.0f, 0.0f));
    DebrisPiece& lukewarm = s.rock(glm::vec3(-10.0f, 0.0f, 0.0f));
    // Ten seconds per degree makes the sums simple: 49 s of game time takes 4.9 off the starting 5
    // and leaves 0.1.
    hot._random = 10.0f;
    hot.SetTemperature(5.0f);
    frozen.SetTemperature(-0.5f);
    lukewarm.SetTemperature(0.1f);
    // Half speed: 49 s of game time take 98 s of frames, and cooling follows game time.
    wb::Time::setTimeScale(0.5f);
    s.frames(49 * 100, 0.02f);
    EXPECT_NEAR(hot.Temperature(), 0.1f, 0.01f);
    // It goes on cooling through 0.1 (where a piece that was never hot would stay) down to plain rock.
    s.frames(95, 0.02f);
    // 95 frames are 0.95 s of game time, or 0.095 degrees, so about 0.005 is left. The next ten
    // frames would take 0.01, more than remains, and the temperature must stop at exactly 0
    // without going negative.
    EXPECT_GT(hot.Temperature(), 0.0f);
    s.frames(10, 0.02f);
    EXPECT_EQ(hot.Temperature(), 0.0f);
    // Cooling never lifts a frozen piece back towards 0, and a piece set to just 0.1 does not
    // start to cool.
    EXPECT_FLOAT_EQ(frozen.Temperature(), -0.5f);
    EXPECT_FLOAT_EQ(lukewarm.Temperature(), 0.1f);
}

TEST(DebrisPieceTest, FreezingCoolsRockWithoutPushingButPushesStarPieces) {
    DebrisScene s;
    DebrisPiece& rock = s.rock();
    DebrisPiece& star = s.rock(glm::vec3(20.0f, 0.0f, 0.0f));
    star._star = true;
    s.frames(1);
    // Creation gives pieces a random spin, so motion is cleared after the first frame; whatever
    // shows up later comes from the freeze ray.
    rock._rb->setVelocity(glm::vec3(0.0f));
    rock._rb->setAngularVelocity(glm::vec3(0.0f));
    star._rb->setVelocity(glm::vec3(0.0f));
    rock.SetTemperature(5.0f);
    star.SetTemperature(10.0f);
    const float hp = rock._hpDamage;

    // One second of game time under the freeze ray at half speed.
    wb::Time::setTimeScale(0.5f);
    // beginFrame advances the clock without updating the scene, so the pieces' own cooling does
    // not mix with the ray's. Each pass is 0.01 s of game time: 100 passes make one second for the
    // rock, 25 make a quarter for the star piece.
    for (int i = 0; i < 100; ++i) {
        wb::Time::beginFrame(0.02f);
        rock.ApplyForce(rock.transform().position() + glm::vec3(1, 0, 0), 1.0f, 10.0f, -1.0f);
        if (i < 25) star.ApplyForce(star.transform().position() + glm::vec3(1, 0, 0), 0.01f, 10.0f, -1.0f);
    }
    EXPECT_FLOAT_EQ(rock.Temperature(), -1.0f);  // 10 a second would reach -5; it stops at -1
    EXPECT_EQ(rock._hpDamage, hp);
    // 0.25 s of game time: 10 x 1 per second divided by the time scale of 0.5 gives 5.
    EXPECT_NEAR(star.Temperature(), 5.0f, 1e-3f);
    // One physics step lets a force on the star piece show as velocity. The rock must stay at
    // exactly zero, which proves it was given none.
    s.frames(1);
    EXPECT_EQ(glm::length(rock._rb->velocity()), 0.0f);
    EXPECT_GT(glm::length(star._rb->velocity()), 0.0f);
}

TEST(DebrisPieceTest, BlastsWearHitPointsByDistanceAndBreakThePiece) {
    DebrisScene s;
    struct Case {
        float distance, range, intensity, amplitude;
        float hpAfter;
    };
    // dt 0.02: wear is 0.02 x 50 x (1 - d/range) x intensity a call.
    for (const Case& c : {Case{0.0f, 10.0f, 1.0f, 1.0f, 4.0f}, Case{5.0f, 10.0f, 2.0f, 1.0f, 4.0f},
                          Case{15.0f, 10.0f, 1.0f, 1.0f, 5.0f},  // centre outside: no wear, no healing
                          Case{0.0f, 0.0f, 1.0f, 1.0f, 5.0f},    // no sphere: no NaN
                          Case{0.0f, 10.0f, 1.0f, 0.0f, 4.0f}}) {
        DebrisPiece& piece = s.rock(glm::vec3(0.0f, 50.0f, 0.0f));
        wb::Time::beginFrame(0.02f);
        // The blast is placed relative to where the piece really is, since creation scatters it up
        // to one unit from the requested spot.
        piece.ApplyForce(piece.transform().position() + glm::vec3(c.distance, 0, 0), c.intensity, c.range,
                         c.amplitude);
        EXPECT_NEAR(piece._hpDamage, c.hpAfter, 1e-4f) << c.distance << " " << c.range;
        EXPECT_FALSE(piece.destroyed);
    }
    // The frame time is still 0.02, so each call at the centre costs one hit point and the fifth
    // brings 5 down to 0.
    DebrisPiece& piece = s.rock(glm::vec3(0.0f, -50.0f, 0.0f));
    for (int i = 0; i < 5; ++i)
        piece.ApplyForce(piece.transform().position(), 1.0f, 10.0f, 1.0f);
    EXPECT_TRUE(piece.destroyed);
    // The flag is set at once, while the object itself only waits for removal; callers can still
    // hold the piece until the frame ends.
    EXPECT_TRUE(piece.gameObject().destroyPending());
}

TEST(DebrisPieceTest, HeatFollowsRealTimeAndAPausedGameHeatsNothing) {
    DebrisScene s;
    DebrisPiece& piece = s.rock();
    piece.SetTemperature(1.0f);
    wb::Time::setTimeScale(0.5f);
    wb::Time::beginFrame(0.02f);  // 0.01 s of game time, 0.02 s of real time
    // The blast is 20 units away with a range of 10, so it wears nothing but still heats. The gain
    // is 10 x 0.02 x 2 = 0.4; counting game time would give only 0.2.
    piece.ApplyForce(piece.transform().position() + glm::vec3(20, 0, 0), 1.0f, 10.0f, 2.0f);
    EXPECT_NEAR(piece.Temperature(), 1.4f, 1e-5f);
    wb::Time::setTimeScale(0.0f);
    wb::Time::beginFrame(0.02f);
    piece.ApplyForce(piece.transform().position() + glm::vec3(20, 0, 0), 1.0f, 10.0f, 2.0f);
    EXPECT_NEAR(piece.Temperature(), 1.4f, 1e-5f);
}

TEST(DebrisPieceTest, HardKnocksCostAHitPointAndTheFifthBreaksIt) {
    DebrisScene s;
    wb::GameObject& wall = s.scene.createObject("Other piece");
    // Layer 22 makes this an ordinary obstacle; layer 10, used in the next test, is handled as the
    // planet's body.
    wall.setLayer(22);
    DebrisPiece& piece = s.rock();
    piece.SetTemperature(0.0f);
    wb::Time::beginFrame(0.02f);
    piece.onCollisionEnter(knock(wall, 9.0f));
    // Exactly 10 is still a soft touch, as a hit point is lost only above that speed. Both touches
    // warm the piece by 0.2.
    piece.onCollisionEnter(knock(wall, 10.0f));
    EXPECT_EQ(piece._hpDamage, 5.0f);
    EXPECT_NEAR(piece.Temperature(), 0.4f, 1e-5f);  // every touch warms it by 10 x frame time
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(piece.destroyed) << i;
        piece.onCollisionEnter(knock(wall, 11.0f));
        EXPECT_EQ(piece._hpDamage, 5.0f - static_cast<float>(i));
    }
    EXPECT_TRUE(piece.destroyed);
}

TEST(DebrisPieceTest, HittingAPlanetBodyCarvesItsOwnCraterOnceAndBreaksWhateverItsHitPoints) {
    DebrisScene s;
    std::vector<std::pair<glm::vec3, float>> queries;
    // Records each query and reports no hits, so the crater's reach can be checked without
    // anything else being affected.
    WeaponLinks::overlapSphere = [&](const glm::vec3& centre, float radius, std::uint32_t) {
        queries.emplace_back(centre, radius);
        return std::vector<OverlapHit>{};
    };
    wb::GameObject& chunkA = s.scene.createObject("Chunk A");
    wb::GameObject& chunkB = s.scene.createObject("Chunk B");
    chunkA.setLayer(10);
    chunkB.setLayer(10);
    DebrisPiece& piece = s.rock(glm::vec3(3.0f, 4.0f, 5.0f));
    // With 100 hit points and knocks of only 0.5, neither wear nor speed could break the piece;
    // touching layer 10 alone does.
    piece._hpDamage = 100.0f;
    piece.onCollisionEnter(knock(chunkA, 0.5f));
    piece.onCollisionEnter(knock(chunkB, 0.5f));  // the seam of two chunks, same step
    EXPECT_TRUE(piece.destroyed);
    // The body query of the crater (the ball detonation asks with the same range).
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.front().first, piece.transform().position());
    EXPECT_EQ(queries.front().second, piece._damageRange);
    EXPECT_EQ(queries.size(), 2u);  // one crater: area query and ball query, not twice each
}

TEST(DebrisPieceTest, BreakingHappensOnceAndAStarPieceDamagesTheAtmosphere) {
    DebrisScene s;
    int effects = 0;
    // The builder runs once per instance, so the counter shows how many effects were really
    // spawned.
    const wb::Template effect("Impact", [&](wb::GameObject&) { ++effects; });
    DebrisPiece& piece = s.rock(glm::vec3(0.0f, 2.0f, 0.0f));
    piece._impactEffect = effect;
    piece._star = true;
    const glm::vec3 where = piece.transform().position();
    // Shader globals outlive the scene, so the value is zeroed before the break is measured.
    wb::Shader::setGlobalFloat("_AtmosphereDamage", 0.0f);
    piece.DestroyObject();
    piece.DestroyObject();
    // A blast strong enough to break a fresh piece must do nothing to one already broken, or a
    // second effect would appear.
    piece.ApplyForce(where, 100.0f, 10.0f, 1.0f);
    EXPECT_EQ(effects, 1);
    ASSERT_NE(s.scene.find("Impact"), nullptr);
    EXPECT_EQ(s.scene.find("Impact")->transform().position(), where);
    EXPECT_EQ(wb::Shader::getGlobalFloat("_AtmosphereDamage"), 1.0f);
    s.frames(1);
    // The static count drops back to 0 only after the frame has carried out the pending
    // destruction.
    EXPECT_EQ(DebrisPiece::Alive(), 0);
}

TEST(DebrisPieceTest, HotRockSmokesUntilItCoolsAndBreaksIntoABurstThatClearsItself) {
    DebrisScene s;
    DebrisPiece& piece = s.rock();
    auto* smoke = piece.gameObject().getComponentInChildren<wb::ParticleSystem>();
    ASSERT_NE(smoke, nullptr);
    // No frame runs between these calls: SetTemperature itself switches the smoke on and off.
    piece.SetTemperature(4.0f);
    EXPECT_GT(smoke->emission.rateOverTime.max, 0.0f);
    piece.SetTemperature(0.0f);
    EXPECT_EQ(smoke->emission.rateOverTime.max, 0.0f);
    piece.SetTemperature(-1.0f);  // frost does not smoke either
    EXPECT_EQ(smoke->emission.rateOverTime.max, 0.0f);

    ASSERT_TRUE(piece._impactEffect.valid());
    piece.DestroyObject();
    wb::GameObject* burst = s.scene.find("Debris Impact");
    ASSERT_NE(burst, nullptr);
    // Nothing else keeps track of the burst, so it has to remove its own object when it stops
    // playing.
    EXPECT_EQ(burst->getComponent<wb::ParticleSystem>()->main.stopAction, wb::ParticleStopAction::Destroy);
    s.frames(100);  // two seconds: the burst has played out
    EXPECT_EQ(s.scene.find("Debris Impact"), nullptr);
}

// Rock thrown off the planet arcs up and falls back towards it (the scene has no world gravity); ghost
// shards float free. The pull has no direction at the centre itself, and it never turns into NaN there.
TEST(DebrisPieceTest, ThrownRockFallsBackToThePlanetAndGhostShardsFloat) {
    DebrisScene s;
    EXPECT_EQ(PlanetPull::PullAt(glm::vec3(0.0f), 6.0f), glm::vec3(0.0f));
    // The pull keeps its full strength of 6 at 30 units out; distance only decides its direction,
    // towards the origin.
    EXPECT_FLOAT_EQ(glm::length(PlanetPull::PullAt(glm::vec3(0.0f, 30.0f, 0.0f), 6.0f)), 6.0f);
    EXPECT_LT(PlanetPull::PullAt(glm::vec3(0.0f, 30.0f, 0.0f), 6.0f).y, 0.0f);

    DebrisPiece& piece = s.rock(glm::vec3(0.0f, 20.0f, 0.0f), true);
    wb::GameObject& ghostObj = *s.scene.instantiate(DebrisTemplates::Ghost(), glm::vec3(0.0f, -20.0f, 0.0f));
    // The first frame runs the objects' start before the heights are noted and the launch speed
    // replaces any velocity from creation.
    s.frames(1);
    const float start = piece.transform().position().y;
    const float ghostStart = ghostObj.transform().position().y;
    piece._rb->setVelocity(glm::vec3(0.0f, 10.0f, 0.0f));
    float highest = start;
    // 250 frames of 0.02 s make the five seconds; the peak is tracked because the final height
    // alone would not show the rise.
    for (int i = 0; i < 250; ++i) {
        s.frames(1);
        highest = std::max(highest, piece.transform().position().y);
    }
    EXPECT_GT(highest, start + 3.0f) << "it flies up first";
    EXPECT_LT(piece.transform().position().y, start) << "and comes back down within five seconds";
    EXPECT_NEAR(ghostObj.transform().position().y, ghostStart, 0.5f) << "ghost shards are not pulled";
}
