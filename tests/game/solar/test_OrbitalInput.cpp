// The sandbox input's tool switches and camera gestures, the speed control, and the beam's opening.
#include <gtest/gtest.h>

#include "SolarTestSupport.h"
#include "engine/effects/LineRenderer.h"
#include "game/solar/OrbitalGameController.h"
#include "game/solar/OrbitalInput.h"
#include "game/solar/TemperatureBeam.h"

using solartest::SolarWorld;
using IT = OrbitalInput::InputType;

namespace {

// Zoom and rotation are static members and outlive any one world, so they are set on the way in
// and again on the way out. The destructor also restores the time scale, which is global too.
struct InputWorld : SolarWorld {
    OrbitalInput* input = nullptr;
    InputWorld() {
        scene.build([&] { input = &scene.createObject("Input").addComponent<OrbitalInput>(); });
        OrbitalInput::ZoomAmount = 0.5f;
        OrbitalInput::RotateAmount = 0.0f;
    }
    ~InputWorld() {
        OrbitalInput::ZoomAmount = 0.5f;
        OrbitalInput::RotateAmount = 0.0f;
        wb::Time::setTimeScale(1.0f);
    }
};

}  // namespace

// Choosing the active tool again returns to Default, while choosing another replaces it directly.
// For the beam, "the same" means the same temperature as well, so 2 followed by -2 stays in Beam.
TEST(OrbitalInputTest, ToolButtonsToggleAndTheTwoBeamsSwitchTemperature) {
    InputWorld w;
    OrbitalInput& in = *w.input;
    in.SetFling();
    EXPECT_EQ(in._inputType, IT::Fling);
    in.SetAsteroid();
    EXPECT_EQ(in._inputType, IT::Asteroid);
    in.SetAsteroid();
    EXPECT_EQ(in._inputType, IT::Default);
    in.SetBlackHole();
    in.SetBlackHole();
    EXPECT_EQ(in._inputType, IT::Default);
    in.SetBeam(2);
    EXPECT_EQ(in._inputType, IT::Beam);
    in.SetBeam(-2);  // the other beam: still a beam, now cold
    EXPECT_EQ(in._inputType, IT::Beam);
    EXPECT_EQ(in._beamTemp, -2);
    in.SetBeam(-2);  // the same beam again: back to dragging
    EXPECT_EQ(in._inputType, IT::Default);
    EXPECT_EQ(in._beamTemp, -2);
}

TEST(OrbitalInputTest, ZoomStaysInRangeAndRotationFollowsTheFingers) {
    InputWorld w;
    OrbitalInput& in = *w.input;
    // The amount is divided by 800 and added: 0.5 + 400 / 800 lands exactly on 1. Then -2000 / 800
    // = -2.5 is cut off at 0, and 80 / 800 gives 0.1.
    in.CameraZoom(400.0f);
    EXPECT_FLOAT_EQ(OrbitalInput::ZoomAmount, 1.0f);
    in.CameraZoom(-2000.0f);
    EXPECT_FLOAT_EQ(OrbitalInput::ZoomAmount, 0.0f);
    in.CameraZoom(80.0f);
    EXPECT_FLOAT_EQ(OrbitalInput::ZoomAmount, 0.1f);
    struct Case {
        float right, left, want;
    };
    // The wanted value is (left - right) / 10, for example (-10 - 10) / 10 = -2. It replaces the
    // previous amount: the second case gives 2, not -2 + 2 = 0.
    for (const Case& c : {Case{10, -10, -2}, Case{-10, 10, 2}, Case{5, 5, 0}, Case{0, -30, -3}}) {
        in.CameraRotate(c.right, c.left);
        EXPECT_FLOAT_EQ(OrbitalInput::RotateAmount, c.want) << c.right << " " << c.left;
    }
}

TEST(OrbitalInputTest, HidingThePredictionEmptiesEveryRegisteredLine) {
    InputWorld w;
    Body& a = w.body({.position = {0, 0, 0}});
    Body& b = w.body({.position = {30, 0, 0}});
    a.DrawOrbits();
    ASSERT_EQ(b._lineRenderer->positionCount(), 100);
    w.input->HidePredictionLines();
    EXPECT_EQ(a._lineRenderer->positionCount(), 0);
    EXPECT_EQ(b._lineRenderer->positionCount(), 0);
}

TEST(OrbitalInputTest, TheSameSpeedTwiceReturnsToNormalAndFastSpeedsRaiseThePitch) {
    SolarWorld w;
    OrbitalGameController* gc = nullptr;
    w.scene.build([&] { gc = &w.scene.createObject("Control").addComponent<OrbitalGameController>(); });
    gc->_dontSpawn = true;
    int raised = 0;
    // The handler captures a local by reference while the event is static, so it must be removed
    // before this function returns.
    const wb::EventToken t = OrbitalGameController::onSlowMoClick.add([&] { ++raised; });
    struct Case {
        float asked, scale, pitch;
    };
    // Asking for 2 twice gives 2 and then 1. Going from 0.1 straight to 4 does not pass through 1,
    // and asking for 1 twice stays at 1. Pitch is 1.5 for the speeds above normal and 1 for the
    // rest, slow motion included.
    for (const Case& c : {Case{2, 2, 1.5f}, Case{2, 1, 1}, Case{0.1f, 0.1f, 1}, Case{4, 4, 1.5f},
                          Case{1, 1, 1}, Case{1, 1, 1}}) {
        gc->SetSpeed(c.asked);
        EXPECT_FLOAT_EQ(wb::Time::timeScale(), c.scale) << c.asked;
        EXPECT_FLOAT_EQ(OrbitalGameController::pitch, c.pitch) << c.asked;
    }
    // One event per call, even for the last one, where the speed does not change.
    EXPECT_EQ(raised, 6);
    OrbitalGameController::onSlowMoClick.remove(t);
    wb::Time::setTimeScale(1.0f);
}

TEST(OrbitalInputTest, TheBeamOpensInAQuarterSecondAndClosesInAnEighth) {
    SolarWorld w;
    TemperatureBeam* beam = nullptr;
    w.scene.build([&] {
        wb::GameObject& g = w.scene.createObject("Beam");
        g.addComponent<wb::LineRenderer>();
        // The test assigns neither renderer to the beam, so both the object's own and the child's
        // are in place before the beam component is added.
        w.scene.createObject("Glow", &g.transform()).addComponent<wb::LineRenderer>();
        beam = &g.addComponent<TemperatureBeam>();
    });
    beam->FireBeam({0, 0, 50}, 2);
    // At a steady rate, opening to 1.5 in 0.25 s adds 0.06 a step: 1.44 after 24 steps, 1.5 after
    // 25.
    w.steps(24);  // 0.24 s
    EXPECT_LT(beam->_beamSize, 1.45f);
    w.steps(1);
    EXPECT_NEAR(beam->_beamSize, 1.5f, 1e-5f);
    EXPECT_EQ(beam->lineRenderer->getPosition(1), glm::vec3(0, 0, 50));
    beam->StopBeam();
    // Closing in 0.125 s takes off 0.12 a step, so 12 steps leave 0.06. The thirteenth would
    // overshoot, and the size must stop at exactly 0.
    w.steps(12);
    EXPECT_GT(beam->_beamSize, 0.0f);
    w.steps(1);
    EXPECT_EQ(beam->_beamSize, 0.0f);
    EXPECT_FALSE(beam->lineRenderer->enabled());
    // A beam fired at temperature 0 is a freeze beam.
    beam->FireBeam({0, 0, 50}, 0);
    EXPECT_EQ(beam->lineRendererGlow->startColor.b, beam->freezeBeam.b);
}

TEST(OrbitalInputTest, EverySpawnEmptiesTheRegistryAndReplacesTheSystem) {
    SolarWorld w;
    // A stale body from an earlier visit is still registered.
    Body& stale = w.body({.position = {900, 0, 0}});
    ASSERT_EQ(GravityController::_bodiesLength, 1);
    // The planets are children of the template's root, so destroying the root takes all three with
    // it.
    const wb::Template system("System", [](wb::GameObject& root) {
        for (int i = 0; i < 3; ++i) {
            wb::GameObject& g = root.scene().createObject("Planet", &root.transform());
            g.transform().setPosition({100.0f * static_cast<float>(i + 1), 0, 0});
            g.addComponent<wb::Rigidbody>().setUseGravity(false);
            g.addComponent<Body>();
        }
    });
    OrbitalGameController* gc = nullptr;
    w.scene.build([&] {
        wb::GameObject& g = w.scene.createObject("Control");
        gc = &g.addComponent<OrbitalGameController>();
        // Set inside the build block, because the three bodies are expected to be registered as
        // soon as the block ends, before any step has run.
        gc->_solarSystem = system;
    });
    EXPECT_EQ(GravityController::_bodiesLength, 3);
    for (const auto& ref : GravityController::_bodies)
        EXPECT_NE(ref.get(), &stale);
    wb::Ref<wb::GameObject> first = OrbitalGameController::_currentSystem;
    gc->SpawnSolarSystem();
    w.steps(1);
    EXPECT_FALSE(first);  // the old system is gone
    EXPECT_TRUE(OrbitalGameController::_currentSystem);
    // Still three rather than six: the second spawn does not add to the first system's entries.
    EXPECT_EQ(GravityController::_bodiesLength, 3);
    EXPECT_FLOAT_EQ(wb::Time::fixedDeltaTime(), 0.01f);
    gc->_dontSpawn = true;
    gc->SpawnSolarSystem();
    EXPECT_EQ(GravityController::_bodiesLength, 3);  // spawning switched off leaves things as they are
}
