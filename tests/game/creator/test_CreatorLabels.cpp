// Every caption of the create bar, its tool panels, sliders and save slots fits its box in every
// language table, at or above the smallest size the text may shrink to.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Language.h"
#include "game/ui/UiStyle.h"
#include "tests/support/Run.h"

namespace {

// One caption in one place: the key looked up in the language tables, the width and height
// available, and the size the text starts from before it may shrink.
struct Box {
    const char* key;
    glm::vec2 size;
    float fontSize;
    // Added after translation, so the measured text has the full width shown to the player, such
    // as the slot number.
    const char* suffix;  // appended as the game appends it
};

// A key is listed again for each different box it has to fit, as CREATE_SIZE is for 88 by 22 and
// for 150 by 96. The dimensions are plain numbers, so a layout change or a new caption is covered
// only once it is entered here.
const Box kBoxes[] = {
    {"CREATE_BRUSH", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_COLOURS", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_CLIMATE", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_RING", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_SHIELD", {88, 22}, game::ui::kCaptionSize, ""},
    {"SAVE", {88, 22}, game::ui::kCaptionSize, ""},
    {"LOAD", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_RESET", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_RAISE", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_LOWER", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_POPULATION", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_SIZE", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_STRENGTH", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_GROUND", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_DESERT", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_WATER", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_LIGHT", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_ATMOSPHERE", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_TEMPERATURE", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_CLOUDS", {88, 22}, game::ui::kCaptionSize, ""},
    {"CREATE_SIZE", {150, 96}, game::ui::kBodySize, ""},
    {"CREATE_STRENGTH", {150, 96}, game::ui::kBodySize, ""},
    {"CREATE_TEMPERATURE", {150, 96}, game::ui::kBodySize, ""},
    {"CREATE_CLOUDS", {150, 96}, game::ui::kBodySize, ""},
    {"SAVE_PLANET", {592, 56}, game::ui::kTitleSize, ""},
    {"LOAD_PLANET", {592, 56}, game::ui::kTitleSize, ""},
    {"SAVE_SLOT", {190, 112}, game::ui::kTitleSize, " 4"},
    {"EMPTY", {220, 112}, game::ui::kBodySize, ""},
    {"SLOT_DAMAGED", {220, 112}, game::ui::kBodySize, ""},
    {"SLOT_NOT_SAVED", {220, 112}, game::ui::kBodySize, ""},
    {"SAVE", {140, 112}, game::ui::kBodySize, ""},
    {"LOAD", {140, 112}, game::ui::kBodySize, ""},
    {"CLOSE", {568, 96}, game::ui::kBodySize, ""},
};

TEST(CreatorLabels, EveryCaptionFitsItsBoxInEveryLanguage) {
    wb::Scene scene("labels");
    wb::Text* text = nullptr;
    scene.build([&] {
        wb::GameObject& g = scene.createObject("Label");
        // One Text serves for all languages and captions, so the loops must set whatever varies
        // before measuring, or a value from the previous box would carry over.
        text = &g.addComponent<wb::Text>();
        text->autoSize = true;
        text->minSize = 10.0f;
    });
    for (Orvane::Language language : Orvane::kLanguages) {
        const std::string name(Orvane::languageName(language));
        // With exceptions turned off, broken JSON gives a discarded value instead of throwing, and
        // the next check then fails with the language's name.
        const auto table = nlohmann::json::parse(
            wbtest::readFile(std::string(WB_ASSETS_DIR) + "/Localisation/" + name + ".json"), nullptr, false);
        ASSERT_TRUE(table.is_object()) << name;
        text->language = std::string(Orvane::languageTag(language));
        for (const Box& box : kBoxes) {
            // Must come before the lookup: the table is const, and operator[] with a missing key
            // is undefined there.
            ASSERT_TRUE(table.contains(box.key)) << name << " " << box.key;
            text->text = table[box.key].get<std::string>() + box.suffix;
            text->fontSize = box.fontSize;
            // Text may shrink to 60 percent of its size but not below 10: a size of 40 allows 24,
            // while 15 would give 9 and is held at 10.
            text->minSize = std::max(10.0f, box.fontSize * 0.6f);
            wb::rectOf(text->gameObject()).sizeDelta = box.size;
            const wb::TextLayoutResult r = text->measure();
            // Text that fits only because it was cut still fails. EXPECT lets the loops go on, so
            // one run reports all captions that are too long.
            EXPECT_TRUE(r.fits && !r.truncated) << name << " " << box.key << ": \"" << text->text << "\"";
        }
    }
}

}  // namespace
