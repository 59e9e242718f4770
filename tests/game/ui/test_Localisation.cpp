// Localisation: the tables themselves, language buttons refreshing what is on screen, the stored
// choice, and the failures that must keep the current wording.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/ui/Language.h"
#include "game/ui/LocalisationController.h"
#include "game/ui/UIButtonLocalisation.h"
#include "game/ui/UILocalisedText.h"
#include "tests/support/Run.h"

using Orvane::Language;
using Orvane::LocalisationController;
using Orvane::UIButtonLocalisation;
using Orvane::UILocalisedText;

namespace {

// Reads a table straight from the resources, past the controller, so expected wording does not
// depend on the code under test. A missing file gives a null value, and a file that does not parse
// gives a discarded one instead of an exception. Both fail is_object().
nlohmann::json loadTable(Language language) {
    std::string text;
    if (!wb::Resources::loadText("Localisation/" + std::string(Orvane::languageName(language)), text))
        return {};
    return nlohmann::json::parse(text, nullptr, false);
}

// Scenes, preferences, the resource root and the text language are global, so the fixture resets
// them around each test. A test calls useTables first, if it needs its own tables, and then
// buildMenu, which fills the pointers below.
class LocalisationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        wb::Prefs::useMemory();
        assetsRoot = wb::Resources::root();
    }
    void TearDown() override {
        wb::SceneManager::reset();
        // useTables may have pointed the root at a scratch folder, and later tests need the real
        // assets again.
        wb::Resources::setRoot(assetsRoot);
        wb::Prefs::useMemory();
        wb::UiText::setLanguage("en");
    }

    // A menu with the controller, a title and a play label, a fixed-wording label, a hidden label and
    // two language buttons. textFirst builds a label before the controller.
    void buildMenu(bool textFirst = false) {
        // The builder runs when the scene loads and writes the fixture's pointers through this. A
        // test may reset the scenes and call buildMenu again, which points them all at the new
        // menu.
        wb::SceneManager::registerScene("menu", [this, textFirst](wb::Scene& s) {
            wb::GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<wb::Canvas>();
            if (textFirst) early = &label(s, canvas, "Early", "ACHIEVEMENTS");
            controller = &s.createObject("Localisation").addComponent<LocalisationController>();
            title = &label(s, canvas, "Title", "MENU_PLANETS");
            play = &label(s, canvas, "Play", "PLAY");
            fixed = &label(s, canvas, "Fixed", "QUIT");
            fixed->gameObject().getComponent<UILocalisedText>()->autoUpdateText = false;
            fixed->text = "Designer words";
            hidden = &label(s, canvas, "Hidden", "SETTINGS");
            // Switched off while the scene is still being built, so the label is already hidden
            // when the first frame runs and its text is still empty when a test looks.
            hidden->gameObject().setActive(false);
            hebrew = &languageButton(s, canvas, Language::Hebrew);
            german = &languageButton(s, canvas, Language::German);
            thai = &languageButton(s, canvas, Language::Thai);
        });
        ASSERT_TRUE(wb::SceneManager::loadSceneNow("menu"));
        wb::SceneManager::tick(1.0f / 60);
    }
    static wb::Text& label(wb::Scene& s, wb::GameObject& canvas, const char* name, const char* key) {
        wb::GameObject& g = s.createObject(name, &canvas.transform());
        wb::Text& t = g.addComponent<wb::Text>();
        // The key is assigned once addComponent has returned, so code that runs during the adding
        // cannot see it yet.
        g.addComponent<UILocalisedText>().jsonKey = key;
        return t;
    }
    static wb::Button& languageButton(wb::Scene& s, wb::GameObject& canvas, Language language) {
        wb::GameObject& g = s.createObject(std::string(Orvane::languageName(language)), &canvas.transform());
        g.addComponent<wb::Image>();
        wb::Button& b = g.addComponent<wb::Button>();
        g.addComponent<UIButtonLocalisation>().selectedLanguage = language;
        return b;
    }
    // at() throws when the key is missing or the table is no object, so a wrong key fails the test
    // instead of comparing with an empty string.
    static std::string text(Language language, const char* key) { return loadTable(language).at(key); }

    // A scratch assets folder holding only the given tables.
    void useTables(const std::vector<std::pair<std::string, std::string>>& tables) {
        const std::string dir = wbtest::makeTempDir("wb-l10n");
        std::filesystem::create_directories(dir + "/Localisation");
        for (const auto& [name, body] : tables)
            std::ofstream(dir + "/Localisation/" + name + ".json") << body;
        // This replaces the whole assets folder: a language not in the list has no table at all.
        // Call it before buildMenu, because the controller already loads a table while the menu is
        // built.
        wb::Resources::setRoot(dir);
    }

    std::string assetsRoot;
    // These point into the loaded scene and own nothing, so they are stale after
    // SceneManager::reset() until buildMenu runs again. early stays null unless textFirst was
    // asked for.
    LocalisationController* controller = nullptr;
    wb::Text *title = nullptr, *play = nullptr, *fixed = nullptr, *hidden = nullptr, *early = nullptr;
    wb::Button *hebrew = nullptr, *german = nullptr, *thai = nullptr;
};

}  // namespace

TEST(LocalisationTables, EveryLanguageHasTheEnglishKeysAndRealTexts) {
    const nlohmann::json english = loadTable(Language::English);
    ASSERT_TRUE(english.is_object());
    std::set<std::string> keys;
    for (const auto& [key, value] : english.items()) {
        keys.insert(key);
        for (char c : key)
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c) || c == '_') << key;
    }
    EXPECT_TRUE(keys.count("EMPTY")) << "the save slots ask for it by name";

    for (Language language : Orvane::kLanguages) {
        SCOPED_TRACE(std::string(Orvane::languageName(language)));
        const nlohmann::json table = loadTable(language);
        ASSERT_TRUE(table.is_object());
        std::set<std::string> found;
        int sameAsEnglish = 0;
        for (const auto& [key, value] : table.items()) {
            found.insert(key);
            ASSERT_TRUE(value.is_string()) << key;
            EXPECT_FALSE(value.get<std::string>().empty()) << key;
            // A language's own name on the language buttons is the same in every table.
            const bool ownName = key.rfind("LANGUAGE_NAME_", 0) == 0;
            // contains() has to come first: operator[] on a const JSON object must not be given a
            // key that is absent.
            if (!ownName && english.contains(key) && english[key] == value) ++sameAsEnglish;
        }
        // Comparing whole sets catches a key the table lacks as well as one that English does not
        // have.
        EXPECT_EQ(found, keys);
        // Proper names (planets, UFO, Laser) may stay as they are; a copied table would not.
        if (language != Language::English) {
            // The division is in whole numbers: with 104 keys the limit is 20, so at most 19 texts
            // may equal the English. English itself is left out because every text would match.
            EXPECT_LT(sameAsEnglish, static_cast<int>(keys.size()) / 5);
        }
    }
}

TEST(LanguageList, NamesAndTagsFollowTheEnumeration) {
    // Pinning the first and last values makes a language inserted or removed between them show up
    // here.
    EXPECT_EQ(static_cast<int>(Language::Arabic), 0);
    EXPECT_EQ(static_cast<int>(Language::Greek), 21);
    for (int i = 0; i < Orvane::kLanguageCount; ++i) {
        const auto language = static_cast<Language>(i);
        // languageFromName returns an optional, so a name that is not recognised compares unequal
        // and fails too.
        EXPECT_EQ(Orvane::languageFromName(Orvane::languageName(language)), language);
        EXPECT_FALSE(Orvane::languageTag(language).empty());
    }
    EXPECT_EQ(Orvane::languageTag(Language::Chinese), "zh-Hans");
    EXPECT_FALSE(Orvane::languageFromName("english").has_value()) << "stored names match exactly";
    EXPECT_TRUE(Orvane::languageName(static_cast<Language>(22)).empty());
}

TEST_F(LocalisationTest, FirstRunLoadsEnglish) {
    buildMenu();
    EXPECT_EQ(controller->currentLanguage, Language::English);
    EXPECT_FALSE(controller->RightToLeftLanguage);
    EXPECT_EQ(title->text, "Planets");
    EXPECT_EQ(play->text, "Play");
    EXPECT_EQ(controller->GetText("EMPTY"), std::optional<std::string>("Empty"));
}

TEST_F(LocalisationTest, LanguageButtonsRefreshEveryVisibleTextAndHiddenOnesCatchUp) {
    buildMenu();
    // Taken after the menu is built, so only the click can account for a change.
    const unsigned version = wb::UiText::languageVersion();
    hebrew->click();
    EXPECT_EQ(controller->currentLanguage, Language::Hebrew);
    EXPECT_TRUE(controller->RightToLeftLanguage);
    EXPECT_EQ(title->text, text(Language::Hebrew, "MENU_PLANETS"));
    EXPECT_EQ(play->text, text(Language::Hebrew, "PLAY"));
    EXPECT_NE(wb::UiText::languageVersion(), version) << "the shaper picks the Hebrew face";
    EXPECT_TRUE(hidden->text.empty()) << "a hidden text waits";

    german->click();
    EXPECT_FALSE(controller->RightToLeftLanguage);
    EXPECT_EQ(play->text, "Spielen");
    // No frame is run between this and the check, so activation itself must refresh the text. It
    // skips Hebrew, which was chosen and left while the label was hidden.
    hidden->gameObject().setActive(true);
    EXPECT_EQ(hidden->text, "Einstellungen") << "shown again, it shows the current language";
    EXPECT_EQ(fixed->text, "Designer words") << "autoUpdateText off keeps its wording in every language";
}

TEST_F(LocalisationTest, ATextBuiltBeforeItsControllerFillsInWithoutReportingKeys) {
    // The capture starts before the menu is built, because an early lookup would report its key
    // during the build.
    wb::LogCapture log;
    buildMenu(/*textFirst=*/true);
    EXPECT_EQ(early->text, "Achievements");
    for (const wb::LogLine& line : log.lines())
        EXPECT_NE(line.level, wb::LogLevel::Error) << line.text;
}

TEST_F(LocalisationTest, AMissingKeyKeepsThePreviousWordingAndLogsBothLines) {
    useTables({{"English", R"({"PLAY": "Play", "MENU_PLANETS": "Planets"})"},
               {"Thai", R"({"MENU_PLANETS": "ดาวเคราะห์"})"}});
    buildMenu();
    wb::LogCapture log;
    thai->click();
    EXPECT_EQ(controller->currentLanguage, Language::Thai);
    EXPECT_EQ(title->text, "ดาวเคราะห์");
    EXPECT_EQ(play->text, "Play");
    EXPECT_TRUE(log.contains(wb::LogLevel::Error, "LocalisationPLAY"));
    EXPECT_TRUE(log.contains(wb::LogLevel::Error, "Invalid Key: PLAY"));
    // The English table has PLAY, yet the lookup gives nothing: a key missing from the current
    // table is not looked up in English.
    EXPECT_FALSE(controller->GetText("PLAY").has_value());
}

TEST_F(LocalisationTest, AnUnusableTableKeepsTheCurrentLanguage) {
    struct Case {
        const char* what;
        const char* hebrewBody;  // null: no Hebrew table at all
        const char* logged;
    };
    // Each case fails at a different stage: no file, text cut off after the colon, an object whose
    // value is a number, and valid JSON that is an array.
    const Case cases[] = {
        {"missing", nullptr, "Text resource does not exist"},
        {"not JSON", "{\"PLAY\": ", "Localisation table Hebrew is not a JSON object of strings"},
        {"not strings", R"({"PLAY": 3})", "Localisation table Hebrew is not a JSON object of strings"},
        {"not an object", R"(["PLAY"])", "Localisation table Hebrew is not a JSON object of strings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> tables{
            {"English", R"({"PLAY": "Play", "MENU_PLANETS": "Planets"})"}};
        if (c.hebrewBody) tables.emplace_back("Hebrew", c.hebrewBody);
        useTables(tables);
        buildMenu();
        wb::LogCapture log;
        hebrew->click();
        EXPECT_TRUE(log.contains(wb::LogLevel::Error, c.logged));
        EXPECT_EQ(controller->currentLanguage, Language::English);
        EXPECT_TRUE(controller->RightToLeftLanguage) << "the flag follows the request, even a failed one";
        EXPECT_EQ(controller->GetText("PLAY"), std::optional<std::string>("Play"));
        EXPECT_EQ(play->text, "Play");
        // SetUp runs once for the whole test, not once per case, so the old menu is dropped here
        // before the next round builds its own.
        wb::SceneManager::reset();
    }
}

TEST_F(LocalisationTest, TheChoiceIsStoredAtQuitAndReadBackByTheNextController) {
    buildMenu();
    hebrew->click();
    EXPECT_FALSE(wb::Prefs::hasKey("USER_LOCALE")) << "written only when the application quits";
    wb::SceneManager::applicationQuit();
    EXPECT_EQ(wb::Prefs::getString("USER_LOCALE"), "Hebrew");

    // Only the scenes are reset. The in-memory preferences stay, so the second controller finds
    // the stored Hebrew.
    wb::SceneManager::reset();
    buildMenu();
    EXPECT_EQ(controller->currentLanguage, Language::Hebrew);
    EXPECT_TRUE(controller->RightToLeftLanguage);
    EXPECT_EQ(play->text, text(Language::Hebrew, "PLAY"));
}

TEST_F(LocalisationTest, AStoredNameThatIsNoLanguageFallsBackToTheDefault) {
    // Stored before buildMenu, since the controller reads the choice while the menu is being
    // built.
    wb::Prefs::setString("USER_LOCALE", "Klingon");
    wb::LogCapture log;
    buildMenu();
    EXPECT_EQ(controller->currentLanguage, Language::English);
    EXPECT_EQ(play->text, "Play");
    EXPECT_TRUE(
        log.contains(wb::LogLevel::Warning, "Stored language 'Klingon' cannot be loaded; using English"));
}
