// The planet creator played through the real executable on the custom planet: the panel's raise tool
// and strokes under the finger build mountains, the population tool paints a city, the living count
// rises by exactly what was painted, and once the brush is put away the laser kills those people.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/InputScript.h"
#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct CreatorRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-creator"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const nlohmann::json& script, int frames, const std::string& extra = "") {
        const std::string key = script.dump() + std::to_string(frames) + extra;
        if (auto it = seen.find(key); it != seen.end()) return it->second;
        std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << script.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --data-dir '" + dir +
                     "/data' --scene planet --planet 'Custom Planet' --weapon Laser --seed 3 --step 0.05" +
                     " --input '" + in + "' --report '" + out + "' --frames " + std::to_string(frames) + " " +
                     extra);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return seen[key] = nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    // A tap on a button, its rectangle read from a run that stops just before it.
    void tap(nlohmann::json& script, int frame, const std::string& name) {
        nlohmann::json before = play(script, frame, "--no-render");
        ASSERT_TRUE(before["ui.buttons"].contains(name)) << name << ": " << before["ui.buttons"];
        wbtest::tapCentre(script, frame, before["ui.buttons"][name]);
    }
    std::string dir;
    std::map<std::string, nlohmann::json> seen;
};

}  // namespace

TEST_F(CreatorRun, StrokesRaiseMountainsPaintACityAndTheLaserKillsItsPeople) {
    nlohmann::json script = nlohmann::json::array();
    // The brushes sit in the brush panel under the create bar.
    tap(script, 4, "create.brush");
    tap(script, 12, "create.raise");
    // A ridge across the upper left of the face, twice over.
    wbtest::stroke(script, 16, 30, 0.40, 0.38, 0.52, 0.34);
    wbtest::stroke(script, 50, 30, 0.52, 0.36, 0.40, 0.40);
    tap(script, 90, "create.population");
    auto before = play(script, 94, "--no-render");
    ASSERT_EQ(before["planet.type"], "Custom");
    EXPECT_EQ(before["creator.brush"], 2);
    EXPECT_EQ(before["creator.painted"], 0);
    // The city on the ridge's flank.
    wbtest::stroke(script, 96, 40, 0.44, 0.44, 0.50, 0.42);
    auto painted = play(script, 150, "--no-render");
    const int added = painted["creator.painted"].get<int>();
    EXPECT_GT(added, 0) << "the stroke painted people onto the raised land";
    EXPECT_EQ(painted["planet.population"].get<int>(), before["planet.population"].get<int>() + added);
    EXPECT_EQ(painted["planet.killed"], before["planet.killed"]) << "painted people are not killed ones";

    // The screenshot of the creator at work: the ridge and the city under the density view.
    const std::string shot = dir + "/creator.png";
    auto withShot = play(script, 150, "--size 1280x720 --screenshot '" + shot + "'");
    EXPECT_EQ(withShot["planet.population"], painted["planet.population"]);
    EXPECT_GT(wbtest::readFile(shot).size(), 1000u);

    // The population tool pressed again puts the brush away; the laser held on the city kills people.
    tap(script, 160, "create.population");
    auto idle = play(script, 166, "--no-render");
    EXPECT_EQ(idle["creator.brush"], 0);
    EXPECT_EQ(idle["creator.painted"], added) << "no brush, nothing painted";
    script.push_back({{"frame", 170}, {"type", "down"}, {"x", 0.47}, {"y", 0.43}});
    auto shot2 = play(script, 260, "--no-render");
    EXPECT_GT(shot2["planet.killed"].get<int>(), 0);
    EXPECT_LT(shot2["planet.population"].get<int>(), painted["planet.population"].get<int>());
}
