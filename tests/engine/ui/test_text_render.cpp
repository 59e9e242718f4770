// Draws one label per interface language through the whole CPU path (shaping, layout, atlas, image)
// and writes the sheet to the build folder as tests-output/text-22-languages.png for review.
#include <gtest/gtest.h>

#include "tests/engine/ui/TextSamples.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextImage.h"
#include "engine/ui/TextLayout.h"

namespace wb {
namespace {

using Sample = test::TextSample;
std::vector<Sample> loadSamples() {
    return test::loadTextSamples();
}

// The interface's look: slate panel, near-white text with a soft shadow.
const glm::vec4 kPanel{11 / 255.0f, 15 / 255.0f, 26 / 255.0f, 1.0f};
const glm::vec4 kText{248 / 255.0f, 250 / 255.0f, 252 / 255.0f, 1.0f};
const glm::vec4 kCaption{203 / 255.0f, 213 / 255.0f, 225 / 255.0f, 1.0f};
const glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.6f};

// Ink of a rectangle: how many pixels differ from the panel.
int inkIn(const TextImage& img, int x0, int y0, int x1, int y1) {
    int ink = 0;
    const glm::u8vec4 bg = img.pixel(0, 0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (img.pixel(x, y) != bg) ++ink;
        }
    }
    return ink;
}

TEST(TextRender, OneLabelPerLanguageSheet) {
    const std::vector<Sample> samples = loadSamples();
    ASSERT_EQ(samples.size(), 22u);
    FontLibrary fonts;
    GlyphAtlas atlas;
    TextLayout layout(fonts, atlas);

    constexpr int kWidth = 760;
    constexpr int kRow = 54;
    constexpr int kNameWidth = 150;
    constexpr int kLabelX = 170;
    constexpr int kLabelWidth = kWidth - kLabelX - 20;
    TextImage image(kWidth, kRow * static_cast<int>(samples.size()) + 16, kPanel);

    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        const float top = 8.0f + static_cast<float>(i * kRow);

        TextLayoutSettings caption;
        caption.style = {15, "en"};
        caption.colour = kCaption;
        caption.boxWidth = kNameWidth;
        caption.boxHeight = kRow;
        caption.verticalAlign = TextVerticalAlign::Middle;
        const TextLayoutResult name = layout.layout(s.name + " (" + s.code + ")", caption);
        image.draw(name, atlas, 12.0f, top);

        // Titles at the interface's 28 px, aligned to the start of the reading direction.
        TextLayoutSettings label;
        label.style = {28, s.code};
        label.colour = kText;
        label.boxWidth = kLabelWidth;
        label.boxHeight = kRow;
        label.verticalAlign = TextVerticalAlign::Middle;
        label.overflow = TextOverflow::Ellipsis;
        const TextLayoutResult text = layout.layout(s.text, label);
        ASSERT_EQ(text.lines.size(), 1u) << s.name;
        EXPECT_TRUE(text.fits) << s.name;
        EXPECT_FALSE(text.truncated) << s.name;
        EXPECT_FALSE(text.quads.empty()) << s.name;
        image.drawTinted(text, atlas, kLabelX + 1.5f, top + 2.0f, kShadow);
        image.draw(text, atlas, kLabelX, top);

        // The ink sits on the reading side: right for Arabic and Hebrew, left for the rest.
        const int rowTop = static_cast<int>(top);
        const int half = kLabelX + kLabelWidth / 2;
        const int leftInk = inkIn(image, kLabelX, rowTop, half, rowTop + kRow);
        const int rightInk = inkIn(image, half, rowTop, kLabelX + kLabelWidth, rowTop + kRow);
        if (s.code == "ar" || s.code == "he") {
            EXPECT_GT(rightInk, 0) << s.name;
            EXPECT_EQ(leftInk, 0) << s.name;
        } else {
            EXPECT_GT(leftInk, 0) << s.name;
        }
    }

    const std::filesystem::path dir = std::filesystem::current_path() / "tests-output";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "text-22-languages.png").string();
    ASSERT_TRUE(image.writePng(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // A few labels stay well inside the first page, and it grew only as far as it needed.
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_LT(atlas.page(0).rows, atlas.pageSize());
}

TEST(TextRender, BlendsCoverageWithColour) {
    FontLibrary fonts;
    GlyphAtlas atlas;
    TextLayout layout(fonts, atlas);
    TextLayoutSettings s;
    s.style = {40, "en"};
    s.colour = {1.0f, 0.0f, 0.0f, 0.5f};
    const TextLayoutResult r = layout.layout("I", s);
    TextImage image(64, 64, {0.0f, 0.0f, 1.0f, 1.0f});
    image.draw(r, atlas, 0, 0);
    // Somewhere inside the stem coverage is full: half red over blue.
    bool found = false;
    for (int y = 0; y < 64 && !found; ++y) {
        for (int x = 0; x < 64 && !found; ++x) {
            const glm::u8vec4 p = image.pixel(x, y);
            if (std::abs(p.r - 128) <= 1 && std::abs(p.b - 128) <= 1) found = true;
            EXPECT_EQ(p.g, 0);
            EXPECT_EQ(p.a, 255);
        }
    }
    EXPECT_TRUE(found);
    // Quads of a cleared atlas point at nothing and are skipped.
    atlas.clear();
    TextImage blank(64, 64);
    blank.draw(r, atlas, 0, 0);
    EXPECT_EQ(inkIn(blank, 0, 0, 64, 64), 0);
}

}  // namespace
}  // namespace wb
