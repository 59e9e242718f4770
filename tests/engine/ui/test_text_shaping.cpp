// Shaping: bidi order, joining, regional CJK faces, per-character fallback, and the 22 interface
// languages shaping with no missing glyph.
#include <gtest/gtest.h>

#include "tests/engine/ui/TextSamples.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextShaper.h"

namespace wb {
namespace {

using Sample = test::TextSample;
std::vector<Sample> loadSamples() {
    return test::loadTextSamples();
}

std::vector<uint32_t> clusters(const ShapedLine& line) {
    std::vector<uint32_t> out;
    for (const ShapedGlyph& g : line.glyphs)
        out.push_back(g.cluster);
    return out;
}

ShapedLine shapeOne(TextShaper& shaper, const std::string& text, const std::string& lang, int size = 24) {
    const std::vector<ShapedLine> lines = shaper.shape(text, {size, lang});
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? ShapedLine{} : lines.front();
}

class TextShaping : public ::testing::Test {
  protected:
    FontLibrary fonts;
    TextShaper shaper{fonts};
};

TEST_F(TextShaping, ArabicLettersJoinAndRunRightToLeft) {
    // ب ي ت: initial, medial and final forms, each different from the letter shaped alone.
    const std::string word = "\u0628\u064A\u062A";
    const ShapedLine line = shapeOne(shaper, word, "ar");
    ASSERT_EQ(line.glyphs.size(), 3u);
    EXPECT_TRUE(line.rightToLeft);
    EXPECT_EQ(clusters(line), (std::vector<uint32_t>{4, 2, 0}));  // last letter leftmost
    for (const ShapedGlyph& g : line.glyphs) {
        const std::string letter = word.substr(g.cluster, 2);
        const ShapedLine alone = shapeOne(shaper, letter, "ar");
        ASSERT_EQ(alone.glyphs.size(), 1u);
        EXPECT_NE(g.glyphId, alone.glyphs[0].glyphId) << "letter at byte " << g.cluster << " is not joined";
        EXPECT_NE(g.glyphId, 0u);
        EXPECT_EQ(g.face->familyName(), "Noto Sans Arabic");
    }
}

TEST_F(TextShaping, BidiVisualOrder) {
    struct Case {
        const char* text;
        const char* lang;
        bool rtl;
        std::vector<uint32_t> visual;  // byte offsets of the glyphs from left to right
    };
    const Case cases[] = {
        // Hebrew alone reverses.
        {"\u05D0\u05D1\u05D2", "he", true, {4, 2, 0}},
        // A number after a Hebrew word belongs to it (Unicode rules W7 and N1): the Hebrew reads right
        // to left, the digits left to right, and the number lands on the Hebrew word's left.
        {"abc \u05D0\u05D1\u05D2 123", "en", false, {0, 1, 2, 3, 11, 12, 13, 10, 8, 6, 4}},
        // Latin after the Hebrew word ends the right-to-left stretch, so the word reverses in place.
        {"abc \u05D0\u05D1\u05D2 def", "en", false, {0, 1, 2, 3, 8, 6, 4, 10, 11, 12, 13}},
        // In a right-to-left paragraph the Latin word and the number that follows it stay together.
        {"\u05D0\u05D1\u05D2 abc 123", "he", true, {7, 8, 9, 10, 11, 12, 13, 6, 4, 2, 0}},
        // The first strong letter sets the direction, whatever the language.
        {"abc", "he", false, {0, 1, 2}},
        {"\u05D0\u05D1", "en", true, {2, 0}},
    };
    for (const Case& c : cases) {
        const ShapedLine line = shapeOne(shaper, c.text, c.lang);
        EXPECT_EQ(line.rightToLeft, c.rtl) << c.text;
        EXPECT_EQ(clusters(line), c.visual) << c.text;
    }
}

TEST_F(TextShaping, RightToLeftBracketsMirror) {
    // "(א)" in a right-to-left paragraph reads as ")א(" left to right, drawn with mirrored glyphs so
    // the opening bracket still opens towards the letter.
    const ShapedLine rtl = shapeOne(shaper, "(\u05D0)", "he");
    const ShapedLine ltr = shapeOne(shaper, "(a)", "en");
    ASSERT_EQ(rtl.glyphs.size(), 3u);
    ASSERT_EQ(ltr.glyphs.size(), 3u);
    EXPECT_EQ(clusters(rtl), (std::vector<uint32_t>{3, 1, 0}));
    EXPECT_EQ(rtl.glyphs[0].face, ltr.glyphs[0].face) << "brackets should come from the same face";
    EXPECT_EQ(rtl.glyphs[0].glyphId, ltr.glyphs[0].glyphId);  // leftmost is "(" drawn for ")"
    EXPECT_EQ(rtl.glyphs[2].glyphId, ltr.glyphs[2].glyphId);
}

TEST_F(TextShaping, CjkLanguagesUseTheirRegionalFace) {
    struct Case {
        const char* lang;
        const char* family;
    };
    const Case cases[] = {{"ja", "Noto Sans CJK JP"},
                          {"zh-Hans", "Noto Sans CJK SC"},
                          {"zh-TW", "Noto Sans CJK TC"},
                          {"ko", "Noto Sans CJK KR"}};
    // 直 has visibly different Japanese and Chinese forms.
    const std::string text = "\u76F4\u3042";
    std::vector<uint32_t> ids;
    for (const Case& c : cases) {
        const ShapedLine line = shapeOne(shaper, text, c.lang);
        ASSERT_FALSE(line.glyphs.empty());
        EXPECT_EQ(line.glyphs[0].face->familyName(), c.family) << c.lang;
        ids.push_back(line.glyphs[0].glyphId);
    }
    EXPECT_NE(ids[0], ids[1]) << "Japanese and Simplified Chinese should not share the glyph of U+76F4";
}

TEST_F(TextShaping, InterfaceLanguageChoosesHanFormsForOtherLanguages) {
    const std::string han = "\u76F4";
    fonts.setLanguage("ja");
    EXPECT_EQ(shapeOne(shaper, han, "en").glyphs.at(0).face->familyName(), "Noto Sans CJK JP");
    EXPECT_EQ(shapeOne(shaper, han, "").glyphs.at(0).face->familyName(), "Noto Sans CJK JP");
    fonts.setLanguage("zh-Hans");
    EXPECT_EQ(shapeOne(shaper, han, "en").glyphs.at(0).face->familyName(), "Noto Sans CJK SC");
}

TEST_F(TextShaping, EachCharacterFallsToAFaceThatHasIt) {
    // An English label holding Thai, Hebrew, Han, Cyrillic and Devanagari: no box anywhere, and every
    // script is drawn by its own face.
    const std::string text =
        "Go \u0E14\u0E32\u0E27 \u05E9\u05DC\u05D5\u05DD \u4E16\u754C \u041C\u0438\u0440 "
        "\u0928\u092E\u0938\u094D\u0924\u0947!";
    const ShapedLine line = shapeOne(shaper, text, "en");
    std::vector<std::string> families;
    for (const ShapedGlyph& g : line.glyphs) {
        EXPECT_NE(g.glyphId, 0u) << "missing glyph at byte " << g.cluster;
        if (families.empty() || families.back() != g.face->familyName())
            families.push_back(g.face->familyName());
    }
    for (const char* f :
         {"Noto Sans", "Noto Sans Thai", "Noto Sans Hebrew", "Noto Sans CJK SC", "Noto Sans Devanagari"}) {
        EXPECT_NE(std::find(families.begin(), families.end(), f), families.end()) << f;
    }
}

TEST_F(TextShaping, ThaiMarksAndVietnameseDiacriticsStack) {
    // Thai: the tone mark over ห has no advance of its own.
    const ShapedLine thai =
        shapeOne(shaper, "\u0E14\u0E32\u0E27\u0E40\u0E04\u0E23\u0E32\u0E30\u0E2B\u0E4C", "th");
    bool zeroAdvanceMark = false;
    for (const ShapedGlyph& g : thai.glyphs) {
        EXPECT_NE(g.glyphId, 0u);
        zeroAdvanceMark = zeroAdvanceMark || g.advance == 0.0f;
    }
    EXPECT_TRUE(zeroAdvanceMark);

    // Vietnamese precomposed and decomposed give the same width: combining marks stack on their
    // letters instead of taking room of their own.
    const ShapedLine composed = shapeOne(shaper, "H\u1EE7y di\u1EC7t h\u00E0nh tinh", "vi");
    const ShapedLine decomposed = shapeOne(shaper, "Hu\u031Bu\u0309y die\u0323\u0302t ha\u0300nh tinh", "vi");
    const ShapedLine plain = shapeOne(shaper, "Huy diet hanh tinh", "vi");
    for (const ShapedLine* l : {&composed, &decomposed}) {
        for (const ShapedGlyph& g : l->glyphs)
            EXPECT_NE(g.glyphId, 0u);
    }
    EXPECT_NEAR(composed.width, plain.width, 1.0f);
    // The decomposed text has one extra letter (ư is written u + horn, then another u).
    const ShapedLine plainDecomposed = shapeOne(shaper, "Huuy diet hanh tinh", "vi");
    EXPECT_NEAR(decomposed.width, plainDecomposed.width, 1.5f);
}

TEST_F(TextShaping, EveryInterfaceLanguageShapesWithoutMissingGlyphs) {
    const std::vector<Sample> samples = loadSamples();
    ASSERT_EQ(samples.size(), 22u);
    for (const Sample& s : samples) {
        EXPECT_EQ(TextLanguage::codeForName(s.name), s.code) << s.name;
        const ShapedLine line = shapeOne(shaper, s.text, s.code);
        EXPECT_FALSE(line.glyphs.empty()) << s.name;
        EXPECT_GT(line.width, 0.0f) << s.name;
        for (const ShapedGlyph& g : line.glyphs) {
            EXPECT_NE(g.glyphId, 0u) << s.name << ": missing glyph at byte " << g.cluster;
        }
        EXPECT_EQ(line.rightToLeft, s.code == "ar" || s.code == "he") << s.name;
        if (line.rightToLeft) {
            // Pure right-to-left text: byte offsets never rise from left to right.
            for (size_t i = 1; i < line.glyphs.size(); ++i) {
                EXPECT_LE(line.glyphs[i].cluster, line.glyphs[i - 1].cluster) << s.name;
            }
        }
    }
}

TEST_F(TextShaping, ParagraphsAndMalformedInput) {
    const std::vector<ShapedLine> lines = shaper.shape("one\ntwo\r\nthree\rfour", {18, "en"});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].byteStart, 4u);
    EXPECT_EQ(lines[1].byteEnd, 7u);
    EXPECT_EQ(lines[2].byteStart, 9u);
    EXPECT_EQ(lines[3].byteStart, 15u);

    // A stray continuation byte and a truncated sequence read as U+FFFD, not as a crash or a gap.
    const ShapedLine bad = shapeOne(shaper,
                                    std::string("a\x80"
                                                "b\xE2\x82",
                                                5),
                                    "en");
    EXPECT_EQ(bad.glyphs.size(), 5u);
    const ShapedLine empty = shapeOne(shaper, "", "en");
    EXPECT_TRUE(empty.glyphs.empty());
    EXPECT_GT(empty.ascent, 0.0f) << "an empty line keeps the height of the primary face";
}

TEST(TextFonts, MissingFontWarnsOnceAndOthersStillServe) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wb-text-fonts-only-sans";
    std::filesystem::create_directories(dir);
    FontLibrary probe;
    const auto sans = probe.findFile("NotoSans-Regular.ttf");
    ASSERT_TRUE(sans.has_value());
    std::filesystem::remove(dir / "NotoSans-Regular.ttf");
    std::filesystem::create_symlink(*sans, dir / "NotoSans-Regular.ttf");

    LogCapture log;
    FontLibrary fonts(FontLibrarySettings{{dir.string()}});
    TextShaper shaper(fonts);
    for (int i = 0; i < 2; ++i) {
        const ShapedLine line = shapeOne(shaper, "ok \u0E14\u0E32\u0E27", "th");
        ASSERT_GE(line.glyphs.size(), 3u);
        EXPECT_EQ(line.glyphs[0].face->familyName(), "Noto Sans");
        EXPECT_NE(line.glyphs[0].glyphId, 0u);
    }
    int thaiWarnings = 0;
    for (const LogLine& l : log.lines()) {
        if (l.level == LogLevel::Warning && l.text.find("Noto Sans Thai") != std::string::npos)
            ++thaiWarnings;
    }
    EXPECT_EQ(thaiWarnings, 1);

    LogCapture none;
    FontLibrary nothing(FontLibrarySettings{{(dir / "absent").string()}});
    TextShaper empty(nothing);
    const std::vector<ShapedLine> lines = empty.shape("text", {18, "en"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].glyphs.empty());
    std::filesystem::remove_all(dir);
}

TEST(TextLanguageTags, FactsFromTags) {
    struct Case {
        const char* code;
        FontRole role;
        bool rtl;
        bool cjk;
        CjkRegion region;
    };
    const Case cases[] = {
        {"ar", FontRole::Arabic, true, false, CjkRegion::SimplifiedChinese},
        {"he-IL", FontRole::Hebrew, true, false, CjkRegion::SimplifiedChinese},
        {"th", FontRole::Thai, false, false, CjkRegion::SimplifiedChinese},
        {"ja-JP", FontRole::Cjk, false, true, CjkRegion::Japanese},
        {"zh_TW", FontRole::Cjk, false, true, CjkRegion::TraditionalChinese},
        {"zh-Hans-HK", FontRole::Cjk, false, true, CjkRegion::SimplifiedChinese},
        {"zh-Hant", FontRole::Cjk, false, true, CjkRegion::TraditionalChinese},
        {"ko", FontRole::Cjk, false, true, CjkRegion::Korean},
        {"vi", FontRole::Sans, false, false, CjkRegion::SimplifiedChinese},
        {"xx", FontRole::Sans, false, false, CjkRegion::SimplifiedChinese},
    };
    for (const Case& c : cases) {
        const TextLanguage l = TextLanguage::fromCode(c.code);
        EXPECT_EQ(l.primary, c.role) << c.code;
        EXPECT_EQ(l.rightToLeft, c.rtl) << c.code;
        EXPECT_EQ(l.cjk, c.cjk) << c.code;
        if (c.cjk) {
            EXPECT_EQ(l.cjkRegion, c.region) << c.code;
        }
    }
    EXPECT_TRUE(TextLanguage::codeForName("Klingon").empty());
}

}  // namespace
}  // namespace wb
