// Line breaking, wrapping, alignment, auto-size and ellipsis.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextBreaks.h"
#include "engine/ui/TextLayout.h"

namespace wb {
namespace {

// Turns the flags into a list of positions. Position i means a line may start at code point i: for
// "ab cd" the result is 3, the index of c, so the space belongs to the line before.
std::vector<size_t> breaksOf(std::u32string_view text) {
    const std::vector<bool> b = TextBreaks::opportunities(text);
    std::vector<size_t> out;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i]) out.push_back(i);
    }
    return out;
}

TEST(TextBreakRules, Opportunities) {
    struct Case {
        std::u32string text;
        std::vector<size_t> breaks;
    };
    const Case cases[] = {
        {U"ab cd", {3}},
        {U"ab   cd", {5}},          // spaces stay on the earlier line
        {U"well-known", {5}},       // after a hyphen between letters
        {U"-5", {}},                // a minus sign is not a hyphen
        {U"日本語", {1, 2}},        // between ideographs
        {U"日本。語", {1, 3}},      // never before a full stop
        {U"「本」", {}},            // nor after an opening or before a closing bracket
        {U"カップ", {2}},           // nor before a small kana
        {U"행성을 파괴하라", {4}},  // Korean breaks at spaces
        {U"ทำลาย\u200Bดาว", {6}},   // Thai at a zero-width space only
        {U"ทำลายดาวเคราะห์", {}},
        {U"« mot »", {}},  // French guillemets keep their word
        {U"e\u0301 x", {3}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(breaksOf(cases[i].text), cases[i].breaks) << "case " << i;
    // Forced breaks never split a letter from its marks.
    EXPECT_FALSE(TextBreaks::isGraphemeBoundary(U"e\u0301", 1));
    // The first pair ends in a Thai vowel sign drawn above its consonant, which must stay
    // attached. The second ends in a vowel that takes its own space, so a split is allowed.
    EXPECT_FALSE(TextBreaks::isGraphemeBoundary(U"\u0E14\u0E34", 1));
    EXPECT_TRUE(TextBreaks::isGraphemeBoundary(U"\u0E14\u0E32", 1));
}

// The layout is built from the library and the atlas, so both must be declared before it. That
// order also destroys the layout first, while the two still exist.
class TextLayoutTest : public ::testing::Test {
  protected:
    FontLibrary fonts;
    GlyphAtlas atlas;
    TextLayout layout{fonts, atlas};

    // Settings for a box of the given size in layout units. A height of 0 means no limit, which is
    // why text wrapped onto several lines can still report that it fits.
    TextLayoutSettings box(float w, float h, const char* lang = "en", int size = 20) {
        TextLayoutSettings s;
        s.style = {size, lang};
        s.boxWidth = w;
        s.boxHeight = h;
        return s;
    }
};

TEST_F(TextLayoutTest, WrapsWithinTheWidthInEveryScript) {
    struct Case {
        const char* lang;
        const char* text;
    };
    const Case cases[] = {
        {"en", "Every planet in this system can be cracked, melted, frozen or swallowed whole."},
        {"ar",
         "\u062F\u0645\u0651\u0631 \u0627\u0644\u0643\u0648\u0643\u0628 "
         "\u0628\u0627\u0644\u0646\u064A\u0632\u0643 "
         "\u0648\u0627\u0644\u0644\u064A\u0632\u0631 \u0648\u0627\u0644\u062B\u0642\u0648\u0628 "
         "\u0627\u0644\u0633\u0648\u062F\u0627\u0621"},
        {"ja", "惑星を破壊して、新しい太陽系を作りましょう。隕石やブラックホールも使えます。"},
        {"th", "ทำลาย ดาวเคราะห์ ด้วย อุกกาบาต และ หลุมดำ ได้ ทุกเมื่อ"},
    };
    for (const Case& c : cases) {
        // At 180 units each sample needs at least three lines, and all breaks must be ordinary
        // ones. The half unit of slack on the width only absorbs rounding.
        const TextLayoutResult r = layout.measure(c.text, box(180, 0, c.lang));
        EXPECT_GT(r.lines.size(), 2u) << c.lang;
        EXPECT_TRUE(r.fits) << c.lang;
        size_t covered = 0;
        for (const TextLine& l : r.lines) {
            EXPECT_LE(l.width, 180.5f) << c.lang;
            EXPECT_FALSE(l.forcedBreak) << c.lang;
            // Byte ranges must run in order without overlapping, though a gap between two lines is
            // tolerated. Together with the final check on the last end, this shows that no text is
            // lost at the tail.
            EXPECT_GE(l.byteStart, covered) << c.lang;
            covered = l.byteEnd;
        }
        EXPECT_EQ(covered, std::string(c.text).size()) << c.lang;
    }
}

TEST_F(TextLayoutTest, ForcedBreaksOnlyWhenAWordOverflows) {
    // One long word offers no ordinary break, so it is split wherever the width runs out. Each
    // piece stays within the box, but the result as a whole is reported as not fitting.
    const TextLayoutResult r = layout.measure("Incomprehensibilities", box(60, 0));
    ASSERT_GT(r.lines.size(), 1u);
    for (const TextLine& l : r.lines)
        EXPECT_LE(l.width, 60.5f);
    EXPECT_TRUE(r.lines.front().forcedBreak);
    EXPECT_FALSE(r.fits);
    // A single glyph wider than the box still gets its own line instead of looping or vanishing.
    const TextLayoutResult narrow = layout.measure("WW", box(4, 0));
    EXPECT_EQ(narrow.lines.size(), 2u);
    // No wrapping: one line per paragraph however wide.
    TextLayoutSettings s = box(60, 0);
    // Turning wrapping off ignores the width, but the newline still starts a new paragraph, hence
    // two lines.
    s.wrap = false;
    EXPECT_EQ(layout.measure("Incomprehensibilities\nx", s).lines.size(), 2u);
}

// With natural alignment, left means the side where reading starts, so Hebrew set to left ends up
// on the right. Switching it off makes left and right physical again, and centre is the same in
// both directions.
TEST_F(TextLayoutTest, AlignmentFollowsReadingDirection) {
    struct Case {
        const char* text;
        const char* lang;
        TextAlign align;
        bool natural;
        float factor;  // where the line sits: 0 left, 0.5 centre, 1 right
    };
    const char* hebrew = "\u05E9\u05DC\u05D5\u05DD";
    const Case cases[] = {
        {"Hi", "en", TextAlign::Left, true, 0.0f},     {"Hi", "en", TextAlign::Right, true, 1.0f},
        {"Hi", "en", TextAlign::Centre, true, 0.5f},   {hebrew, "he", TextAlign::Left, true, 1.0f},
        {hebrew, "he", TextAlign::Right, true, 0.0f},  {hebrew, "he", TextAlign::Left, false, 0.0f},
        {hebrew, "he", TextAlign::Centre, true, 0.5f},
    };
    for (const Case& c : cases) {
        TextLayoutSettings s = box(300, 0, c.lang);
        s.align = c.align;
        s.naturalAlign = c.natural;
        const TextLayoutResult r = layout.measure(c.text, s);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_NEAR(r.lines[0].x, (300.0f - r.lines[0].width) * c.factor, 0.01f) << c.text << " " << c.factor;
    }
}

TEST_F(TextLayoutTest, VerticalAlignmentAndLineSpacing) {
    TextLayoutSettings s = box(400, 200);
    const TextLayoutResult top = layout.measure("one\ntwo", s);
    ASSERT_EQ(top.lines.size(), 2u);
    // The height of one line at spacing 1, used as the unit for the other expectations in this
    // test.
    const float natural = top.lines[0].ascent + top.lines[0].descent;
    EXPECT_NEAR(top.height, 2 * natural, 0.01f);
    EXPECT_NEAR(top.lines[0].baseline, top.lines[0].ascent, 0.01f);

    s.verticalAlign = TextVerticalAlign::Bottom;
    const TextLayoutResult bottom = layout.measure("one\ntwo", s);
    EXPECT_NEAR(bottom.lines[1].baseline + bottom.lines[1].descent, 200.0f, 1.0f);
    s.verticalAlign = TextVerticalAlign::Middle;
    const TextLayoutResult middle = layout.measure("one\ntwo", s);
    // Centring moves the block down by half of the spare height: a block 48 high in 200 would
    // shift by 76.
    EXPECT_NEAR(middle.lines[0].baseline - top.lines[0].baseline, (200.0f - top.height) / 2, 1.0f);

    // Alignment goes back to the top so that only the spacing differs from the first layout.
    s.verticalAlign = TextVerticalAlign::Top;
    s.lineSpacing = 1.5f;
    const TextLayoutResult spaced = layout.measure("one\ntwo", s);
    // The spacing applies to each line, the last included: two lines at 1.5 make 3 line heights,
    // not 2.5.
    EXPECT_NEAR(spaced.height, 3 * natural, 0.01f);
    EXPECT_NEAR(spaced.lines[1].baseline - spaced.lines[0].baseline, 1.5f * natural, 0.01f);
}

// By default an Arabic word gets the same line height as a Latin one, so switching language does
// not move the interface. With the uniform setting off, the height follows the script's own taller
// metrics, here by more than 30 percent.
TEST_F(TextLayoutTest, LineHeightIsUniformUnlessAsked) {
    TextLayoutSettings s = box(0, 0, "ar");
    const float latin = layout.measure("Go", box(0, 0)).height;
    EXPECT_NEAR(layout.measure("\u0628\u064A\u062A", s).height, latin, 0.01f);
    s.uniformLineHeight = false;
    EXPECT_GT(layout.measure("\u0628\u064A\u062A", s).height, latin * 1.3f);
}

TEST_F(TextLayoutTest, AutoSizePicksTheLargestSizeThatFits) {
    struct Case {
        const char* text;
        const char* lang;
        float w;
        float h;
    };
    const Case cases[] = {
        {"Destroy the planet", "en", 300, 60},
        {"Every planet in this system can be cracked, melted or frozen.", "en", 260, 120},
        {"惑星を破壊せよ", "ja", 200, 50},
        {"ทำลายดาวเคราะห์", "th", 150, 80},  // one Thai word: the size must keep it on one line
    };
    for (const Case& c : cases) {
        TextLayoutSettings s = box(c.w, c.h, c.lang);
        s.autoSize = true;
        s.minPixelSize = 6;
        s.maxPixelSize = 90;
        const TextLayoutResult r = layout.measure(c.text, s);
        EXPECT_TRUE(r.fits) << c.text;
        EXPECT_LE(r.height, c.h) << c.text;
        EXPECT_LE(r.width, c.w + 0.5f) << c.text;
        // The chosen size must lie strictly between the limits. If it sat on one, the case would
        // show only the clamp and not the search.
        EXPECT_GT(r.pixelSize, 6) << c.text;
        EXPECT_LT(r.pixelSize, 90) << c.text;
        // A plain layout one pixel larger, without auto-size, has to overflow. That proves the
        // chosen size is the largest one and not merely one that fits.
        TextLayoutSettings bigger = box(c.w, c.h, c.lang, r.pixelSize + 1);
        EXPECT_FALSE(layout.measure(c.text, bigger).fits) << c.text << " at " << r.pixelSize + 1;
    }
    // Nothing fits: the smallest size is used and said not to fit.
    TextLayoutSettings s = box(20, 5);
    s.autoSize = true;
    s.minPixelSize = 8;
    // The box is only 5 high, so even the minimum of 8 is too big. The search stops at that
    // minimum rather than going lower, and the caller learns of the overflow from the fits flag.
    const TextLayoutResult r = layout.measure("A long sentence", s);
    EXPECT_EQ(r.pixelSize, 8);
    EXPECT_FALSE(r.fits);
}

TEST_F(TextLayoutTest, OverflowTruncatesAndEllipsises) {
    const std::string text = "Every planet in this system can be cracked, melted, frozen or swallowed whole.";
    // Measured rather than hard-coded, so the box below holds two and a half lines whatever the
    // font's metrics are. Only whole lines are kept, which leaves two.
    const float lineH = layout.measure("x", box(0, 0)).height;

    TextLayoutSettings s = box(200, lineH * 2.5f);
    s.overflow = TextOverflow::Truncate;
    TextLayoutResult r = layout.measure(text, s);
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_TRUE(r.truncated);
    EXPECT_FALSE(r.lines[1].ellipsis);

    s.overflow = TextOverflow::Ellipsis;
    r = layout.measure(text, s);
    ASSERT_EQ(r.lines.size(), 2u);
    // Only the last kept line carries the ellipsis, and its width including the ellipsis must
    // still stay inside the box.
    EXPECT_TRUE(r.lines[1].ellipsis);
    EXPECT_FALSE(r.lines[0].ellipsis);
    EXPECT_LE(r.lines[1].width, 200.5f);

    // One line, no wrapping: cut to the width.
    s = box(120, 0);
    s.wrap = false;
    s.overflow = TextOverflow::Ellipsis;
    r = layout.measure(text, s);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].ellipsis);
    EXPECT_LE(r.lines[0].width, 120.5f);
    EXPECT_GT(r.lines[0].width, 80.0f) << "cut no more than needed";
    // The end offset tells where the kept text stops, so it must fall before the end of the string
    // once something was cut.
    EXPECT_LT(r.lines[0].byteEnd, text.size());

    // Short text is left alone.
    r = layout.measure("Go", s);
    EXPECT_FALSE(r.lines[0].ellipsis);
    EXPECT_FALSE(r.truncated);
}

TEST_F(TextLayoutTest, RightToLeftEllipsisSitsAtTheLeft) {
    TextLayoutSettings s = box(90, 0, "he");
    s.wrap = false;
    s.overflow = TextOverflow::Ellipsis;
    const std::string text =
        "\u05D4\u05E9\u05DE\u05D3 \u05D0\u05EA \u05DB\u05D5\u05DB\u05D1 \u05D4\u05DC\u05DB\u05EA";
    TextShaper& shaper = layout.shaper();
    const std::vector<TextParagraph> p = shaper.analyse(text, s.style);
    // Shapes only the start of the paragraph, with the last argument asking for an ellipsis.
    // Glyphs come out in visual order from left to right, so in Hebrew the end of the text is at
    // the front of the list and its first letter at the back. The ellipsis takes the end of the
    // kept text as its cluster.
    const ShapedLine cut = shaper.shapeLine(p[0], 0, 4, true);
    ASSERT_FALSE(cut.glyphs.empty());
    EXPECT_EQ(cut.glyphs.front().cluster, cut.byteEnd) << "the ellipsis is the leftmost glyph";
    EXPECT_EQ(cut.glyphs.back().cluster, 0u) << "the first letter is the rightmost glyph";

    const TextLayoutResult r = layout.layout(text, s);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].ellipsis);
    EXPECT_LE(r.lines[0].width, 90.5f);
}

// Uses layout rather than measure because the test needs the quads as well as the lines. The
// second line has stacked Vietnamese accents, which reach higher than plain letters and so test
// the upper bound.
TEST_F(TextLayoutTest, QuadsSitInsideTheirLines) {
    TextLayoutSettings s = box(240, 0);
    s.colour = {0.2f, 0.4f, 0.6f, 0.8f};
    const TextLayoutResult r = layout.layout("Destroy the planet\nH\u1EE7y di\u1EC7t", s);
    ASSERT_EQ(r.lines.size(), 2u);
    ASSERT_FALSE(r.quads.empty());
    const int pad = atlas.settings().padding;
    for (const TextQuad& q : r.quads) {
        EXPECT_EQ(q.colour, s.colour);
        // Quad and atlas widths match, so glyphs are drawn at their stored size without scaling.
        EXPECT_EQ(q.width, static_cast<float>(q.atlasWidth));
        // A quad includes the blank padding around its glyph, so the padding is taken off before
        // comparing with the text's bounds. With a padding of 2, a quad at x = -2 has its ink
        // starting at 0. The small tolerances let glyphs lean slightly past their advance.
        EXPECT_GE(q.x + pad, -0.5f);
        EXPECT_LE(q.x + q.width - pad, r.width + 2.0f);
        EXPECT_GE(q.y + pad, -1.0f);
        EXPECT_LE(q.y + q.height - pad, r.height + 1.0f);
    }
    // Spaces make no quads.
    EXPECT_EQ(layout.layout("   ", s).quads.size(), 0u);
}

}  // namespace
}  // namespace wb
