/*
 * Renders small frames through the shared test device and checks the device's reported properties
 * and the captured pixels of the sky, the atmosphere and a point light. The rendering tests follow
 * one path: open the device, build a Scene with a camera, set the size on its RenderSystem and
 * turn presenting off, render, then capture. The device and the shader globals outlive a single
 * test, so whatever a test changes there has to be put back or cleared before the next one relies
 * on it.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Starfield.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace wb;

TEST(GraphicsDeviceTest, ReportsAGles3ContextAndHonoursTheShaderLevelOverride) {
    GraphicsDevice& device = test::renderDevice();
    EXPECT_EQ(GraphicsDevice::current(), &device);
    EXPECT_FALSE(device.rendererName().empty());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // string begins with this prefix.
    EXPECT_EQ(device.versionString().rfind("OpenGL ES 3", 0), 0u) << device.versionString();
    EXPECT_EQ(device.shaderLevel(), 35);
    device.setShaderLevelOverride(30);
    EXPECT_EQ(device.shaderLevel(), 30);
    // Zero lifts the override and the level returns to 35. The device is shared, so leaving 30 in
    // place would carry over into later tests.
    device.setShaderLevelOverride(0);
    EXPECT_EQ(device.shaderLevel(), 35);
    EXPECT_EQ(device.supportsHalfFloatTargets(), device.hasExtension("GL_EXT_color_buffer_half_float") ||
                                                     device.hasExtension("GL_EXT_color_buffer_float"));
    EXPECT_EQ(device.drawableWidth(), 960);
    EXPECT_EQ(device.drawableHeight(), 540);
    // A second device while one is open is refused, not stacked.
    EXPECT_EQ(GraphicsDevice::create({}), nullptr);
}

namespace {

// Builds a throwaway scene holding nothing but a camera, so the sky is the only thing drawn. Calls
// share no scene state, which lets two frames be compared byte for byte. The caller must have
// opened the render device first.
PixelImage skyFrame(std::shared_ptr<CubeMap> sky, glm::vec3 lookAlong) {
    Scene scene("sky");
    auto& cam = scene.createObject("Camera");
    cam.transform().setRotation(lookRotation(lookAlong));
    cam.addComponent<Camera>().setClearFlags(CameraClear::Skybox);
    auto& rs = scene.system<RenderSystem>();
    rs.setOutputSize(96, 96);
    rs.setPresent(false);
    rs.setSkybox(std::move(sky));
    rs.render();
    return rs.captureFrame();
}

}  // namespace

TEST(StarfieldTest, SameSeedSameSkyWithSparseVariedStars) {
    test::renderDevice();
    StarfieldSettings settings;
    settings.faceSize = 128;
    auto a = Starfield::generate(settings);
    auto b = Starfield::generate(settings);
    // Only the seed differs between the second and third sky, so a changed frame can come from
    // nothing else.
    settings.seed += 1;
    auto c = Starfield::generate(settings);
    const glm::vec3 dir = glm::normalize(glm::vec3(0.3f, 0.2f, 1.0f));
    const PixelImage first = skyFrame(a, dir);
    EXPECT_EQ(first.rgba, skyFrame(b, dir).rgba);
    EXPECT_NE(first.rgba, skyFrame(c, dir).rgba);

    // Mostly dark sky with some stars, not a wash; stars differ in colour (warmth).
    int stars = 0, warm = 0, cool = 0;
    for (int y = 0; y < first.height; ++y) {
        for (int x = 0; x < first.width; ++x) {
            const auto p = first.pixel(x, y);
            // The channels add up as int, so the sum can reach 765 without wrapping. A grey of 50,
            // 50, 50 just counts as a star, while 49, 50, 50 is skipped as sky.
            if (p[0] + p[1] + p[2] < 150) continue;
            ++stars;
            // The margin of 8 leaves nearly white stars out of both counts.
            warm += p[0] > p[2] + 8 ? 1 : 0;
            cool += p[2] > p[0] + 8 ? 1 : 0;
        }
    }
    EXPECT_GT(stars, 5);
    // With 96 x 96 = 9216 pixels the limit is 614, so fewer than about one pixel in fifteen may be
    // a star.
    EXPECT_LT(stars, first.width * first.height / 15);
    EXPECT_GT(warm, 0);
    EXPECT_GT(cool, 0);
    // Every direction is covered: looking across a cube edge shows no seam of missing sky.
    const PixelImage edge = skyFrame(a, glm::normalize(glm::vec3(1, 1, 1)));
    EXPECT_GT(test::countBright(edge, 0), edge.width * edge.height * 9 / 10);
}

namespace {

// A unit sphere at the origin, seen from four units away and lit along the view direction. Set
// shader globals after constructing this, because the constructor clears them. The pointer to the
// render system refers into the scene member and is good only as long as that scene lives.
struct RimScene {
    Scene scene{"rim"};
    RenderSystem* rs;
    RimScene() {
        test::renderDevice();
        Shader::clearGlobals();
        auto& cam = scene.createObject("Camera");
        cam.transform().setPosition({0, 0, -4});
        cam.addComponent<Camera>().setClearFlags(CameraClear::SolidColor);
        auto& sun = scene.createObject("Sun");
        sun.transform().setRotation(lookRotation({0, 0, 1}));  // shining from behind the camera
        sun.addComponent<Light>();
        auto& air = scene.createObject("Air");
        air.addComponent<MeshRenderer>(MeshShapes::icosphere(1.0f, 4), Material::load("Effects/Atmosphere"));
        rs = &scene.system<RenderSystem>();
        rs->setOutputSize(64, 64);
        rs->setPresent(false);
    }
    // Brightest pixel along the middle row (the rim).
    std::array<std::uint8_t, 4> rim() {
        // Each call renders again, so a global changed between two calls shows up in the second
        // result.
        rs->render();
        const PixelImage image = rs->captureFrame();
        std::array<std::uint8_t, 4> best{};
        // The sphere is centred in the 64 pixel frame, so columns 0 to 31 already cross its left
        // rim. On a tie the leftmost pixel wins, and an entirely black half row gives four zeros.
        for (int x = 0; x < 32; ++x) {
            const auto p = image.pixel(x, 32);
            if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2]) best = p;
        }
        return best;
    }
};

}  // namespace

TEST(AtmosphereTest, DamageTurnsTheRimSmokyAndThin) {
    RimScene t;
    Shader::setGlobalColor("_AtmosphereColour", Color(0.3f, 0.6f, 1.0f, 1.0f));
    Shader::setGlobalFloat("_AtmosphereDamage", 0.0f);
    const auto clean = t.rim();
    EXPECT_GT(clean[2], clean[0] + 40);  // blue air
    Shader::setGlobalFloat("_AtmosphereDamage", 1.0f);
    const auto ruined = t.rim();
    EXPECT_GE(ruined[0], ruined[2]);                                                     // brown-grey smoke
    EXPECT_LT(ruined[0] + ruined[1] + ruined[2], (clean[0] + clean[1] + clean[2]) / 2);  // and thinner
}

TEST(LightTest, PointLightsReachOnlyWithinTheirRange) {
    test::renderDevice();
    Scene scene("points");
    auto& cam = scene.createObject("Camera");
    cam.transform().setPosition({0, 0, -5});
    cam.addComponent<Camera>().setClearFlags(CameraClear::SolidColor);
    auto rock = std::make_shared<Material>(*Material::load("PlanetMaterials/Core/Rock"));
    auto wall = MeshShapes::quad(20, 20);
    wall->setColors(std::vector<glm::vec4>(4, glm::vec4(0, 0, 0, 1)));
    scene.createObject("Wall").addComponent<MeshRenderer>(wall, rock);
    auto& bulb = scene.createObject("Bulb");
    // The bulb hangs one unit in front of the wall, which lies at z = 0. The near sample is
    // straight behind it at distance 1, well inside the range of 3.
    bulb.transform().setPosition({-1.5f, 0, -1});
    Light& light = bulb.addComponent<Light>(LightType::Point);
    light.setColor(Color(1, 0.5f, 0.2f, 1));
    light.setIntensity(3.0f);
    light.setRange(3.0f);
    auto& rs = scene.system<RenderSystem>();
    rs.setOutputSize(64, 64);
    rs.setPresent(false);
    // With black ambient the bulb is the only light, which is what allows the far sample to be
    // compared with exactly 0.
    rs.setAmbientColor(Color(0, 0, 0, 1));
    rs.render();
    const PixelImage image = rs.captureFrame();
    Camera& camera = *cam.getComponent<Camera>();
    const glm::vec3 near = camera.worldToScreenPoint({-1.5f, 0, 0});
    const glm::vec3 far = camera.worldToScreenPoint({2.2f, 0, 0});  // 3.8 from the bulb
    EXPECT_GT(test::luminance(image, static_cast<int>(near.x), static_cast<int>(near.y)), 60);
    EXPECT_EQ(test::luminance(image, static_cast<int>(far.x), static_cast<int>(far.y)), 0);
}
