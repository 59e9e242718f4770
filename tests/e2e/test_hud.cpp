// The planet HUD played through the real executable: scripted taps at the rectangles the ui.buttons
// report gives open a weapon menu, pick a weapon and a planet, change the speed, hide the HUD and enter
// shoot mode, and none of those taps fires a weapon. On every screen shape the buttons are on screen,
// at least 96 units across and apart from each other, in every state of the HUD.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

// The quotes keep a path with spaces in it as one word on the command line.
std::string exe() {
    return std::string("\"") + WB_EXE + "\"";
}

// A press to make on a named button. The name is a key of ui.buttons, and the frame is also the
// length of the run that tapThrough makes to look the button up.
struct Tap {
    int frame;
    std::string button;
};

// gtest builds a new fixture for each test, so the data folder and the reports in seen last for
// one test and are not shared between tests.
struct Hud : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-hud"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    // The caller must put --frames in args, since the command here sets no length. A dumped script
    // ends with its own closing bracket, so script and args joined into one key cannot be mistaken
    // for another pair.
    nlohmann::json play(const nlohmann::json& script, const std::string& args) {
        // The same script and arguments give the same report, so a run is made once.
        const std::string key = script.dump() + args;
        if (auto it = seen.find(key); it != seen.end()) return it->second;
        std::string in = dir + "/input.json", out = dir + "/report.json";
        // The temporary stream closes at the end of this statement, so the whole script is written
        // out before the game starts.
        std::ofstream(in) << script.dump();
        auto r = run(exe() + " --headless --no-render --data-dir '" + dir +
                     "/data' --scene planet --seed 3 --input '" + in + "' --report '" + out + "' " + args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // With exceptions turned off, text that is not JSON parses to a discarded value instead of
        // throwing. The result is stored either way, and the caller gets a copy.
        return seen[key] = nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    // A tap at the centre of a button the report gave.
    static void tap(nlohmann::json& script, int frame, const nlohmann::json& report,
                    const std::string& name) {
        // A failed ASSERT returns from this helper only: the script stays without the tap and the
        // calling test goes on. The check must come before the lookup below, because a const json
        // object may not be indexed with a key it lacks.
        ASSERT_TRUE(report["ui.buttons"].contains(name))
            << name << " is not on screen: " << report["ui.buttons"];
        const auto& r = report["ui.buttons"][name];
        // The rectangle is [x, y, w, h] in fractions of the screen, so [0.1, 0.8, 0.06, 0.1] is
        // tapped at (0.13, 0.85).
        const double x = r[0].get<double>() + r[2].get<double>() / 2,
                     y = r[1].get<double>() + r[3].get<double>() / 2;
        script.push_back({{"frame", frame}, {"type", "down"}, {"x", x}, {"y", y}});
        // The release comes two frames after the press, so leave more than that before the next
        // tap.
        script.push_back({{"frame", frame + 2}, {"type", "up"}, {"x", x}, {"y", y}});
    }
    // Plays the taps one after another; each one's rectangle is read from a run that stops just before it.
    nlohmann::json tapThrough(const std::vector<Tap>& taps, int frames, const std::string& args) {
        // With taps at 20 and 60 this makes a 20-frame run without input, a 60-frame run with the
        // first tap, then the final run with both. Taps must be in frame order, with enough frames
        // between them for the next button to appear.
        nlohmann::json script = nlohmann::json::array();
        for (const Tap& t : taps) {
            nlohmann::json before = play(script, "--frames " + std::to_string(t.frame) + " " + args);
            tap(script, t.frame, before, t.button);
        }
        return play(script, "--frames " + std::to_string(frames) + " " + args);
    }
    std::string dir;
    std::map<std::string, nlohmann::json> seen;
};

}  // namespace

TEST_F(Hud, TapsOnTheReportedButtonsDriveTheGameAndNeverFire) {
    const std::string args = "--planet Earth --weapon Laser";
    // This is also the look-up run for a first tap at frame 20: the script is empty and the
    // arguments are the same, so the tapThrough calls below take it from seen.
    auto start = play(nlohmann::json::array(), "--frames 20 " + args);
    EXPECT_EQ(start["hud.layout"], "Default");
    EXPECT_EQ(start["hud.menu"], "none");
    EXPECT_FALSE(start["ui.buttons"].contains("weapon.Asteroid")) << "weapons show once their menu opens";

    auto menu = tapThrough({{20, "menu.missiles"}}, 60, args);
    EXPECT_EQ(menu["hud.menu"], "missiles");
    EXPECT_TRUE(menu["ui.buttons"].contains("weapon.Asteroid"));

    // Each button is looked up in the state the earlier taps left, so weapon.Asteroid needs the
    // missiles menu opened first. The look-up at frame 60 is the menu run above, reused.
    auto chosen = tapThrough({{20, "menu.missiles"},
                              {60, "weapon.Asteroid"},
                              {90, "planets"},
                              {130, "planet.Cinder"},
                              {170, "speed.0.25"}},
                             200, args);
    EXPECT_EQ(chosen["weapon.selected"], "Asteroid");
    EXPECT_EQ(chosen["planet.name"], "Cinder");
    EXPECT_EQ(chosen["hud.panel"], "none") << "choosing a planet closes the panel";
    EXPECT_FLOAT_EQ(chosen["time.scale"].get<float>(), 0.25f);
    EXPECT_EQ(chosen["stats.weaponsFired"], 0) << "taps on the HUD never fire, with a tap weapon in hand";
    // A second sign that nothing fired, but it speaks only for Cinder, the planet in place at the
    // end, and not for the Earth before it.
    EXPECT_EQ(chosen["planet.mass"], chosen["planet.fullMass"]);

    auto hidden = tapThrough({{20, "layout.hide"}}, 80, args);
    EXPECT_EQ(hidden["hud.layout"], "Hide");
    EXPECT_FALSE(hidden["ui.buttons"].contains("menu.missiles")) << "the hidden HUD takes no taps";
    EXPECT_TRUE(hidden["ui.buttons"].contains("layout.hide")) << "but the way back";

    auto shoot = tapThrough({{20, "layout.shoot"}}, 80, args);
    EXPECT_EQ(shoot["hud.layout"], "Crosshair");
    EXPECT_EQ(shoot["game.type"], 3);
    EXPECT_TRUE(shoot["ui.buttons"].contains("shoot.fire"));
    EXPECT_FALSE(shoot["ui.buttons"].contains("layout.hide"));
}

TEST_F(Hud, KeysAndButtonsKeepTheHighlightsInStep) {
    // For a key event x carries the scancode and y the state, 1 for down and 0 for up, where a
    // pointer event carries a position.
    auto key = [](nlohmann::json& script, int frame, int scancode) {
        script.push_back({{"frame", frame}, {"type", "key"}, {"x", scancode}, {"y", 1}});
        script.push_back({{"frame", frame + 1}, {"type", "key"}, {"x", scancode}, {"y", 0}});
    };
    nlohmann::json script = nlohmann::json::array();
    key(script, 20, 31);  // 2: the second weapon
    key(script, 30, 48);  // ]: the next planet
    auto keyed = play(script, "--frames 60 --planet Earth");
    EXPECT_EQ(keyed["weapon.selected"], "FreezeRay");
    EXPECT_EQ(keyed["hud.highlights"]["weapon"], "weapon.FreezeRay");
    EXPECT_EQ(keyed["planet.name"], "Cinder");
    EXPECT_EQ(keyed["hud.highlights"]["planet"], "planet.Cinder");
    EXPECT_TRUE(keyed["hud.highlights"]["speed"].is_null()) << "normal speed";

    // A slow-motion press lights its button; opening a panel returns to normal speed and the light goes.
    auto slow = tapThrough({{20, "speed.0.25"}}, 40, "--planet Earth");
    EXPECT_EQ(slow["hud.highlights"]["speed"], "speed.0.25");
    // The look-up run for the second tap is the slow run above, so the speed is known to be 0.25
    // when the panel opens.
    auto panel = tapThrough({{20, "speed.0.25"}, {40, "planets"}}, 60, "--planet Earth");
    EXPECT_FLOAT_EQ(panel["time.scale"].get<float>(), 1.0f);
    EXPECT_TRUE(panel["hud.highlights"]["speed"].is_null());
}

TEST_F(Hud, EscapeOpensTheMenuAndTheScrimClosesIt) {
    nlohmann::json script = nlohmann::json::array({{{"frame", 20}, {"type", "key"}, {"x", 41}, {"y", 1}},
                                                   {{"frame", 21}, {"type", "key"}, {"x", 41}, {"y", 0}}});
    auto open = play(script, "--frames 40");
    EXPECT_EQ(open["hud.panel"], "menu");
    EXPECT_TRUE(open["ui.buttons"].contains("menu.close"));
    // A tap beside the panel lands on the veil under it: the panel closes and nothing is fired.
    script.push_back({{"frame", 50}, {"type", "down"}, {"x", 0.5}, {"y", 0.03}});
    script.push_back({{"frame", 52}, {"type", "up"}, {"x", 0.5}, {"y", 0.03}});
    // The Escape events stay in the script, so the menu is open again when the tap comes at frame
    // 50. Asteroid fires on a tap, so a shot would show in the count.
    auto closed = play(script, "--frames 70 --weapon Asteroid");
    EXPECT_EQ(closed["hud.panel"], "none");
    EXPECT_EQ(closed["stats.weaponsFired"], 0);
}

TEST_F(Hud, TheMenuLeadsToTheSolarSystemAndEscapeBackToAFreePlanet) {
    const std::string args = "--planet Earth --weapon Laser";
    auto menu = tapThrough({{20, "menu"}}, 60, args);
    if (!menu["ui.buttons"].contains("menu.solar")) GTEST_SKIP() << "this build has no solar scene";
    nlohmann::json script = nlohmann::json::array();
    // The script is built by hand because tapThrough returns only the report, and this test goes
    // on adding events to it.
    tap(script, 20, play(nlohmann::json::array(), "--frames 20 " + args), "menu");
    // The menu report comes from a run of 60 frames, so its rectangles are the ones on screen for
    // a tap at frame 60.
    tap(script, 60, menu, "menu.solar");
    auto solar = play(script, "--frames 240 " + args);
    EXPECT_TRUE(solar["solar.bodies"].is_number()) << "the solar system is on screen";
    EXPECT_TRUE(solar["ui.buttons"].empty()) << "the planet HUD went with its scene";
    script.push_back({{"frame", 260}, {"type", "key"}, {"x", 41}, {"y", 1}});
    script.push_back({{"frame", 261}, {"type", "key"}, {"x", 41}, {"y", 0}});
    // Every run starts again from frame 0, so the trip out is replayed before the Escape. The
    // frames after it leave time for the scene to change back.
    auto back = play(script, "--frames 420 " + args);
    EXPECT_EQ(back["planet.name"], "Earth");
    EXPECT_EQ(back["hud.panel"], "none") << "the menu closed on the way out, so the planet can be fired at";
    EXPECT_TRUE(back["ui.buttons"].contains("menu.missiles"));
}

TEST_F(Hud, EveryScreenShapeKeepsTheButtonsOnScreenLargeAndApart) {
    for (const char* size : {"1280x720", "2400x1080", "1080x2400", "1600x1200"}) {
        const std::string args = std::string("--size ") + size + " --planet Earth --weapon Laser";
        // Each state is given by the taps that lead to it; the empty list is the HUD as it starts.
        const std::vector<std::vector<Tap>> states = {
            {}, {{20, "menu.missiles"}, {60, "customise"}}, {{20, "planets"}}, {{20, "menu"}}};
        for (const auto& taps : states) {
            const std::string opened = taps.empty() ? "nothing open" : taps.back().button;
            // The 20-frame run also serves the other states of this size as the look-up for their
            // first tap.
            auto report = taps.empty() ? play(nlohmann::json::array(), "--frames 20 " + args)
                                       : tapThrough(taps, 100, args);
            const auto& buttons = report["ui.buttons"];
            // With no buttons the loops below would check nothing and pass.
            ASSERT_FALSE(buttons.empty()) << size << " " << opened;
            // stoi stops at the first character that is not a digit, so "2400x1080" gives 2400;
            // the height is read from the text after the x.
            const int w = std::stoi(size),
                      h = std::stoi(std::string(size).substr(std::string(size).find('x') + 1));
            const double scale = report["hud.scale"].get<double>();
            for (auto& [name, r] : buttons.items()) {
                const double x = r[0], y = r[1], bw = r[2], bh = r[3];
                EXPECT_GE(x, 0.0) << size << " " << name;
                EXPECT_GE(y, 0.0) << size << " " << name;
                EXPECT_LE(x + bw, 1.0 + 1e-6) << size << " " << name;
                EXPECT_LE(y + bh, 1.0 + 1e-6) << size << " " << name;
                // A fraction times the screen's pixels, divided by the HUD scale, gives units: 0.1
                // of 1280 at scale 1.25 is 102.4. The limit sits half a unit below 96, which
                // leaves room for rounding.
                EXPECT_GE(bw * w / scale, 95.5) << size << " " << name << ": narrower than a fingertip";
                EXPECT_GE(bh * h / scale, 95.5) << size << " " << name << ": shorter than a fingertip";
                for (auto& [other, o] : buttons.items()) {
                    // Comparing the names tests each pair once and no button against itself.
                    if (other <= name) continue;
                    // Two rectangles are apart when one ends before the other starts on either
                    // axis. Touching edges pass: 0.10 + 0.05 against a neighbour at 0.15 is apart,
                    // with 1e-6 to spare for rounding.
                    const bool apart = x + bw <= o[0].get<double>() + 1e-6 ||
                                       o[0].get<double>() + o[2].get<double>() <= x + 1e-6 ||
                                       y + bh <= o[1].get<double>() + 1e-6 ||
                                       o[1].get<double>() + o[3].get<double>() <= y + 1e-6;
                    EXPECT_TRUE(apart) << size << " with " << opened << ": " << name << " overlaps " << other;
                }
            }
        }
    }
}
