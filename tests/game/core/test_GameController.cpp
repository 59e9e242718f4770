/*
 * Checks how GameController turns speed requests into a time scale and a sound pitch, how it plays
 * sounds and takes game types, and how the SpeedControl buttons set the time scale. The fixture
 * builds a scene with a fake camera, an audio source and the controller; tests then call the
 * controller directly and read the global time scale, the source's pitch and the values sent to
 * onSlowMoClick. That listener list and the time scale are global, so they are reset before and
 * after each fixture test. The SpeedControl test has no fixture and does the same by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"
#include "game/core/GameController.h"
#include "game/core/SpeedControl.h"

namespace {

// Counts the refresh calls, so a test can tell that the camera was told about a game type even
// when the type itself did not change.
struct FakeCamera : wb::Component, GameTypeSpeedListener {
    int refreshes = 0;
    void SetGameTypeSpeed() override { ++refreshes; }
};

class GameControllerTest : public ::testing::Test {
  protected:
    // The order matters. The damage global gets a non-zero value first, so reading 0 later proves
    // that the controller cleared it. The camera and the source must exist before the controller
    // is added, because the creation test expects both to be found without ticking the scene.
    void SetUp() override {
        wb::Time::reset();
        GameController::onSlowMoClick.clear();
        wb::Shader::setGlobalFloat("_AtmosphereDamage", 0.7f);
        camera = &scene.createObject("Camera").addComponent<FakeCamera>();
        auto& obj = scene.createObject("GameController");
        source = &obj.addComponent<wb::AudioSource>();
        gc = &obj.addComponent<GameController>();
    }
    // Listeners added by a test capture its local variables by reference, so they must be gone
    // before the next test raises the event.
    void TearDown() override {
        GameController::onSlowMoClick.clear();
        wb::Time::reset();
    }

    wb::Scene scene{"test"};
    FakeCamera* camera = nullptr;
    wb::AudioSource* source = nullptr;
    GameController* gc = nullptr;
};

}  // namespace

TEST_F(GameControllerTest, CreationTakesControlSourceAndCameraAndClearsAtmosphereDamage) {
    EXPECT_EQ(GameController::Control.get(), gc);
    EXPECT_EQ(gc->_audioSource.get(), source);
    EXPECT_EQ(gc->_camController.get(), camera);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_AtmosphereDamage"), 0.0f);
    EXPECT_FLOAT_EQ(gc->pitch, 1.0f);
}

TEST_F(GameControllerTest, SetSpeedFollowsThePitchTableAndTogglesBackToNormal) {
    // A request and what must follow from it. The expected pitch is checked in three places: on
    // the controller, on the audio source and in the value sent to the listeners.
    struct Step {
        float request;
        float scale;
        float pitch;
    };
    // One running sequence, since the toggle and the "0.1 keeps the pitch" rule depend on history.
    const std::vector<Step> steps = {
        {0.25f, 0.25f, 0.5f},   // slow motion
        {0.25f, 1.0f, 1.0f},    // same button again: back to normal
        {0.05f, 0.05f, 0.05f},  // very slow: the pitch is the time scale
        {0.1f, 0.1f, 0.05f},    // exactly 0.1 keeps the previous pitch
        {3.0f, 3.0f, 2.0f},     // fast
        {1.0f, 1.0f, 1.0f},     // normal
        {1.0f, 1.0f, 1.0f},     // normal again: no toggle at 1
        {0.0f, 0.0f, 0.0f},     // paused
        {-2.0f, 0.0f, 0.0f},    // a negative request is a pause, not a negative pitch
    };
    std::vector<float> raised;
    GameController::onSlowMoClick.add([&](float p) { raised.push_back(p); });
    for (const Step& s : steps) {
        gc->SetSpeed(s.request);
        SCOPED_TRACE(testing::Message() << "request " << s.request);
        EXPECT_FLOAT_EQ(wb::Time::timeScale(), s.scale);
        EXPECT_FLOAT_EQ(gc->pitch, s.pitch);
        EXPECT_FLOAT_EQ(source->pitch(), s.pitch);
        ASSERT_FALSE(raised.empty());
        EXPECT_FLOAT_EQ(raised.back(), s.pitch);
    }
    // One event per call, nine in all, including the repeated 1 and the negative request that ends
    // as a pause.
    EXPECT_EQ(raised.size(), steps.size());
}

TEST_F(GameControllerTest, PlaySoundPitchStaysWithinTenPercentOrFollowsTheTimeScale) {
    auto clip = wb::AudioClip::fromSamples(std::vector<std::int16_t>(64, 0), 1, 8000, "blip");
    // The fixed seed makes the 400 random pitches the same on each run, so the range checks below
    // cannot fail by chance.
    wb::Random::seed(7);
    // With a base of 0.5 the ten percent band runs from 0.45 to 0.55.
    gc->pitch = 0.5f;
    // Both start outside the possible range, so the first sound replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 400; ++i) {
        gc->PlaySound(clip, false);
        lo = std::min(lo, source->pitch());
        hi = std::max(hi, source->pitch());
    }
    EXPECT_GE(lo, 0.45f - 1e-6f);
    EXPECT_LE(hi, 0.55f + 1e-6f);
    // A constant pitch of 0.5 would pass the two checks above. These need draws within 0.01 of
    // both ends.
    EXPECT_LT(lo, 0.46f) << "the draw covers the range";
    EXPECT_GT(hi, 0.54f);

    wb::Time::setTimeScale(0.25f);
    // With true the pitch is the time scale itself, 0.25, and neither the base of 0.5 nor a random
    // draw plays a part.
    gc->PlaySound(clip, true);
    EXPECT_FLOAT_EQ(source->pitch(), 0.25f);
}

TEST_F(GameControllerTest, PlaySoundWithoutASourceDoesNothing) {
    // A separate scene, so the fixture's camera and source cannot be found by this controller.
    wb::Scene bare("bare");
    auto& lone = bare.createObject("Lone").addComponent<GameController>();
    EXPECT_FALSE(lone._audioSource);
    lone.PlaySound(wb::AudioClip::fromSamples(std::vector<std::int16_t>(8, 0), 1, 8000, "x"), false);
    EXPECT_FALSE(lone._camController);
    lone.SetGameType(3);  // no camera: nothing to refresh, no crash
    EXPECT_EQ(lone._gameType, GameController::GameType::Shoot);
}

TEST_F(GameControllerTest, SetGameTypeAcceptsZeroToThreeAndAlwaysRefreshesTheCamera) {
    // Starting from Planet lets the three refused requests show up as no change. After them each
    // accepted request differs from the type before it: Shoot, Menu, Solar, Planet.
    gc->_gameType = GameController::GameType::Planet;
    struct Case {
        int request;
        GameController::GameType expected;
    };
    const Case cases[] = {
        {4, GameController::GameType::Planet},  // Create only comes from the scene's data
        {-1, GameController::GameType::Planet}, {99, GameController::GameType::Planet},
        {3, GameController::GameType::Shoot},   {0, GameController::GameType::Menu},
        {2, GameController::GameType::Solar},   {1, GameController::GameType::Planet},
    };
    int refreshes = 0;
    for (const Case& c : cases) {
        gc->SetGameType(c.request);
        EXPECT_EQ(gc->_gameType, c.expected) << "request " << c.request;
        // The expected count rises on each pass, so refused requests have to refresh the camera
        // too.
        EXPECT_EQ(camera->refreshes, ++refreshes);
    }
}

TEST(SpeedControlTest, ChangeSpeedSetsTheFixedScalesAndLightsArrowsBelowTheSetting) {
    wb::Time::reset();
    wb::Scene scene("speed");
    auto& speed = scene.createObject("Speed").addComponent<SpeedControl>();
    // Clear is neither the lit nor the unlit colour, so an arrow that is never written fails the
    // comparison.
    std::vector<wb::Color> arrows(3, wb::Color::clear());
    for (std::size_t i = 0; i < arrows.size(); ++i)
        speed._speedArrows.push_back([&arrows, i](const wb::Color& c) { arrows[i] = c; });
    const wb::Color on = wb::Color::white(), off = wb::Color::red();

    struct Case {
        int setting;
        float scale;
        std::vector<wb::Color> lit;
    };
    // Arrow i is lit when i is below the setting: 2 lights arrows 0 and 1, and 7 lights all three.
    // The settings at scale 1 come after 25, so they also show that the scale goes back down.
    const Case cases[] = {
        {2, 10.0f, {on, on, off}},  {3, 25.0f, {on, on, on}}, {1, 1.0f, {on, off, off}},
        {0, 1.0f, {off, off, off}}, {7, 1.0f, {on, on, on}},  // an unknown setting runs at normal speed
    };
    GameController::onSlowMoClick.clear();
    int raised = 0;
    GameController::onSlowMoClick.add([&](float) { ++raised; });
    for (const Case& c : cases) {
        speed.ChangeSpeed(c.setting);
        EXPECT_FLOAT_EQ(wb::Time::timeScale(), c.scale) << "setting " << c.setting;
        EXPECT_EQ(arrows, c.lit) << "setting " << c.setting;
    }
    EXPECT_EQ(raised, 0) << "the speed buttons leave the pitch alone";
    GameController::onSlowMoClick.clear();
    wb::Time::reset();
}
