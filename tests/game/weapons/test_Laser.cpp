/*
 * Checks the laser's damage rhythm, its routing by target, and the look and sound of its beam.
 * Most tests hold the beam through the weapon controller, one shot per frame, while others call
 * Fire directly with the delay set to zero to get a single tick. Ticks are counted through a
 * static achievement event, and the hits themselves are read from the fixture's lists of calls and
 * area queries. The delay and the last beam point live on the laser between shots, so tests that
 * need a known start reset them.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Material.h"
#include "game/weapons/Laser.h"
#include "tests/game/weapons/test_BeamFixture.h"

using namespace beamtest;

namespace {

class LaserTest : public BeamScene {
  protected:
    void SetUp() override {
        BeamScene::SetUp();
        select("Laser");
        laser = &weapon<Laser>("Laser");
        ground = &wb::SceneManager::activeScene()->createObject("Ground");
        ground->setLayer(10);
        aimAt(ground);
        // The event is static and the handler captures this fixture, so it must be removed in
        // TearDown; otherwise a later shot would write to a fixture that no longer exists.
        shotToken = WeaponController::onValidateAchievementE.add([this](std::int32_t n, AchievementType t) {
            shots += t == AchievementType::WeaponsFired ? n : 0;
        });
    }
    void TearDown() override {
        WeaponController::onValidateAchievementE.remove(shotToken);
        BeamScene::TearDown();
    }
    // Holds the beam on a point for n frames, as the input handler does.
    void hold(const glm::vec3& at, int n) {
        // The frame comes before the shot, so the laser updates once before it is first fired. The
        // width figures further down count on this order.
        for (int i = 0; i < n; ++i) {
            frame();
            controller->SpawnWeapon(at, aim);
        }
    }

    Laser* laser = nullptr;
    wb::GameObject* ground = nullptr;
    int shots = 0;
    wb::EventToken shotToken = 0;
};

}  // namespace

TEST_F(LaserTest, TicksRunOnRealTimeSoSlowMotionDoesMoreDamagePerGameSecond) {
    for (float scale : {1.0f, 0.25f}) {
        SCOPED_TRACE(scale);
        wb::Time::setTimeScale(scale);
        laser->StopFiring();
        // Without this the second pass would start with whatever delay the first one left, and its
        // count could differ.
        laser->_delay = 0.1f;  // as freshly made
        shots = 0;
        const double gameStart = wb::Time::time();
        // 60 frames are one real second at either scale: 0.1 + 18 x 0.05 = 1.0 s, hence 19 ticks.
        // At a scale of 0.25 just 0.25 s of game time passes, so the damage per game second is
        // four times as high.
        hold({0, 0, 20}, 60);
        // First tick after 0.1 s, then one every 0.05 s, tested once a frame: 19 in a second (18 when
        // rounding puts the first tick a frame late).
        EXPECT_GE(shots, 18);
        EXPECT_LE(shots, 19);
        EXPECT_NEAR(wb::Time::time() - gameStart, scale, 1e-3);
    }
}

TEST_F(LaserTest, StandingTimeStopsTheTicksButNotTheBeamAndTheyResumeAfterwards) {
    hold({0, 0, 20}, 3);
    wb::Time::setTimeScale(0.0f);
    shots = 0;
    hold({0, 0, 20}, 30);
    EXPECT_EQ(shots, 0);
    EXPECT_GT(laser->_beamWidth, 0.0f) << "a held beam still shows while the game is paused";
    EXPECT_EQ(laser->_beam->getPosition(1), glm::vec3(0, 0, 20));
    EXPECT_GT(laser->_beamMat->getFloat("_BeamSize"), 0.0f);
    // At a time scale of zero, turning game time back into real time by division would be 0 / 0. A
    // NaN delay would fail every later comparison with zero, and the ticks would not come back.
    EXPECT_FALSE(std::isnan(laser->_delay)) << "the tick clock must come out of a pause intact";

    wb::Time::setTimeScale(1.0f);
    hold({0, 0, 20}, 60);
    EXPECT_GE(shots, 18) << "ticks come back at the usual rate once time runs again";
}

TEST_F(LaserTest, DamageLandsOneFrameBehindTheBeamAndANewBurstStartsOnItsOwnPoint) {
    // Sweep the beam along x: each tick strikes where the previous tick's beam ended (the first one
    // where the burst began), so damage trails the beam by one tick.
    std::vector<float> struck, aimed;
    for (int k = 0; k < 20; ++k) {
        queries.clear();
        frame();
        controller->SpawnWeapon({static_cast<float>(k), 0, 20}, aim);
        // Frames without a tick make no area query and are skipped, so both lists hold one entry
        // per tick.
        if (queries.empty()) continue;
        struck.push_back(queries.front().centre.x);
        aimed.push_back(static_cast<float>(k));
    }
    ASSERT_GT(struck.size(), 2u);
    EXPECT_EQ(struck[0], 0.0f);
    // If ticks fall while the beam is at x = 6, 9 and 12, they strike 0, 6 and 9.
    for (std::size_t i = 1; i < struck.size(); ++i)
        EXPECT_EQ(struck[i], aimed[i - 1]) << i;

    controller->SpawnWeapon({19, 0, 20}, aim);
    laser->StopFiring();
    // Read after StopFiring, so it is the wait the next burst inherits.
    const float left = laser->_delay;
    ASSERT_GT(left, 0.0f);
    frame();
    // The delay carries over between bursts; the first tick of the new burst lands on its own point.
    int framesToTick = 0;
    // Runs until a query lands on the new point. Any tick on the way that lands elsewhere, such as
    // on the old burst's x = 19, fails the check inside.
    while (queries.empty() || queries.back().centre != glm::vec3(-30, 0, 20)) {
        queries.clear();
        frame();
        controller->SpawnWeapon({-30, 0, 20}, aim);
        ASSERT_LT(++framesToTick, 10) << "no tick on the new burst's point";
        if (!queries.empty()) {
            EXPECT_EQ(queries.front().centre, glm::vec3(-30, 0, 20));
        }
    }
    // With 0.04 s left, 0.04 x 60 = 2.4 is cut to 2, and one more frame is allowed because ticks
    // are tested once a frame.
    EXPECT_LE(framesToTick, static_cast<int>(left * 60.0f) + 1) << "the burst waited for a fresh delay";
}

TEST_F(LaserTest, IntensitySetsWidthsDamageAndColour) {
    wb::GameObject& shellObj = wb::SceneManager::activeScene()->createObject("Shell");
    PlanetController::_planetShell = shellObj.addComponent<Shell>();
    WeaponList& settings = record("Laser");
    settings.WeaponColour = wb::Color(0.2f, 0.9f, 0.3f, 1.0f);
    struct Case {
        float intensity, core, glow, range, areaRadius;
        std::string earth;
    };
    const Case cases[] = {
        {0.5f, 0.0625f, 0.125f, 0.5f, 1.0f, "earth 0.2 1.2 (0,0,20) 1"},
        {1.0f, 0.125f, 0.25f, 1.0f, 2.0f, "earth 0.4 2.2 (0,0,20) 1"},
        {5.0f, 0.625f, 1.25f, 5.0f, 10.0f, "earth 2 10.2 (0,0,20) 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        settings.WeaponIntensity = c.intensity;
        calls.clear();
        queries.clear();
        // Allows exactly one tick per case, which the single query and single call below depend
        // on.
        laser->_delay = 0.0f;
        frame();
        EXPECT_TRUE(laser->Fire({0, 0, 20}, settings));
        EXPECT_FLOAT_EQ(laser->_beam->startWidth, c.core);
        EXPECT_FLOAT_EQ(laser->_beam->endWidth, c.core);
        EXPECT_FLOAT_EQ(laser->_beamGlow->startWidth, c.glow);
        EXPECT_FLOAT_EQ(laser->_damageRange, c.range);
        EXPECT_FLOAT_EQ(laser->_hpDamage, c.intensity * 0.5f);
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_FLOAT_EQ(queries[0].radius, c.areaRadius) << "the brush is half of this: the intensity";
        EXPECT_EQ(queries[0].mask, kBodyMask);
        EXPECT_EQ(calls, std::vector<std::string>{c.earth});
    }
    for (const auto& material : {laser->_beamMat, laser->_glowMat}) {
        ASSERT_TRUE(material);
        EXPECT_EQ(material->getColor("_Color"), settings.WeaponColour);
    }
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(laser->_colourParticles.empty());
    for (const auto& ps : laser->_colourParticles)
        EXPECT_EQ(ps->main.startColor.min, settings.WeaponColour);
}

TEST_F(LaserTest, TicksRouteByWhatTheBeamHits) {
    WeaponList& settings = record("Laser");
    settings.WeaponIntensity = 2.0f;
    balls = {{&wb::SceneManager::activeScene()->createObject("Ball"), false}};
    balls[0].gameObject->addComponent<BallStub>();
    const glm::vec3 p(0, 0, 20);
    struct Case {
        int layer;
        std::string expected;
    };
    // At intensity 2 the laser's own damage is 1. Debris takes 1 / 2.5 = 0.4 of it, and the ball
    // takes 0.5 whichever target is struck.
    const Case cases[] = {
        {18, "rock (0,0,20) 3 2 11"},      {17, "shield (0,0,20) 2"}, {19, "source 1"}, {16, "star"},
        {22, "debris (0,0,20) 0.4 2 1.5"},  // the laser template digs with amplitude 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        wb::GameObject& hit = wb::SceneManager::activeScene()->createObject("Hit");
        hit.setLayer(c.layer);
        // The object carries every kind of target at once, so the layer alone can decide which of
        // them is called.
        hit.addComponent<Rock>();
        hit.addComponent<Shield>();
        hit.addComponent<Source>();
        hit.addComponent<Star>();
        hit.addComponent<Piece>();
        aimAt(&hit);
        // Ends the previous case's burst, so this tick strikes its own point instead of the point
        // the last beam reached.
        laser->StopFiring();
        laser->_delay = 0.0f;
        calls.clear();
        queries.clear();
        frame();
        EXPECT_TRUE(laser->Fire(p, settings));
        EXPECT_EQ(calls, (std::vector<std::string>{"ball Ball 0.5", c.expected}));
        EXPECT_TRUE(queries.empty()) << "special targets are not area damage";
        hit.destroy();
    }

    // Nothing under the pointer: the beam runs off along the view and the tick hurts nothing but balls.
    aimAt(nullptr);
    laser->_delay = 0.0f;
    calls.clear();
    frame();
    // False means that nothing was struck under the pointer, although the ball in the beam has
    // still been hurt.
    EXPECT_FALSE(laser->Fire(p, settings));
    EXPECT_EQ(calls, std::vector<std::string>{"ball Ball 0.5"});
    EXPECT_TRUE(queries.empty());
}

TEST_F(LaserTest, BeamGrowsFadesAndCollapsesWithFieldAndSoundFollowingIt) {
    const glm::vec3 emitter = laser->transform().position();
    EXPECT_FALSE(laser->_forcefield->gameObject().activeSelf()) << "the field is off until the first frame";
    // Seven frames give six updates with the beam on: 6 / 60 x 5 = 0.5.
    hold({0, 0, 20}, 7);  // the first frame's update comes before its first Fire
    EXPECT_NEAR(laser->_beamWidth, 0.5f, 0.02f) << "5 per second";
    EXPECT_TRUE(laser->_firing);
    EXPECT_TRUE(laser->_forcefield->gameObject().activeSelf());
    EXPECT_NEAR(laser->_glowMat->getFloat("_BeamSize"), laser->_beamWidth, 1e-6f);
    // Ten more frames would add 0.83 to the 0.5, so the width has to stop at 1.
    hold({0, 0, 20}, 10);
    EXPECT_FLOAT_EQ(laser->_beamWidth, 1.0f);

    laser->StopFiring();
    EXPECT_FALSE(laser->_firing);
    EXPECT_TRUE(laser->_firstFire);
    EXPECT_FALSE(laser->_forcefield->gameObject().activeSelf());
    // 10 / 60 x 3 = 0.5 is lost here. The 12 frames further down would take off 0.6 more, so the
    // width must stop at exactly zero.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_NEAR(laser->_beamWidth, 0.5f, 0.02f) << "3 per second";
    EXPECT_EQ(laser->_beam->getPosition(1), glm::vec3(0, 0, 20)) << "still fading, still reaching the target";
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_EQ(laser->_beamWidth, 0.0f);
    for (auto* line : {laser->_beam.get(), laser->_beamGlow.get()}) {
        EXPECT_EQ(line->getPosition(0), emitter);
        EXPECT_EQ(line->getPosition(1), emitter) << "a spent beam collapses onto the emitter";
    }

    // The loop sound plays at the slow-motion pitch over the weapon's own pitch.
    laser->_audioPitch = laser->_pitch = 2.0f;
    GameController::onSlowMoClick.invoke(0.5f);
    EXPECT_FLOAT_EQ(laser->_beamAudioSource->pitch(), 0.25f);
    EXPECT_TRUE(laser->_beamAudioSource->loop());
}

TEST_F(LaserTest, PlanetResetLeavesTheEmitterInPlace) {
    PlanetController::onPlanetReset.invoke();
    // Gives a destruction requested by the reset a frame to take effect before the emitter is
    // looked up.
    frame();
    ASSERT_TRUE(record("Laser")._weaponObject) << "a permanent emitter must not leave with the planet";
    // Ten frames are about 0.17 s, longer than the first delay of 0.1 s, so a working emitter
    // ticks at least once.
    hold({0, 0, 20}, 10);
    EXPECT_GT(shots, 0);
}
