#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace wb;

namespace {

constexpr int kSize = 128;

// A scene with a camera at (0, 0, -5) looking along +Z and a sun shining from the left (+X towards -X
// is "from the right"; here light travels along +X, so it comes from -X, the left of the screen).
struct TestScene {
    Scene scene{"render-test"};
    Camera* camera = nullptr;
    Light* sun = nullptr;
    RenderSystem* rs = nullptr;

    TestScene(int w = kSize, int h = kSize) {
        test::renderDevice();
        Shader::clearGlobals();
        auto& cam = scene.createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -5});
        camera = &cam.addComponent<Camera>();
        camera->setClearFlags(CameraClear::SolidColor);
        camera->setBackgroundColor(Color(0, 0, 0, 1));
        camera->setFieldOfView(60.0f);
        auto& light = scene.createObject("Sun");
        light.transform().setRotation(lookRotation({1, 0, 0}));
        sun = &light.addComponent<Light>(LightType::Directional);
        sun->setColor(Color(1, 1, 1, 1));
        rs = &scene.system<RenderSystem>();
        rs->setOutputSize(w, h);
        rs->setPresent(false);
        rs->setAmbientColor(Color(0.02f, 0.02f, 0.03f, 1));
    }

    MeshRenderer& add(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, glm::vec3 at = {}) {
        auto& obj = scene.createObject("Thing");
        obj.transform().setPosition(at);
        return obj.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }

    PixelImage frame() {
        rs->render();
        return rs->captureFrame();
    }
};

std::shared_ptr<Material> unlit(float intensity = 1.0f) {
    auto m = std::make_shared<Material>(Shader::find("unlit_color"));
    m->setFloat("_Intensity", intensity);
    return m;
}

// Projected radius in pixels of a sphere of radius r at distance d, for a vertical fov and image height.
float projectedRadius(float r, float d, float fovDegrees, int height) {
    const float angular = std::asin(r / d);
    return std::tan(angular) / std::tan(glm::radians(fovDegrees) * 0.5f) * (height * 0.5f);
}

}  // namespace

TEST(RenderSystemTest, LitSphereCoversItsDiscAndIsBrighterOnTheSunSide) {
    TestScene t;
    auto rock = Material::load("PlanetMaterials/Core/Rock");
    ASSERT_TRUE(rock);
    auto sphere = MeshShapes::icosphere(1.0f, 4);
    // Terrain colours are data: zero glow, zero temperature is plain rock.
    sphere->setColors(std::vector<glm::vec4>(sphere->vertices().size(), glm::vec4(0, 0, 0, 1)));
    t.add(sphere, rock);
    const PixelImage image = t.frame();

    const float r = projectedRadius(1.0f, 5.0f, 60.0f, kSize);
    const float expected = glm::pi<float>() * r * r;
    const int covered = test::countBright(image, 0);
    EXPECT_NEAR(covered, expected, expected * 0.08f);
    // Corners are background.
    EXPECT_EQ(test::luminance(image, 2, 2), 0);
    // Light travels along +X, so the surface facing -X (the left of the screen) is lit.
    const int lit = test::luminance(image, kSize / 2 - static_cast<int>(r * 0.6f), kSize / 2);
    const int dark = test::luminance(image, kSize / 2 + static_cast<int>(r * 0.6f), kSize / 2);
    EXPECT_GT(lit, dark * 3);
    EXPECT_GT(dark, 0) << "the ambient keeps the night side readable";
}

TEST(RenderSystemTest, VertexColoursReachTheShaderUnclamped) {
    TestScene t;
    auto quad = MeshShapes::quad(4.0f, 4.0f);
    quad->setColors(std::vector<glm::vec4>(4, glm::vec4(4.0f, 2.0f, -1.0f, 1.0f)));
    t.add(quad, unlit(0.25f));
    const PixelImage image = t.frame();
    const auto p = image.pixel(kSize / 2, kSize / 2);
    // 4 * 0.25 = 1 and 2 * 0.25 = 0.5; a clamped colour would give 0.25 and 0.25.
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_EQ(p[2], 0);
}

TEST(RenderSystemTest, RenderScaleDrawsTheSceneAtAFractionAndUpscales) {
    TestScene t;
    t.add(MeshShapes::icosphere(1.0f, 3), unlit());
    // Counting pixels over half brightness keeps the soft upscaled rim from biasing the area.
    const int full = test::countBright(t.frame(), 382);
    ASSERT_EQ(t.rs->sceneTarget()->width(), kSize);

    t.rs->setRenderScale(0.5f);
    const PixelImage output = t.frame();
    ASSERT_TRUE(t.rs->sceneTarget());
    EXPECT_EQ(t.rs->sceneTarget()->width(), kSize / 2);
    EXPECT_EQ(t.rs->sceneTarget()->height(), kSize / 2);
    const PixelImage scene = Screenshot::capture(kSize / 2, kSize / 2, t.rs->sceneTarget()->framebuffer());
    // The scene target holds the same picture at half size, a quarter of the pixels...
    EXPECT_NEAR(test::countBright(scene, 382), full / 4.0, full * 0.04);
    // ...and the output shows it upscaled to the full area.
    EXPECT_NEAR(test::countBright(output, 382), full, full * 0.05);
    // Upscaled edges are soft: there are partial pixels along the rim that a full-size draw does not make.
    int partial = 0;
    for (int x = 0; x < kSize; ++x) {
        const int l = test::luminance(output, x, kSize / 2);
        partial += l > 20 && l < 740 ? 1 : 0;
    }
    EXPECT_GE(partial, 2);

    t.rs->setRenderScale(0.1f);
    EXPECT_FLOAT_EQ(t.rs->renderScale(), 0.5f);
}

TEST(RenderSystemTest, HighProfileBloomBleedsBrightPixelsLowDoesNot) {
    TestScene t;
    t.rs->setHdr(true);
    // A small, very bright square in the middle of a black frame.
    auto quad = MeshShapes::quad(0.3f, 0.3f);
    quad->setColors(std::vector<glm::vec4>(4, glm::vec4(8.0f, 8.0f, 8.0f, 1.0f)));
    t.add(quad, unlit());
    const int c = kSize / 2;
    const int offset = 14;  // a few pixels outside the square's edge (about 5 px from the centre)

    t.rs->setPostProfile(PostProfile::Low);
    const PixelImage low = t.frame();
    EXPECT_EQ(t.rs->sceneTarget()->format(), TextureFormat::RGBA16F);
    EXPECT_GT(test::luminance(low, c, c), 700);
    EXPECT_EQ(test::luminance(low, c + offset, c), 0);
    EXPECT_EQ(test::luminance(low, c, c - offset), 0);

    t.rs->setPostProfile(PostProfile::High);
    const PixelImage high = t.frame();
    EXPECT_GT(test::luminance(high, c, c), 700);
    EXPECT_GT(test::luminance(high, c + offset, c), 30);
    EXPECT_GT(test::luminance(high, c, c - offset), 30);
    // The glow falls off with distance.
    EXPECT_GT(test::luminance(high, c + offset, c), test::luminance(high, c + 2 * offset, c));
    ASSERT_TRUE(t.rs->postProcessor());
    EXPECT_EQ(t.rs->postProcessor()->bloomLevel(0)->width(), kSize / 2);
    EXPECT_EQ(t.rs->postProcessor()->bloomLevel(3)->width(), kSize / 16);
}

TEST(RenderSystemTest, LayersDisabledRenderersAndOffscreenObjectsAreSkipped) {
    TestScene t;
    MeshRenderer& visible = t.add(MeshShapes::cube(1.0f), unlit());
    MeshRenderer& hidden = t.add(MeshShapes::cube(1.0f), unlit(), {0, 0, 2});
    hidden.gameObject().setLayer(5);
    t.add(MeshShapes::cube(1.0f), unlit(), {0, 0, -20});  // behind the camera
    t.camera->setCullingMask(~(1u << 5));
    t.frame();
    EXPECT_EQ(t.rs->drawCalls(), 1);
    visible.setEnabled(false);
    t.frame();
    EXPECT_EQ(t.rs->drawCalls(), 0);
    visible.setEnabled(true);
    t.camera->setCullingMask(0xffffffffu);
    t.frame();
    EXPECT_EQ(t.rs->drawCalls(), 2);
}

TEST(RenderSystemTest, TransparentAndAdditiveBlendOverOpaque) {
    TestScene t;
    auto back = MeshShapes::quad(4.0f, 4.0f);
    back->setColors(std::vector<glm::vec4>(4, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)));
    t.add(back, unlit(), {0, 0, 1});
    auto glass = MeshShapes::quad(4.0f, 4.0f);
    glass->setColors(std::vector<glm::vec4>(4, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f)));
    auto glassMaterial = unlit();
    glassMaterial->setQueue(RenderQueue::Transparent);
    t.add(glass, glassMaterial, {0, 0, 0});
    auto glow = MeshShapes::quad(4.0f, 4.0f);
    glow->setColors(std::vector<glm::vec4>(4, glm::vec4(0.0f, 0.25f, 0.0f, 1.0f)));
    auto glowMaterial = std::make_shared<Material>(Shader::find("additive"));
    EXPECT_EQ(glowMaterial->queue(), RenderQueue::Additive);  // from the shader's pragma
    t.add(glow, glowMaterial, {0, 0, -0.5f});
    const auto p = t.frame().pixel(kSize / 2, kSize / 2);
    EXPECT_NEAR(p[0], 128, 3);  // half red over blue
    EXPECT_NEAR(p[1], 64, 3);   // plus added green
    EXPECT_NEAR(p[2], 128, 3);
}

TEST(RenderSystemTest, OverlaysDrawAtFullSizeAfterPostAndScreenshotsAreWritten) {
    TestScene t(160, 90);
    t.rs->setRenderScale(0.5f);
    int calls = 0, seenW = 0, seenH = 0;
    const int id = t.rs->addOverlay([&](int w, int h) {
        ++calls;
        seenW = w;
        seenH = h;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 10, 10);  // bottom-left corner in GL terms
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    const std::string path = ::testing::TempDir() + "overlay.png";
    t.rs->requestScreenshot(path);
    const PixelImage image = t.frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenW, 160);
    EXPECT_EQ(seenH, 90);
    EXPECT_EQ(image.pixel(2, 87)[1], 255);  // bottom-left of the image, top row first
    EXPECT_EQ(image.pixel(2, 2)[1], 0);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    std::remove(path.c_str());
    t.rs->removeOverlay(id);
    t.frame();
    EXPECT_EQ(calls, 1);

    // A scene with overlays but no camera still shows them; one with neither leaves the frame alone.
    t.rs->addOverlay([](int, int) {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    t.frame();
    Scene menu("interface-only");
    auto& menuRs = menu.system<RenderSystem>();
    menuRs.setOutputSize(160, 90);
    menuRs.setPresent(false);
    menuRs.render();
    EXPECT_EQ(Screenshot::capture(160, 90).pixel(80, 45)[1], 255);
    menuRs.addOverlay([&](int, int) { ++calls; });
    menuRs.render();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(menuRs.captureFrame().pixel(80, 45)[1], 0);
}

TEST(CameraTest, ScreenPointsUseATopLeftOriginAndRoundTrip) {
    TestScene t(200, 100);
    t.camera->setPixelSize(200, 100);
    t.camera->transform().setRotation(quatFromEuler({10, 30, 0}));
    const Ray centre = t.camera->screenPointToRay(100, 50);
    EXPECT_GT(glm::dot(centre.direction, t.camera->transform().forward()), 0.9999f);

    struct Case {
        glm::vec3 local;  // in the camera's axes: right, up, forward
        bool left, top;
    };
    const Case cases[] = {{{-1, 1, 5}, true, true},
                          {{1, 1, 5}, false, true},
                          {{-1, -1, 5}, true, false},
                          {{2, -0.5f, 9}, false, false}};
    for (const auto& c : cases) {
        const Transform& tr = t.camera->transform();
        const glm::vec3 world =
            tr.position() + tr.right() * c.local.x + tr.up() * c.local.y + tr.forward() * c.local.z;
        const glm::vec3 s = t.camera->worldToScreenPoint(world);
        EXPECT_EQ(s.x < 100, c.left);
        EXPECT_EQ(s.y < 50, c.top);
        EXPECT_NEAR(s.z, c.local.z, 1e-3f);
        const Ray ray = t.camera->screenPointToRay(s.x, s.y);
        const glm::vec3 toPoint = glm::normalize(world - ray.origin);
        EXPECT_GT(glm::dot(ray.direction, toPoint), 0.99999f);
        const glm::vec3 back = t.camera->screenToWorldPoint(s);
        EXPECT_LT(glm::distance(back, world), 1e-3f);
    }
    EXPECT_FLOAT_EQ(t.camera->aspect(), 2.0f);
    EXPECT_EQ(Camera::main(), t.camera);
}

TEST(RenderSystemTest, ChangedColoursAloneUploadOnlyTheirVerticesAndDrawTheSamePixels) {
    // A sphere whose colours change in place (a shell being scorched) against one rebuilt from scratch
    // with the same colours, drawn in its place: every frame must be the same.
    TestScene t;
    auto painted = MeshShapes::icosphere(1.2f, 3);
    const std::size_t n = painted->vertices().size();
    std::vector<glm::vec4> colours(n, glm::vec4(0.2f, 0.4f, 0.9f, 1.0f));
    painted->setColors(colours);
    auto& renderer = t.add(painted, unlit());
    t.frame();

    const std::size_t stride = 12 * sizeof(float);
    for (int round = 0; round < 3; ++round) {
        // A patch of neighbouring vertices scorched, then a second patch further on before the next draw.
        const std::size_t lo = n / 4 + 37 * round, hi = lo + 40;
        for (std::size_t i = lo; i < hi; ++i)
            colours[i] = glm::vec4(1.0f, 0.3f * round, 0.1f, 1.0f);
        painted->setColors(colours);
        colours[hi + 100] = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
        painted->setColors(colours);

        const RenderCounts before = RenderStats::snapshot();
        painted->upload();
        const std::int64_t sent = RenderStats::snapshot().uploadedBytes - before.uploadedBytes;
        EXPECT_EQ(sent, static_cast<std::int64_t>((hi + 101 - lo) * stride)) << "round " << round;
        const PixelImage partial = t.frame();

        auto rebuilt = MeshShapes::icosphere(1.2f, 3);
        rebuilt->setColors(colours);
        renderer.setMesh(rebuilt);
        const PixelImage full = t.frame();
        renderer.setMesh(painted);
        EXPECT_EQ(partial.rgba, full.rgba) << "round " << round;
        int coloured = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                coloured += partial.pixel(x, y)[0] > 0;
        EXPECT_GT(coloured, 1000);
    }
    // Unchanged colours send nothing.
    const int uploads = painted->uploadCount();
    painted->setColors(colours);
    painted->upload();
    EXPECT_EQ(painted->uploadCount(), uploads);
}
