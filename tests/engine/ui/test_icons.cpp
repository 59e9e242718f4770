// The icon atlas (every indexed icon loads, has ink and stays inside its cell), the once-only log for a
// missing name, the index parser's refusals, and nine-slice geometry.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IconAtlas.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace wb;

namespace {

// Gives each test a reset atlas and scene manager plus an active scene with one canvas. The order
// in SetUp matters: the scene has to be registered before it is loaded, and the load runs the
// builder that fills in the canvas pointer. That pointer must not be used once TearDown has reset
// the scenes.
struct Icons : ::testing::Test {
    void SetUp() override {
        test::renderDevice();
        IconAtlas::reset();
        SceneManager::reset();
        Screen::setSize(1920, 1080);
        // The builder captures the fixture itself, so it may run only while the fixture is alive.
        SceneManager::registerScene("icons", [this](Scene& s) {
            canvas = &s.createObject("Canvas");
            canvas->addComponent<Canvas>();
        });
        SceneManager::loadSceneNow("icons");
    }
    void TearDown() override {
        SceneManager::reset();
        IconAtlas::reset();
    }
    // Adds a new object on each call, so images from earlier calls stay on the canvas. Placing it
    // at half its size puts the corner at the origin: a 48 x 48 image is positioned at (24, 24)
    // and covers 0 to 48. That lets tests compare vertex positions with plain distances from zero.
    Image& image(glm::vec2 size) {
        GameObject& g = SceneManager::activeScene()->createObject("image", &canvas->transform());
        rectOf(g).setAnchored({0, 0}, size, size * 0.5f);  // bottom left at the canvas origin
        return g.addComponent<Image>();
    }
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(Icons, EveryIndexedIconLoadsWithInkInsideItsCell) {
    const IconIndex& index = IconAtlas::index();
    const std::vector<std::string> names = index.names();
    ASSERT_FALSE(names.empty());
    int w = 0, h = 0, channels = 0;
    // The last argument forces four channels per pixel whatever the file stores, and the index
    // arithmetic below relies on that stride of 4. The channel count written back is the file's
    // own and is not used.
    unsigned char* pixels = stbi_load(Resources::path(IconAtlas::kImagePath).c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, index.width());
    ASSERT_EQ(h, index.height());
    // One flag per atlas pixel, set while walking the cells. Whatever is still false after the
    // last icon is gutter.
    std::vector<bool> inCell(static_cast<std::size_t>(w) * h, false);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Icon icon = IconAtlas::get(name);
        ASSERT_FALSE(icon.empty());
        EXPECT_EQ(icon.texture->width(), w);
        EXPECT_EQ(icon.texture->height(), h);
        // The name came from the same index, so the lookup can be dereferenced directly.
        const IconRect& r = *index.find(name);
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, w);
        EXPECT_LE(r.y + r.height, h);
        // The rectangle holds its minimum in x and y and its maximum in z and w, not a width and
        // height.
        EXPECT_LT(icon.uvRect.x, icon.uvRect.z);
        EXPECT_LT(icon.uvRect.y, icon.uvRect.w);
        EXPECT_GE(icon.uvRect.x, 0.0f);
        EXPECT_GE(icon.uvRect.y, 0.0f);
        EXPECT_LE(icon.uvRect.z, 1.0f);
        EXPECT_LE(icon.uvRect.w, 1.0f);
        // Ink in the cell, white everywhere (the game tints), none on the cell's outermost ring unless
        // the icon is a frame meant to fill it.
        int ink = 0, edgeInk = 0;
        bool white = true;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                const unsigned char* p = pixels + (static_cast<std::size_t>(y) * w + x) * 4;
                inCell[static_cast<std::size_t>(y) * w + x] = true;
                // Colour is checked on transparent pixels too, so a black but invisible pixel
                // still fails.
                white = white && p[0] == 255 && p[1] == 255 && p[2] == 255;
                // Ink needs more than half alpha, whereas the edge test below objects to any alpha
                // at all, so even a faint antialiased fringe on the ring is caught.
                ink += p[3] > 128;
                const bool edge = x == r.x || y == r.y || x == r.x + r.width - 1 || y == r.y + r.height - 1;
                edgeInk += edge && p[3] > 0;
            }
        }
        EXPECT_TRUE(white);
        // At least about two percent of the cell must be solid: a 64 x 64 cell has 4096 pixels,
        // 4096 / 50 is 81, so 82 are needed.
        EXPECT_GT(ink, r.width * r.height / 50);
        if (name.rfind("frame.", 0) != 0) {
            EXPECT_EQ(edgeInk, 0);
        }
    }
    // The gutters between cells stay clear, so mipmaps never bleed one icon into another.
    int gutterInk = 0;
    // Runs over the whole atlas, so stray pixels in unused areas count as well as those between
    // neighbouring cells.
    for (std::size_t i = 0; i < inCell.size(); ++i)
        gutterInk += !inCell[i] && pixels[i * 4 + 3] != 0;
    EXPECT_EQ(gutterInk, 0);
    stbi_image_free(pixels);
}

// Three lookups of the same missing name, two direct and one through apply, must leave a single
// error line. The capture has to exist before the first lookup, since that is the one that logs.
// Applying a missing name switches the image off, and applying a known one must switch it back on.
TEST_F(Icons, MissingNameLogsOnceAndGivesTheEmptyIcon) {
    LogCapture log;
    const std::string line = "IconAtlas: no icon 'weapon.nothing'";
    EXPECT_TRUE(IconAtlas::get("weapon.nothing").empty());
    EXPECT_TRUE(IconAtlas::get("weapon.nothing").empty());
    Image& img = image({48, 48});
    EXPECT_FALSE(IconAtlas::apply(img, "weapon.nothing"));
    EXPECT_FALSE(img.enabled());
    int count = 0;
    for (const LogLine& l : log.lines())
        count += l.level == LogLevel::Error && l.text == line;
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(IconAtlas::apply(img, "weapon.laser"));
    EXPECT_TRUE(img.enabled());
    EXPECT_EQ(img.sprite, IconAtlas::get("weapon.laser").texture);
    EXPECT_EQ(img.uvRect, IconAtlas::get("weapon.laser").uvRect);
}

TEST(IconIndexParse, RefusesBrokenIndexes) {
    // Each row is an index text and whether it must parse. A cell has to lie wholly inside the
    // atlas: in the second row 40 + 32 = 72 exceeds the width of 64, while the first row's cell b
    // ends exactly at 64 and is accepted.
    const struct {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"width": 64, "height": 32, "icons": {"a": [0, 0, 32, 32], "b": [32, 0, 32, 32]}})", true},
        {R"({"width": 64, "height": 32, "icons": {"a": [40, 0, 32, 32]}})", false},  // past the right edge
        {R"({"width": 64, "height": 32, "icons": {"a": [0, -1, 32, 32]}})", false},
        {R"({"width": 64, "height": 32, "icons": {"a": [0, 0, 0, 32]}})", false},  // empty
        {R"({"width": 64, "height": 32, "icons": {"a": [0, 0, 32]}})", false},
        {R"({"icons": {"a": [0, 0, 32, 32]}})", false},  // no atlas size
        {R"([1, 2, 3])", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        IconIndex index;
        std::string error;
        EXPECT_EQ(index.parse(c.json, &error), c.ok);
        // An error text is expected exactly when parsing fails, and a refused index must hold no
        // names. A new index for each row keeps one result from hiding in the next.
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(index.names().empty(), !c.ok);
    }
    IconIndex index;
    ASSERT_TRUE(index.parse(R"({"width": 64, "height": 32, "icons": {"b": [32, 0, 32, 16]}})"));
    // Pixel rows count down from the top while v counts up, so the 16 rows from y = 0 in a 32 high
    // atlas give v from 1 - 16/32 = 0.5 to 1. Across, 32/64 = 0.5 to 64/64 = 1.
    EXPECT_EQ(index.uvRect(*index.find("b")), glm::vec4(0.5f, 0.5f, 1.0f, 1.0f));  // top half, v up
    EXPECT_EQ(index.find("a"), nullptr);
}

TEST_F(Icons, SlicedCornersKeepTheirPixelSizeWhileTheMiddleStretches) {
    auto sprite = std::make_shared<Texture2D>(64, 64);
    // Edges follow from the border: 16 px at 2 px per unit is 8 units, and 16 of 64 texels is 0.25
    // in texture space. In the 10 unit case two 8 unit corners would need 16, so each shrinks to 5
    // but keeps its full texture range. In the atlas case the cell is 32 texels wide, so both
    // insets meet at 0.5 + 0.25 = 0.75, yet the middle still covers units 16 to 64.
    const struct {
        glm::vec2 size;
        glm::vec4 uvRect;
        glm::vec4 border;  // sprite pixels: left, bottom, right, top
        float pixelsPerUnit;
        float xs[4], ys[4];  // expected quad edges, canvas units
        float us[4], vs[4];  // expected texture coordinates at those edges
    } cases[] = {
        // 16 px corners at 2 px per unit: 8 units, whatever the size.
        {{200, 100},
         {0, 0, 1, 1},
         {16, 16, 16, 16},
         2,
         {0, 8, 192, 200},
         {0, 8, 92, 100},
         {0, 0.25f, 0.75f, 1},
         {0, 0.25f, 0.75f, 1}},
        {{500, 40},
         {0, 0, 1, 1},
         {16, 16, 16, 16},
         2,
         {0, 8, 492, 500},
         {0, 8, 32, 40},
         {0, 0.25f, 0.75f, 1},
         {0, 0.25f, 0.75f, 1}},
        // Uneven insets at one pixel per unit.
        {{100, 100},
         {0, 0, 1, 1},
         {8, 4, 16, 32},
         1,
         {0, 8, 84, 100},
         {0, 4, 68, 100},
         {0, 0.125f, 0.75f, 1},
         {0, 0.0625f, 0.5f, 1}},
        // Smaller than two corners: the corners shrink together and nothing is left between them.
        {{10, 10},
         {0, 0, 1, 1},
         {16, 16, 16, 16},
         2,
         {0, 5, 5, 10},
         {0, 5, 5, 10},
         {0, 0.25f, 0.75f, 1},
         {0, 0.25f, 0.75f, 1}},
        // Inside an atlas cell: insets count from the cell's edges.
        {{80, 80},
         {0.5f, 0.5f, 1, 1},
         {16, 16, 16, 16},
         1,
         {0, 16, 64, 80},
         {0, 16, 64, 80},
         {0.5f, 0.75f, 0.75f, 1},
         {0.5f, 0.75f, 0.75f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y);
        Image& img = image(c.size);
        img.sprite = sprite;
        img.type = Image::Type::Sliced;
        img.uvRect = c.uvRect;
        img.sliceBorder = c.border;
        img.pixelsPerUnit = c.pixelsPerUnit;
        UiMesh mesh;
        img.populate(mesh, 1.0f);
        ASSERT_EQ(mesh.batches.size(), 1u);
        const auto& v = mesh.batches[0].vertices;
        // Quads are expected row by row from the bottom and left to right within a row, four
        // vertices each. The first vertex is the lower left corner and the third the upper right,
        // so checking those two fixes the whole rectangle.
        std::size_t q = 0;  // the first vertex of the next expected quad
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // A strip without width or height must produce no quad, so the expected position
                // does not advance. The 10 x 10 case keeps only its four corners, 16 vertices,
                // where the other cases have nine quads and 36.
                if (c.xs[i + 1] <= c.xs[i] || c.ys[j + 1] <= c.ys[j]) continue;
                ASSERT_LE(q + 4, v.size());
                EXPECT_FLOAT_EQ(v[q].pos.x, c.xs[i]);
                EXPECT_FLOAT_EQ(v[q].pos.y, c.ys[j]);
                EXPECT_FLOAT_EQ(v[q + 2].pos.x, c.xs[i + 1]);
                EXPECT_FLOAT_EQ(v[q + 2].pos.y, c.ys[j + 1]);
                EXPECT_FLOAT_EQ(v[q].uv.x, c.us[i]);
                EXPECT_FLOAT_EQ(v[q].uv.y, c.vs[j]);
                EXPECT_FLOAT_EQ(v[q + 2].uv.x, c.us[i + 1]);
                EXPECT_FLOAT_EQ(v[q + 2].uv.y, c.vs[j + 1]);
                q += 4;
            }
        }
        // Catches surplus quads after the expected ones, which the loop alone would not notice.
        EXPECT_EQ(v.size(), q);
    }
}

// The border is set but has nothing to slice, so the image falls back to 4 vertices instead of the
// 36 of a full nine-slice.
TEST_F(Icons, SlicedWithoutASpriteDrawsOneQuad) {
    Image& img = image({120, 60});
    img.type = Image::Type::Sliced;
    img.sliceBorder = {16, 16, 16, 16};
    UiMesh mesh;
    img.populate(mesh, 1.0f);
    ASSERT_EQ(mesh.batches.size(), 1u);
    EXPECT_EQ(mesh.batches[0].vertices.size(), 4u);
}
