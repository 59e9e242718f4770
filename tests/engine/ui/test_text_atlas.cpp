// Glyph atlas: caching, packing without overlap, lazy growth, dirty tracking, paging and clearing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"

namespace wb {
namespace {

// The face is obtained from the library in its initialiser, so the library must stay declared
// first. The pointer can be null, which is why tests assert it before use.
class TextAtlas : public ::testing::Test {
  protected:
    FontLibrary fonts;
    FontFace* face = fonts.face({FontRole::Sans}, 24);
};

// Rectangles are half open, so neighbours that merely touch do not overlap: one at x = 0 with
// width 10 and one at x = 10 are fine. Glyphs on different pages never overlap.
bool overlaps(const AtlasGlyph& a, const AtlasGlyph& b) {
    return a.page == b.page && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST_F(TextAtlas, CachesGlyphsAndReportsWhatChanged) {
    ASSERT_NE(face, nullptr);
    GlyphAtlas atlas;
    EXPECT_EQ(atlas.pageCount(), 0);
    // Kept as a reference because the next lookup compares addresses: a cached glyph has to be the
    // very same object, not an equal one.
    const AtlasGlyph& a = atlas.glyph(*face, 36);
    ASSERT_FALSE(a.blank());
    const uint64_t v = atlas.version();
    EXPECT_EQ(&atlas.glyph(*face, 36), &a);
    EXPECT_EQ(atlas.version(), v) << "a cached glyph changes nothing";

    // Taking the dirty area also clears it, so the second call reports zero width. The first area
    // may be larger than the glyph and only has to contain it.
    const AtlasDirtyRect d = atlas.takeDirty(0);
    EXPECT_LE(d.x, a.x);
    EXPECT_LE(d.y, a.y);
    EXPECT_GE(d.x + d.width, a.x + a.width);
    EXPECT_GE(d.y + d.height, a.y + a.height);
    EXPECT_EQ(atlas.takeDirty(0).width, 0);

    // Each subpixel step is a glyph of its own; a new one dirties just its rectangle.
    const AtlasGlyph& b = atlas.glyph(*face, 36, 2);
    EXPECT_NE(&b, &a);
    const AtlasDirtyRect d2 = atlas.takeDirty(0);
    EXPECT_EQ(d2.x, b.x);
    EXPECT_EQ(d2.width, b.width);
    EXPECT_GT(atlas.version(), v);

    // The padding around the coverage stays blank.
    const int pad = atlas.settings().padding;
    for (int x = a.x; x < a.x + a.width; ++x) {
        for (int k = 0; k < pad; ++k) {
            EXPECT_EQ(atlas.coverage(a.page, x, a.y + k), 0);
            EXPECT_EQ(atlas.coverage(a.page, x, a.y + a.height - 1 - k), 0);
        }
    }
    int ink = 0;
    for (int y = a.y; y < a.y + a.height; ++y) {
        for (int x = a.x; x < a.x + a.width; ++x)
            ink += atlas.coverage(a.page, x, y) > 0;
    }
    EXPECT_GT(ink, 10);
}

TEST_F(TextAtlas, PacksWithoutOverlapGrowsLazilyAndPages) {
    ASSERT_NE(face, nullptr);
    GlyphAtlasSettings settings;
    settings.pageSize = 128;
    settings.maxPages = 3;
    GlyphAtlas atlas(settings);
    atlas.glyph(*face, 40);
    ASSERT_EQ(atlas.pageCount(), 1);
    EXPECT_LT(atlas.page(0).rows, 128) << "a page starts small";
    EXPECT_EQ(atlas.page(0).pixels.size(), static_cast<size_t>(atlas.page(0).rows) * 128u);

    LogCapture log;
    // These are copies, so the comparison below does not depend on references staying good while
    // hundreds of glyphs are added.
    std::vector<AtlasGlyph> placed;
    for (uint32_t id = 3; id < 400; ++id) {
        const AtlasGlyph& g = atlas.glyph(*face, id);
        if (!g.blank()) placed.push_back(g);
    }
    EXPECT_EQ(atlas.pageCount(), 3);
    for (int p = 0; p < atlas.pageCount(); ++p)
        EXPECT_LE(atlas.page(p).rows, 128);
    // Compares each pair once, since overlap is symmetric.
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_GE(placed[i].x, 0);
        EXPECT_LE(placed[i].x + placed[i].width, 128);
        EXPECT_LE(placed[i].y + placed[i].height, atlas.page(placed[i].page).rows);
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(overlaps(placed[i], placed[j])) << i << " " << j;
    }
    // Three small pages cannot hold 400 glyphs: the rest are blank, with one warning.
    int warnings = 0;
    for (const LogLine& l : log.lines())
        warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);

    // Clearing must raise the generation, which lets a holder of old glyph positions see that they
    // are stale. Afterwards there is room again, so the same glyph can be placed.
    const uint64_t generation = atlas.generation();
    atlas.clear();
    EXPECT_EQ(atlas.pageCount(), 0);
    EXPECT_GT(atlas.generation(), generation);
    EXPECT_FALSE(atlas.glyph(*face, 40).blank());
}

TEST_F(TextAtlas, BlankGlyphsTakeNoRoom) {
    ASSERT_NE(face, nullptr);
    GlyphAtlas atlas;
    EXPECT_TRUE(atlas.glyph(*face, 3).blank());  // glyph 3 of Noto Sans is the space
    // Pages are created only when there is something to store, so a blank glyph leaves the atlas
    // without any.
    EXPECT_EQ(atlas.pageCount(), 0);
}

}  // namespace
}  // namespace wb
