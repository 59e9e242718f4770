// The main menu through the real executable: the game starts there; a tap on Play (at the rectangle
// the ui.buttons report gives, through the ordinary pointer path) leads into the planet scene, where
// destroying the Earth brings the achievement notification up; the HUD's Main Menu entry leads back,
// and the statistics window then shows the new totals. The language choice mirrors the menu for a
// right-to-left language and is kept for the next run.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/InputScript.h"
#include "tests/support/Run.h"

using wbtest::run;

namespace {

std::string exe() {
    return std::string("\"") + WB_EXE + "\"";
}

// Within a test's folder, data holds what the kept runs save, and scratch is a copy that the other
// runs may change without affecting later ones.
struct MenuRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-menu"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    // One run from a fresh copy of the data folder (data is kept only when keep is set).
    nlohmann::json play(const nlohmann::json& script, const std::string& args, bool keep = false) {
        const std::string data = dir + (keep ? "/data" : "/scratch");
        // The old scratch folder goes first, because cp -r into an existing folder would put the
        // copy inside it. mkdir -p makes sure there is a source to copy even before the first kept
        // run.
        if (!keep)
            run("rm -rf '" + data + "' && mkdir -p '" + dir + "/data' && cp -r '" + dir + "/data' '" + data +
                "'");
        const std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << script.dump();
        auto r = run(exe() + " --headless --no-render --data-dir '" + data + "' --seed 3 --input '" + in +
                     "' --report '" + out + "' " + args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        log = r.output;
        // Text that is not JSON gives a discarded value rather than an exception, so is_object()
        // tells a test whether it has a report to read.
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    static void tap(nlohmann::json& script, int frame, const nlohmann::json& report,
                    const std::string& name) {
        // A failure here ends only this helper; the test goes on with a script that lacks the tap.
        ASSERT_TRUE(report["ui.buttons"].contains(name))
            << name << " is not on screen: " << report["ui.buttons"];
        wbtest::tapCentre(script, frame, report["ui.buttons"][name]);
    }
    std::string dir, log;
};

}  // namespace

TEST_F(MenuRun, TheGameStartsAtTheMenuAndPlayLeadsToAPlanetWhoseDeathShowsInTheWindows) {
    const auto menu = play(nlohmann::json::array(), "--frames 20");
    ASSERT_TRUE(menu.is_object()) << log;
    EXPECT_EQ(menu["scene.name"], "MainMenu") << "no --scene: the player starts at the menu";
    EXPECT_EQ(menu["menu.panel"]["active"], true);
    for (const char* b : {"mainmenu.play", "mainmenu.solar", "mainmenu.achievements", "mainmenu.statistics",
                          "mainmenu.language", "mainmenu.sound", "mainmenu.graphics", "mainmenu.links"})
        EXPECT_TRUE(menu["ui.buttons"].contains(b)) << b;

    // The HUD's rectangles, from the planet scene started directly.
    const auto hud = play(nlohmann::json::array(), "--scene planet --frames 20");
    // This short script only opens the HUD's menu to learn where its entries are. The long script
    // below starts from the main menu instead.
    nlohmann::json open = nlohmann::json::array();
    tap(open, 20, hud, "menu");
    const auto hudMenu = play(open, "--scene planet --frames 60");
    ASSERT_TRUE(hudMenu["ui.buttons"].contains("menu.main")) << "the menu scene is registered";
    ASSERT_TRUE(hudMenu["ui.buttons"].contains("menu.statistics"));

    nlohmann::json script = nlohmann::json::array();
    tap(script, 20, menu, "mainmenu.play");
    const auto entered = play(script, "--frames 160 --weapon Antimatter");
    EXPECT_EQ(entered["scene.name"], "planet");
    EXPECT_EQ(entered["menu.panel"]["active"], false) << "the menu panel hides outside the menu";
    EXPECT_FALSE(entered["ui.buttons"].contains("mainmenu.play"));
    EXPECT_TRUE(entered["ui.buttons"].contains("menu.beams"));

    wbtest::strikesAllRound(script, 200);
    // The end is read from the last event, so the taps that follow stay behind the strikes even if
    // their number or spacing changes.
    const int end = script.back()["frame"].get<int>() + 20;
    // The rectangles come from the short runs above, which saves a look-up run for each tap. This
    // relies on a screen having the same layout whichever way it was reached.
    tap(script, end, hud, "menu");
    tap(script, end + 40, hudMenu, "menu.main");
    tap(script, end + 200, menu, "mainmenu.statistics");
    // This is the first kept run of the test. The earlier ones wrote only to scratch, so the
    // totals checked below start from an empty data folder.
    const auto back = play(script, "--weapon Antimatter --frames " + std::to_string(end + 260), true);
    ASSERT_TRUE(back.is_object()) << log;
    EXPECT_EQ(back["scene.name"], "MainMenu") << "the HUD's Main Menu entry leads back";
    EXPECT_EQ(back["menu.panel"]["active"], true);
    const auto& note = back["progress.notification"];
    ASSERT_TRUE(note.is_object());
    // The notification is idle again by the end of the run, so its history is searched, where
    // other achievements may stand beside this one.
    bool planetShown = false;
    for (const auto& uid : note["history"])
        planetShown = planetShown || uid == "ach_planets_1";
    EXPECT_TRUE(planetShown) << "the notification came up for the destroyed planet: " << note;
    EXPECT_EQ(note["state"], "IDLE") << "and went away again";
    EXPECT_EQ(back["progress.windows"]["statistics"], true);
    // The window's figures are reported as formatted text, so they are compared with strings.
    EXPECT_EQ(back["progress.statistics"]["planetsDestroyed"], "1");
    EXPECT_EQ(back["progress.statistics"]["populationKilled"], "7 b 900 m") << "everyone on the Earth";
    EXPECT_NE(back["progress.statistics"]["weaponsFired"], "0");
    EXPECT_GE(back["progress.level"].get<int>(), 2);
}

TEST_F(MenuRun, ARightToLeftLanguageMirrorsTheMenuAndIsKept) {
    const auto menu = play(nlohmann::json::array(), "--frames 20", true);
    nlohmann::json script = nlohmann::json::array();
    tap(script, 20, menu, "mainmenu.language");
    // Not kept: this run only finds the rectangles of the language list, and data stays as the
    // first run left it.
    const auto languages = play(script, "--frames 70");
    for (const char* l : {"language.Arabic", "language.Hebrew", "language.English", "language.Greek"})
        EXPECT_TRUE(languages["ui.buttons"].contains(l)) << l;
    EXPECT_FALSE(languages["ui.buttons"].contains("mainmenu.play")) << "the veil keeps the menu out of reach";
    tap(script, 70, languages, "language.Hebrew");
    // Kept, and it replays both taps from the start, so the choice of Hebrew is made in the data
    // folder that the last run reads.
    const auto hebrew = play(script, "--frames 130", true);
    EXPECT_EQ(hebrew["menu.language"]["language"], "Hebrew");
    EXPECT_EQ(hebrew["menu.language"]["rightToLeft"], true);
    const auto& playRect = hebrew["ui.buttons"]["mainmenu.play"];
    ASSERT_TRUE(playRect.is_array());
    // The right edge of Play must lie left of the middle here, while in the first run its left
    // edge lies right of it, so the button has changed sides completely.
    EXPECT_LT(playRect[0].get<double>() + playRect[2].get<double>(), 0.5) << "the column moves to the left";
    EXPECT_GT(menu["ui.buttons"]["mainmenu.play"][0].get<double>(), 0.5);

    // The script is empty and no argument names a language, so Hebrew can only come from the data
    // folder.
    const auto again = play(nlohmann::json::array(), "--frames 5", true);
    EXPECT_EQ(again["menu.language"]["language"], "Hebrew") << "the next run starts in the chosen language";
}
