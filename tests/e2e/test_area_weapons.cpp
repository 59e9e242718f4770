// The area weapons through the real game: a black hole taken up from the HUD's area menu and tapped
// onto the Earth eats a bowl far bigger than a whole missile salvo's craters, swallows the debris it
// throws up, and has collapsed and gone a few seconds after its five seconds of eating; a drill tapped
// onto the Earth bores a tunnel deep into it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct AreaWeapons : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-area"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    // weapon may be empty: the HUD picks it.
    nlohmann::json play(const nlohmann::json& script, const std::string& weapon, int frames) {
        const std::string in = dir + "/input.json", out = dir + "/report.json",
                          data = dir + "/data" + std::to_string(runs++);
        std::ofstream(in) << script.dump();
        auto r =
            run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" + data +
                "' --scene planet --planet Earth" + (weapon.empty() ? "" : " --weapon " + weapon) +
                " --seed 3 --input '" + in + "' --report '" + out + "' --frames " + std::to_string(frames));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
    int runs = 0;
};

void tap(nlohmann::json& e, int frame, double x, double y) {
    e.push_back({{"frame", frame}, {"type", "down"}, {"x", x}, {"y", y}});
    e.push_back({{"frame", frame + 1}, {"type", "up"}, {"x", x}, {"y", y}});
}

// Taps the middle of a button's rectangle as the report gives it.
void tapButton(nlohmann::json& e, int frame, const nlohmann::json& rect) {
    ASSERT_TRUE(rect.is_array() && rect.size() == 4) << rect.dump();
    tap(e, frame, rect[0].get<double>() + rect[2].get<double>() / 2,
        rect[1].get<double>() + rect[3].get<double>() / 2);
}

}  // namespace

TEST_F(AreaWeapons, ABlackHoleFromTheHudEatsABowlSwallowsItsDebrisAndCollapses) {
    // Open the area menu, then find the black hole's button in it.
    auto first = play(nlohmann::json::array(), "", 20);
    nlohmann::json script = nlohmann::json::array();
    tapButton(script, 20, first["ui.buttons"]["menu.area"]);
    auto opened = play(script, "", 60);
    ASSERT_TRUE(opened["ui.buttons"].contains("weapon.BlackHole")) << opened["ui.buttons"].dump();
    tapButton(script, 60, opened["ui.buttons"]["weapon.BlackHole"]);
    tap(script, 90, 0.5, 0.5);

    // Six seconds on it is at full size and still eating.
    auto eating = play(script, "", 450);
    EXPECT_EQ(eating["weapon.selected"], "BlackHole");
    EXPECT_EQ(eating["blackHole.alive"], 1);
    EXPECT_GT(eating["blackHole.radius"].get<double>(), 5.0) << "the bite radius widens as it eats";

    auto after = play(script, "", 980);
    EXPECT_EQ(after["blackHole.alive"], 0) << "collapsed and gone";
    EXPECT_EQ(after["stats.weaponsFired"], 1);
    const double eaten = after["planet.fullMass"].get<double>() - after["planet.mass"].get<double>();
    EXPECT_GT(after["blackHole.eaten"].get<double>(), 0.9 * eaten)
        << "nearly all the rock lost went down the hole (debris falling back carved the rest)";
    EXPECT_GT(after["blackHole.swallowed"].get<int>(), 5) << "the debris it threw up fell in";
    EXPECT_GT(after["planet.killed"].get<double>(), 0.0);

    // A whole missile salvo (eight missiles) for comparison.
    nlohmann::json salvo = nlohmann::json::array();
    tap(salvo, 10, 0.5, 0.5);
    auto missiles = play(salvo, "MissileSalvo", 400);
    const double salvoCraters =
        missiles["planet.fullMass"].get<double>() - missiles["planet.mass"].get<double>();
    ASSERT_GT(salvoCraters, 0.0);
    EXPECT_GT(eaten, 3.0 * salvoCraters) << "a black hole eats far more than eight missiles' craters";
}

TEST_F(AreaWeapons, ADrillBoresATunnelDeepIntoTheEarth) {
    nlohmann::json script = nlohmann::json::array();
    tap(script, 10, 0.5, 0.5);
    auto r = play(script, "Drill", 900);
    EXPECT_EQ(r["drill.alive"], 1) << "still grinding";
    EXPECT_GT(r["drill.bites"].get<int>(), 10) << "it bites again and again as it grinds in";
    EXPECT_GT(r["drill.depth"].get<double>(), 8.0) << "half way to the core within fifteen seconds";
    EXPECT_LT(r["planet.mass"].get<double>(), r["planet.fullMass"].get<double>() - 100.0);
}
