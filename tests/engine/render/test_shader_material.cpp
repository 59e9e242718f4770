/*
 * Shaders, materials and textures are checked here mostly by what they put on screen: a test
 * builds a small fragment shader or loads a material, and a helper draws it on a quad and hands
 * back the centre pixel to compare. Failure paths are checked through captured log lines together
 * with null or false results. Shader globals are static state shared by all tests in the process,
 * so the test that sets them clears them before and after. The render device has to exist before
 * anything else is created, which is why each test asks for it first.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <glm/vec4.hpp>

#include <cstdio>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Texture3D.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace wb;

namespace {

// The vertex stage for the probe shaders. Its include also has to resolve, so a failure there
// would show up in every test that builds a shader from source.
const char* kVertex = R"(#include "common.glsl"
void main() { gl_Position = wb_MatrixVP * vec4(wbWorldPosition(), 1.0); }
)";

// Matches a substring, and only in lines of Error level, so the same text logged as a warning does
// not count.
bool logged(const LogCapture& log, const std::string& part) {
    for (const auto& line : log.lines()) {
        if (line.level == LogLevel::Error && line.text.find(part) != std::string::npos) return true;
    }
    return false;
}

// Draws a screen-filling quad with a material and returns the centre pixel.
std::array<std::uint8_t, 4> centrePixel(std::shared_ptr<Material> material) {
    // The scene lives only for this call, so no object or camera from one probe can show up in the
    // next. The caller must have set up the render device already.
    Scene scene("shader-test");
    auto& cam = scene.createObject("Camera");
    // From two units away the 10 x 10 quad reaches 5 units to each side of the axis, so its edges
    // stay far from the pixel that is read.
    cam.transform().setPosition({0, 0, -2});
    cam.addComponent<Camera>().setClearFlags(CameraClear::SolidColor);
    scene.createObject("Quad").addComponent<MeshRenderer>(MeshShapes::quad(10, 10), std::move(material));
    auto& rs = scene.system<RenderSystem>();
    rs.setOutputSize(16, 16);
    rs.setPresent(false);
    rs.render();
    // In a 16 x 16 frame, pixel (8, 8) touches the exact centre.
    return rs.captureFrame().pixel(8, 8);
}

}  // namespace

TEST(ShaderTest, CompileErrorsNameTheFileAndLineAndDoNotCrash) {
    test::renderDevice();
    struct Case {
        const char* fragment;
        const char* expected;
    };
    const Case cases[] = {
        // Error on line 3 of the fragment file itself.
        {"out vec4 fragColor;\nvoid main() {\n    fragColor = vec4(undefinedThing);\n}\n", "broken.frag:3:"},
        // Lines after an include keep their own numbering.
        {"#include \"common.glsl\"\nout vec4 fragColor;\nvoid main() {\n  fragColor = nope;\n}\n",
         "broken.frag:4:"},
        // A missing include is reported where it is asked for.
        {"#include \"missing.glsl\"\nvoid main() {}\n", "broken.frag:1: cannot include 'missing.glsl'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        // A fresh capture for each case, so an error logged by an earlier case cannot satisfy this
        // one.
        LogCapture log;
        // The name given here becomes the file name in the message, hence the expected
        // "broken.frag:3:".
        EXPECT_EQ(Shader::fromSource("broken", kVertex, c.fragment), nullptr);
        EXPECT_TRUE(logged(log, c.expected)) << (log.lines().empty() ? "" : log.lines().front().text);
    }
    LogCapture log;
    EXPECT_EQ(Shader::find("no_such_shader"), nullptr);
    EXPECT_TRUE(logged(log, "no_such_shader"));
    // A material naming a broken shader fails to load instead of drawing garbage.
    EXPECT_EQ(Material::fromJson(R"({"shader": "no_such_shader"})", "Broken"), nullptr);
}

TEST(ShaderTest, EveryShippedShaderCompiles) {
    test::renderDevice();
    LogCapture log;
    for (const char* name : {"terrain", "unlit_color", "unlit_texture", "additive", "atmosphere", "skybox"}) {
        auto shader = Shader::find(name);
        ASSERT_TRUE(shader) << name;
        EXPECT_NE(shader->program(), 0u) << name;
    }
    // Stricter than the null checks above: a shader that compiles but logs something also fails
    // here.
    EXPECT_TRUE(log.lines().empty());
}

TEST(ShaderTest, GlobalsReachEveryShaderAndMaterialValuesWin) {
    test::renderDevice();
    // Globals left by an earlier test would otherwise feed into the probe.
    Shader::clearGlobals();
    auto shader = Shader::fromSource("global_probe", kVertex, R"(
uniform vec4 _ProbeColour;
uniform float _ProbeScale;
out vec4 fragColor;
void main() { fragColor = _ProbeColour * _ProbeScale; }
)");
    ASSERT_TRUE(shader);
    Shader::setGlobalColor("_ProbeColour", Color(1.0f, 0.5f, 0.0f, 1.0f));
    Shader::setGlobalFloat("_ProbeScale", 1.0f);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_ProbeScale"), 1.0f);
    EXPECT_EQ(Shader::getGlobalColor("_ProbeColour"), Color(1.0f, 0.5f, 0.0f, 1.0f));
    // A global that was never set reads as zero.
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_NeverSet"), 0.0f);

    auto plain = std::make_shared<Material>(shader);
    auto p = centrePixel(plain);
    EXPECT_EQ(p[0], 255);
    // Green is 0.5 * 1.0, which is 127.5 of 255, so either rounding has to pass.
    EXPECT_NEAR(p[1], 128, 1);

    Shader::setGlobalFloat("_ProbeScale", 0.5f);  // changes take effect at the next draw
    EXPECT_NEAR(centrePixel(plain)[0], 128, 1);

    // Only the colour is overridden. The scale still comes from the global 0.5, so blue ends at
    // about 128 and the global's red disappears.
    auto own = std::make_shared<Material>(shader);
    own->setColor("_ProbeColour", Color(0.0f, 0.0f, 1.0f, 1.0f));
    p = centrePixel(own);
    EXPECT_EQ(p[0], 0);
    EXPECT_NEAR(p[2], 128, 1);
    // The material's value does not leak into the next material of the same program.
    EXPECT_NEAR(centrePixel(plain)[0], 128, 1);
    Shader::clearGlobals();
}

TEST(MaterialTest, LoadsParamsFromItsFile) {
    test::renderDevice();
    auto rock = Material::load("PlanetMaterials/Core/Rock");
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->name(), "PlanetMaterials/Core/Rock");
    EXPECT_EQ(rock->shader()->name(), "terrain");
    EXPECT_EQ(rock->queue(), RenderQueue::Opaque);
    EXPECT_EQ(rock->getColor("_RockA"), Color::hex(0x5a5048));
    EXPECT_FLOAT_EQ(rock->getFloat("_StrataScale"), 0.45f);
    EXPECT_EQ(Material::load("PlanetMaterials/Core/Rock"), rock);  // one shared instance

    auto m = Material::fromJson(R"({
        "shader": "unlit_color", "queue": "transparent", "cull": "off",
        "params": {"_A": 0.25, "_B": "#ff800080", "_C": [1, 2, 3], "_D": {"int": 7}}
    })",
                                "Inline");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->queue(), RenderQueue::Transparent);
    EXPECT_EQ(m->cullMode(), CullMode::Off);
    EXPECT_FLOAT_EQ(m->getFloat("_A"), 0.25f);
    // The hex digits run red, green, blue, alpha: in ff800080 both green and alpha are 0x80, or
    // 128.
    EXPECT_NEAR(m->getColor("_B").g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(m->getColor("_B").a, 128.0f / 255.0f, 1e-6f);
    // A three-element array gets 1 as its fourth component.
    EXPECT_EQ(m->getVector("_C"), glm::vec4(1, 2, 3, 1));
    EXPECT_EQ(m->getInt("_D"), 7);
    EXPECT_FLOAT_EQ(m->getFloat("_Missing", -1.0f), -1.0f);

    LogCapture log;
    const char* bad[] = {"not json", R"({"params": {}})", R"({"shader": "unlit_color", "queue": "sideways"})",
                         R"({"shader": "unlit_color", "params": {"_X": "#12"}})",
                         R"({"shader": "unlit_color", "params": {"_X": [1, 2]}})",
                         // Finite doubles that overflow as floats.
                         R"({"shader": "unlit_color", "params": {"_X": 1e300}})",
                         R"({"shader": "unlit_color", "params": {"_X": [1, -1e39, 0]}})"};
    for (const char* json : bad)
        EXPECT_EQ(Material::fromJson(json, "Bad"), nullptr) << json;
    // Each bad input must log exactly one line, so a silent rejection fails as surely as a double
    // report. The count is taken before the missing file below is tried.
    EXPECT_EQ(log.lines().size(), std::size(bad));
    EXPECT_EQ(Material::load("PlanetMaterials/Core/DoesNotExist"), nullptr);
}

TEST(MaterialTest, RendererCopiesAreIndependentOfTheSharedMaterial) {
    test::renderDevice();
    Scene scene("copy-test");
    auto shared = Material::load("Effects/UnlitColor");
    ASSERT_TRUE(shared);
    auto& a = scene.createObject("A").addComponent<MeshRenderer>(MeshShapes::cube(), shared);
    auto& b = scene.createObject("B").addComponent<MeshRenderer>(MeshShapes::cube(), shared);
    // Asking for the renderer's own material is what makes the copy, so this call changes what the
    // renderer holds, as the last check shows.
    Material* own = a.material();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(a.material(), own);  // made once, then kept
    own->setColor("_Color", Color(1, 0, 0, 1));
    EXPECT_EQ(shared->getColor("_Color"), Color(1, 1, 1, 1));
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_NE(a.sharedMaterial(), shared);
}

TEST(TextureTest, VolumeTexelsReachASampler3D) {
    test::renderDevice();
    Texture3D volume(32, 32, 32, TextureFormat::RGBA8);
    std::vector<glm::vec4> texels(32 * 32 * 32, glm::vec4(0, 0, 0, 1));
    // x fastest, then y, then z: make the z = 16 slab green.
    for (int i = 0; i < 32 * 32; ++i)
        texels[static_cast<size_t>(16 * 1024 + i)] = glm::vec4(0, 1, 0, 1);
    ASSERT_TRUE(volume.setPixels(texels));
    volume.setFilter(TextureFilter::Nearest);
    LogCapture log;
    // Ten texels cannot fill 32 * 32 * 32 = 32768. The refused call must leave the earlier
    // contents alone, since the green slab is still sampled below.
    EXPECT_FALSE(volume.setPixels(std::vector<glm::vec4>(10)));
    EXPECT_EQ(log.lines().size(), 1u);

    auto shader = Shader::fromSource("volume_probe", kVertex, R"(
uniform sampler3D _Volume;
uniform float _Slice;
out vec4 fragColor;
void main() { fragColor = texture(_Volume, vec3(0.5, 0.5, _Slice)); }
)");
    ASSERT_TRUE(shader);
    auto material = std::make_shared<Material>(shader);
    // The volume is on the stack, so the pointer's deleter does nothing. The material is declared
    // later and is therefore destroyed first.
    material->setTexture("_Volume", std::shared_ptr<Texture>(&volume, [](Texture*) {}));
    // The half texel aims at the middle of slice 16: 16.5 / 32 = 0.515625, inside the green slab.
    // Slice 3 below is black.
    material->setFloat("_Slice", (16.0f + 0.5f) / 32.0f);
    EXPECT_EQ(centrePixel(material)[1], 255);
    material->setFloat("_Slice", (3.0f + 0.5f) / 32.0f);
    EXPECT_EQ(centrePixel(material)[1], 0);
}

TEST(TextureTest, PngFilesLoadTopRowUpAndMissingFilesFailCleanly) {
    test::renderDevice();
    // 2 x 2: top row red, bottom row blue.
    const std::uint8_t pixels[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const std::string path = ::testing::TempDir() + "two_rows.png";
    // The last argument is the row stride in bytes: 2 pixels of 4 channels.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, pixels, 8));
    auto texture = Texture2D::loadFile(path);
    // Removed before the assertion, so a failed load does not leave the file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 2);
    // Nearest filtering keeps the two rows from mixing at the sampled heights.
    texture->setFilter(TextureFilter::Nearest);

    auto shader = Shader::fromSource("texture_probe", kVertex, R"(
uniform sampler2D _MainTex;
uniform float _V;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vec2(0.5, _V)); }
)");
    ASSERT_TRUE(shader);
    auto material = std::make_shared<Material>(shader);
    material->setTexture("_MainTex", texture);
    material->setFloat("_V", 0.9f);  // v grows upwards, as in GL
    EXPECT_EQ(centrePixel(material)[0], 255);
    material->setFloat("_V", 0.1f);
    EXPECT_EQ(centrePixel(material)[2], 255);
    // No texture set reads white rather than whatever was bound last.
    auto untextured = std::make_shared<Material>(shader);
    // Neither row of the picture has any green, so 255 here cannot come from the texture drawn
    // just before.
    EXPECT_EQ(centrePixel(untextured)[1], 255);

    LogCapture log;
    EXPECT_EQ(Texture2D::loadFile(::testing::TempDir() + "missing.png"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}
