// Day and night: the light's position goes to the shaders, and the scene or the Earth turns.
#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "game/core/Graphics.h"
#include "game/planet/Atmosphere.h"
#include "game/planet/DayNight.h"
#include "game/planet/PlanetController.h"

namespace {

// Drives DayNight with a light and a spinner transform, then reads the results from the shader
// globals and the two rotations. Start publishes the light's position and takes over the _rotate
// choice, so a test sets _rotate before runStarts. Each update then publishes the position again
// and turns either DayNight's own transform or the spinner, except on a flat planet, where it does
// neither. Time, shader globals, the planet controller and _rotateScene are static state, so the
// fixture resets them around the tests.
class DayNightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        PlanetController::ResetStatics();
        wb::Shader::clearGlobals();
        scene.build([&] {
            light = &scene.createObject("Sun").transform();
            light->setPosition({-40, 20, -10});
            spinner = &scene.createObject("EarthSpin").transform();
            dayNight = &scene.createObject("DayNight").addComponent<DayNight>();
            dayNight->_lightPos = light;
            dayNight->_earthRotate = spinner;
        });
    }
    void TearDown() override {
        // Start copies _rotate = false into this static in one of the tests, and the value would
        // otherwise carry over into the next.
        DayNight::_rotateScene = true;
        PlanetController::ResetStatics();
        wb::Time::reset();
    }

    static PlanetRef planet(PlanetObject::PlanetType type) {
        auto p = std::make_shared<PlanetObject>();
        p->planetType = type;
        return p;
    }

    wb::Scene scene{"planet"};
    wb::Transform* light = nullptr;
    wb::Transform* spinner = nullptr;
    DayNight* dayNight = nullptr;
};

}  // namespace

TEST_F(DayNightTest, SceneTurnsWithGameTime) {
    dayNight->_rotate = true;
    scene.runStarts();
    EXPECT_EQ(wb::Shader::getGlobalVector("_LightPos"), glm::vec4(-40, 20, -10, 0));
    light->setPosition({1, 2, 3});
    // A step of 0.25 s gives 0.25 degrees, so the scene turns by one degree per second.
    wb::Time::beginFrame(0.25f);
    dayNight->update();
    EXPECT_EQ(wb::Shader::getGlobalVector("_LightPos"), glm::vec4(1, 2, 3, 0));
    EXPECT_NEAR(dayNight->transform().eulerAngles().y, 0.25f, 1e-3f) << "a quarter degree about its up axis";
    EXPECT_EQ(spinner->rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(DayNightTest, EarthTurnsOncePerFrameWhateverTheStep) {
    dayNight->_rotate = false;
    scene.runStarts();
    EXPECT_FALSE(DayNight::_rotateScene);
    // Two very different steps give the same turn of 1/200 degree each, 0.01 degrees in total; a
    // turn scaled by time would depend on the 0.31 s that passed.
    for (float dt : {0.01f, 0.3f}) {
        wb::Time::beginFrame(dt);
        dayNight->update();
    }
    EXPECT_NEAR(spinner->eulerAngles().y, 2.0f / 200.0f, 1e-4f);
    EXPECT_EQ(dayNight->transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(DayNightTest, FlatEarthRunsItsOwnSun) {
    scene.runStarts();
    // Set after start, which has already published (-40, 20, -10). The light then moves, so the
    // old value still standing in the global shows that update skipped it.
    PlanetController::_currentPlanetStatic = planet(PlanetObject::PlanetType::Flat);
    light->setPosition({5, 5, 5});
    wb::Time::beginFrame(0.25f);
    dayNight->update();
    EXPECT_EQ(wb::Shader::getGlobalVector("_LightPos"), glm::vec4(-40, 20, -10, 0)) << "not published";
    EXPECT_EQ(dayNight->transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST(Atmosphere, PublishesItsColourWithCleanAir) {
    wb::Shader::clearGlobals();
    // A leftover from an earlier game: start must put the damage back to 0 as well as publish the
    // colour.
    wb::Shader::setGlobalFloat("_AtmosphereDamage", 0.7f);
    wb::Scene scene{"planet"};
    scene.build([&] {
        scene.createObject("Air").addComponent<Atmosphere>().colour = wb::Color(0.1f, 0.2f, 0.3f, 1);
    });
    scene.runStarts();
    EXPECT_EQ(wb::Shader::getGlobalColor("_AtmosphereColour"), wb::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_AtmosphereDamage"), 0.0f);
}
