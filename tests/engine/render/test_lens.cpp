// The post chain's gravitational lenses: the high profile bends the frame round each lens (the light
// just outside the horizon comes from farther in, the horizon itself is black); the low profile and a
// lens that bends nothing leave the frame alone; lenses come and go by id.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace wb;

namespace {

constexpr int kSize = 128;

// A camera looking along +Z at a white wall with a bright red bar across its middle, right of centre.
struct LensScene {
    Scene scene{"lens-test"};
    RenderSystem* rs = nullptr;

    LensScene() {
        test::renderDevice();
        Shader::clearGlobals();
        auto& cam = scene.createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -5});
        auto& camera = cam.addComponent<Camera>();
        camera.setClearFlags(CameraClear::SolidColor);
        camera.setBackgroundColor(Color(0, 0, 0, 1));
        camera.setFieldOfView(60.0f);
        rs = &scene.system<RenderSystem>();
        rs->setOutputSize(kSize, kSize);
        rs->setPresent(false);
        rs->setPostProfile(PostProfile::High);
        wall(MeshShapes::quad(20.0f, 20.0f), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), {0, 0, 2});
        // The bar covers about 0.54..0.61 of the width (world x from 0.29 to 0.87 at this distance).
        wall(MeshShapes::quad(0.58f, 0.25f), glm::vec4(0.9f, 0.0f, 0.0f, 1.0f), {0.58f, 0, 1.9f});
    }

    void wall(std::shared_ptr<Mesh> quad, const glm::vec4& colour, const glm::vec3& at) {
        quad->setColors(std::vector<glm::vec4>(static_cast<std::size_t>(quad->vertexCount()), colour));
        auto& obj = scene.createObject("Wall");
        obj.transform().setPosition(at);
        obj.addComponent<MeshRenderer>(quad, std::make_shared<Material>(Shader::find("unlit_color")));
    }

    PixelImage frame() {
        rs->render();
        return rs->captureFrame();
    }
};

int red(const PixelImage& image, int x, int y) {
    return image.pixel(x, y)[0] - image.pixel(x, y)[1];
}

}  // namespace

TEST(LensTest, TheHighProfileBendsTheFrameRoundALensAndBlacksOutItsHorizon) {
    LensScene t;
    const PixelImage plain = t.frame();
    const int c = kSize / 2;
    ASSERT_GT(test::luminance(plain, c, c), 150) << "the wall shows at the centre";
    ASSERT_GT(red(plain, c + 13, c), 100) << "the bar shows right of centre";
    ASSERT_LT(red(plain, c + 30, c), 20) << "and ends before the right quarter";

    // A lens centred on the frame: horizon 0.05 of the height (6 px), ring 0.15 (19 px).
    PostLens lens;
    lens.horizon = 0.05f;
    lens.einstein = 0.15f;
    const int id = t.rs->addLens(lens);
    const PixelImage bent = t.frame();
    EXPECT_LT(test::luminance(bent, c, c), 10) << "nothing comes back from inside the horizon";
    // 25 px out, light comes from 25 - 19²/25 = 10 px out: the bar shows where the plain frame has none.
    ASSERT_LT(red(plain, c + 25, c), 20);
    EXPECT_GT(red(bent, c + 25, c), 100);
    // Far from the lens the frame is as it was.
    EXPECT_EQ(bent.pixel(4, 4)[0], plain.pixel(4, 4)[0]);

    t.rs->setPostProfile(PostProfile::Low);
    const PixelImage low = t.frame();
    EXPECT_GT(test::luminance(low, c, c), 150) << "the low profile bends nothing";
    t.rs->setPostProfile(PostProfile::High);

    lens.einstein = 0.0f;
    t.rs->setLens(id, lens);
    EXPECT_TRUE(t.rs->lenses().empty()) << "a lens that bends nothing is not drawn";
    EXPECT_GT(test::luminance(t.frame(), c, c), 150);
    lens.einstein = 0.15f;
    t.rs->setLens(id, lens);
    ASSERT_EQ(t.rs->lenses().size(), 1u);
    t.rs->removeLens(id);
    t.rs->removeLens(id + 100);  // unknown: ignored
    EXPECT_TRUE(t.rs->lenses().empty());
    EXPECT_GT(test::luminance(t.frame(), c, c), 150);
}
