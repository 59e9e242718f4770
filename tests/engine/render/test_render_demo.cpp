// The look of the planet scene in one frame: a rocky planet with hot, struck and frozen ground under
// its atmosphere rim, on the starfield, through the high profile. With WB_WRITE_DOCS=1 the frame is
// also written to docs/render-demo.png (and the low profile beside it) for people to judge.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/noise.hpp>

#include <cmath>
#include <cstdlib>
#include <string>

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

namespace {

// A rough rock ball: ridged noise and a few craters, with vertex colours that exercise the terrain
// shader's glow, heat and frost.
constexpr float kRadius = 15.0f;  // the planet scene's scale

std::shared_ptr<Mesh> rockyPlanet() {
    auto mesh = MeshShapes::icosphere(1.0f, 6);
    std::vector<glm::vec3> v = mesh->vertices();
    std::vector<glm::vec4> colors(v.size(), glm::vec4(0, 0, 0, 1));
    const glm::vec3 hot = glm::normalize(glm::vec3(-0.45f, 0.2f, -0.85f));
    const glm::vec3 struck = glm::normalize(glm::vec3(0.3f, 0.45f, -0.85f));
    const glm::vec3 frozen = glm::normalize(glm::vec3(-0.1f, 0.95f, -0.3f));
    const glm::vec3 craters[] = {struck, glm::normalize(glm::vec3(-0.6f, -0.4f, -0.7f)),
                                 glm::normalize(glm::vec3(0.55f, -0.2f, -0.8f)), hot};
    for (size_t i = 0; i < v.size(); ++i) {
        const glm::vec3 d = glm::normalize(v[i]);
        float h =
            0.035f * glm::perlin(d * 3.0f) + 0.015f * glm::perlin(d * 9.0f) + 0.006f * glm::perlin(d * 23.0f);
        for (const glm::vec3& c : craters) {
            const float a = std::acos(glm::clamp(glm::dot(d, c), -1.0f, 1.0f));
            const float r = 0.16f;
            if (a < r * 1.4f) {
                const float x = a / r;
                h += x < 1.0f ? -0.05f * (1.0f - x * x) : 0.02f * std::sin((x - 1.0f) / 0.4f * 3.14159f);
            }
        }
        v[i] = d * (1.0f + h) * kRadius;
        const float heat = std::max(0.0f, 1.0f - std::acos(glm::clamp(glm::dot(d, hot), -1.0f, 1.0f)) / 0.3f);
        const float hit =
            std::max(0.0f, 1.0f - std::acos(glm::clamp(glm::dot(d, struck), -1.0f, 1.0f)) / 0.12f);
        const float ice =
            std::max(0.0f, 1.0f - std::acos(glm::clamp(glm::dot(d, frozen), -1.0f, 1.0f)) / 0.45f);
        colors[i] = glm::vec4(3.0f * hit * hit, 0.0f, 2.4f * heat * heat - 0.8f * std::sqrt(ice), 1.0f);
    }
    mesh->setVertices(std::move(v));
    mesh->setColors(std::move(colors));
    mesh->recalculateNormals();
    return mesh;
}

struct DemoScene {
    Scene scene{"demo"};
    RenderSystem* rs = nullptr;

    DemoScene() {
        test::renderDevice();
        Shader::clearGlobals();
        Shader::setGlobalColor("_AtmosphereColour", Color(0.35f, 0.62f, 1.0f, 1.0f));
        Shader::setGlobalFloat("_AtmosphereDamage", 0.0f);

        auto& cam = scene.createObject("Main Camera");
        cam.setTag("MainCamera");
        // The planet fills about 60 % of the height with a 60 degree field of view.
        cam.transform().setPosition({0, 0, -3.1f * kRadius});
        auto& camera = cam.addComponent<Camera>();
        camera.setFieldOfView(60.0f);
        camera.setNearClipPlane(0.3f);

        // Sun from the upper left, a little behind the camera's shoulder.
        auto& sunObject = scene.createObject("Sun");
        sunObject.transform().setRotation(lookRotation(-glm::normalize(glm::vec3(-0.85f, 0.55f, -0.3f))));
        auto& sun = sunObject.addComponent<Light>(LightType::Directional);
        sun.setColor(Color(1.0f, 0.95f, 0.86f, 1.0f));
        sun.setIntensity(1.15f);

        auto& planet = scene.createObject("Planet");
        planet.addComponent<MeshRenderer>(rockyPlanet(), Material::load("PlanetMaterials/Core/Rock"));
        auto& air = scene.createObject("Atmosphere");
        air.transform().setLocalScale(glm::vec3(1.07f * kRadius));
        air.addComponent<MeshRenderer>(MeshShapes::icosphere(1.0f, 4), Material::load("Effects/Atmosphere"));

        rs = &scene.system<RenderSystem>();
        rs->setOutputSize(960, 540);
        rs->setPresent(false);
        rs->setAmbientColor(Color(0.08f, 0.1f, 0.15f, 1.0f));
        rs->setSkybox(Starfield::generate());
    }
};

}  // namespace

TEST(RenderDemo, PlanetOnTheStarfield) {
    DemoScene demo;
    const bool writeDocs = std::getenv("WB_WRITE_DOCS") != nullptr;
    const std::string docs = std::string(WB_ASSETS_DIR) + "/../docs/";

    demo.rs->setHdr(true);
    demo.rs->setPostProfile(PostProfile::High);
    const PixelImage high = [&] {
        demo.rs->render();
        return demo.rs->captureFrame();
    }();
    if (writeDocs) Screenshot::writePng(high, docs + "render-demo.png");

    // The planet fills the middle; the sky around it is dark but has stars.
    EXPECT_GT(test::luminance(high, 400, 240), 60);
    int stars = 0, sky = 0;
    for (int y = 0; y < 540; y += 2) {
        for (int x = 0; x < 160; x += 2) {
            ++sky;
            stars += test::luminance(high, x, y) > 120 ? 1 : 0;
        }
    }
    EXPECT_GT(stars, 3);
    EXPECT_LT(stars, sky / 20);
    // The night side (lower right) stays readable, dimmer than the day side (upper left).
    const int day = test::luminance(high, 400, 200), night = test::luminance(high, 590, 350);
    EXPECT_GT(day, night);
    EXPECT_GT(night, 0);

    demo.rs->setHdr(false);
    demo.rs->setPostProfile(PostProfile::Low);
    demo.rs->setRenderScale(0.5f);
    demo.rs->render();
    const PixelImage low = demo.rs->captureFrame();
    if (writeDocs) Screenshot::writePng(low, docs + "render-demo-low.png");
    EXPECT_GT(test::luminance(low, 400, 240), 60);
}
