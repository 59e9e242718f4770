// The first playable planet, driven through the real executable with scripted pointer input: drags
// turn the camera, the wheel and pinches zoom within the band, taps on the planet fire, and taps on
// empty space or on the interface do not.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

std::string exe() {
    // The quotes keep a path with spaces in it one word for the shell.
    return std::string("\"") + WB_EXE + "\"";
}

struct Controls : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-controls"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    // Writes the script to input.json, runs the game on it and returns the parsed report. Both
    // files are overwritten by the next call, so a test keeps the returned json, not the path. A
    // bad exit code is recorded without ending the test, and a report that isn't valid JSON comes
    // back as a discarded value instead of throwing.
    nlohmann::json play(const nlohmann::json& script, const std::string& args, bool window = false) {
        std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << script.dump();
        // The windowed run drops SDL_VIDEODRIVER so that an inherited setting can't keep SDL off
        // the X display; -a lets xvfb-run pick a free server number.
        std::string cmd = window ? "env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1280x800x24' " + exe() +
                                       " --windowed --size 640x360"
                                 : exe() + " --headless --size 640x360";
        // A data folder per run: the weapons-fired figure is the lifetime total.
        const std::string data = dir + "/data" + std::to_string(runs++);
        // The seed is the same for every run, so two runs in one test differ by their script and
        // args, not by the seed.
        auto r = run(cmd + " --data-dir '" + data + "' --scene planet --seed 3 --input '" + in +
                     "' --report '" + out + "' " + args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    // The finger number keeps simultaneous touches apart; single-pointer scripts leave it at 0.
    static nlohmann::json ev(int frame, const char* type, double x, double y, int finger = 0) {
        return {{"frame", frame}, {"type", type}, {"x", x}, {"y", y}, {"finger", finger}};
    }
    std::string dir;
    int runs = 0;
};

// Press and release share one position two frames apart, so there is no movement that could count
// as a drag.
nlohmann::json tapAt(double x, double y) {
    return nlohmann::json::array({{{"frame", 20}, {"type", "down"}, {"x", x}, {"y", y}},
                                  {{"frame", 22}, {"type", "up"}, {"x", x}, {"y", y}}});
}

}  // namespace

TEST_F(Controls, DragTurnsTheCameraAndShortPressesDoNot) {
    nlohmann::json drag = nlohmann::json::array({ev(20, "down", 0.5, 0.5)});
    // Twenty moves of 0.015 carry the pointer from 0.5 to 0.8 by frame 40; the release at frame 45
    // is at that same spot.
    for (int i = 1; i <= 20; ++i)
        drag.push_back(ev(20 + i, "move", 0.5 + 0.015 * i, 0.5));
    drag.push_back(ev(45, "up", 0.8, 0.5));
    // The baseline runs for the same 90 frames, so the length of the run can't explain a
    // difference in yaw.
    auto still = play(nlohmann::json::array(), "--frames 90 --no-render");
    auto turned = play(drag, "--frames 90 --no-render --weapon Asteroid");
    double yaw0 = still["camera.rotation"][1], yaw1 = turned["camera.rotation"][1];
    EXPECT_GT(std::abs(yaw1 - yaw0), 10.0) << "a drag turns the view";
    EXPECT_EQ(turned["stats.weaponsFired"], 0) << "a drag never fires";
    EXPECT_EQ(turned["planet.mass"], turned["planet.fullMass"]);
}

TEST_F(Controls, WheelAndPinchZoomWithinTheBand) {
    nlohmann::json in = nlohmann::json::array(), out = nlohmann::json::array();
    // The wheel amount travels in "x". Frames 10 to 198 give 95 events of 3, and the 260-frame
    // runs leave time after the last one for the camera to settle.
    for (int f = 10; f < 200; f += 2) {
        in.push_back({{"frame", f}, {"type", "wheel"}, {"x", 3.0}});
        out.push_back({{"frame", f}, {"type", "wheel"}, {"x", -3.0}});
    }
    auto start = play(nlohmann::json::array(), "--frames 20 --no-render");
    auto near = play(in, "--frames 260 --no-render");
    auto far = play(out, "--frames 260 --no-render");
    double d0 = start["camera.distance"], dn = near["camera.distance"], df = far["camera.distance"];
    EXPECT_LT(dn, d0);
    EXPECT_GT(df, d0);
    // One unit of slack is allowed beyond each edge.
    EXPECT_GE(dn, 30.0 - 1.0) << "the band's inner edge";
    EXPECT_LE(df, 70.0 + 1.0) << "the band's outer edge";

    // Two fingers spreading zoom in.
    nlohmann::json pinch =
        nlohmann::json::array({ev(20, "down", 0.45, 0.5, 0), ev(20, "down", 0.55, 0.5, 1)});
    // The fingers start 0.1 apart and each moves 0.005 a frame, so by frame 50 they are at 0.30
    // and 0.70, 0.4 apart.
    for (int i = 1; i <= 30; ++i) {
        pinch.push_back(ev(20 + i, "move", 0.45 - 0.005 * i, 0.5, 0));
        pinch.push_back(ev(20 + i, "move", 0.55 + 0.005 * i, 0.5, 1));
    }
    pinch.push_back(ev(60, "up", 0.3, 0.5, 1));
    pinch.push_back(ev(60, "up", 0.3, 0.5, 0));
    // A weapon is selected here, so a count of zero shots means the gesture was not taken for a
    // tap.
    auto pinched = play(pinch, "--frames 120 --no-render --weapon Asteroid");
    EXPECT_LT(pinched["camera.distance"].get<double>(), d0 - 1.0);
    EXPECT_EQ(pinched["stats.weaponsFired"], 0) << "a pinch fires nothing";
}

TEST_F(Controls, TapOnThePlanetFiresAndTapsElsewhereDoNot) {
    auto hit = play(tapAt(0.5, 0.5), "--frames 300 --no-render --planet Earth --weapon Asteroid");
    EXPECT_EQ(hit["stats.weaponsFired"], 1);
    EXPECT_LT(hit["planet.mass"].get<double>(), hit["planet.fullMass"].get<double>())
        << "the shot carved the planet";
    // People only move from one count to the other, so the sum stays at the starting total however
    // many the shot kills.
    EXPECT_EQ(hit["planet.population"].get<int>() + hit["planet.killed"].get<int>(), 7900);

    auto space = play(tapAt(0.03, 0.5), "--frames 120 --no-render --weapon Asteroid");
    EXPECT_EQ(space["stats.weaponsFired"], 0) << "empty space";
    // The status line's population counter sits at the top centre: a press that starts there belongs
    // to the interface.
    auto hud = play(tapAt(0.32, 0.045), "--frames 120 --no-render --weapon Asteroid");
    EXPECT_EQ(hud["stats.weaponsFired"], 0) << "a press on a widget";
    // The same tap as the first run, but without --weapon.
    auto none = play(tapAt(0.5, 0.5), "--frames 120 --no-render");
    EXPECT_EQ(none["stats.weaponsFired"], 0) << "no weapon selected";
}

TEST_F(Controls, TheSameTapFiresInARealWindow) {
    // Checked first because without xvfb-run the command in play would fail, and the test with it.
    if (run("command -v xvfb-run").exitCode != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    // No --no-render here: this run draws its frames as well.
    auto hit = play(tapAt(0.5, 0.5), "--frames 240 --planet Earth --weapon Asteroid", true);
    EXPECT_EQ(hit["stats.weaponsFired"], 1);
    EXPECT_LT(hit["planet.mass"].get<double>(), hit["planet.fullMass"].get<double>());
}
