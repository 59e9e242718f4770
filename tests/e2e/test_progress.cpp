// Lifetime progress through the real game: antimatter strikes all round the Earth until it dies
// unlock the first planet achievement and award experience, and a second run on the same data folder
// starts with the totals, the unlocked flags and the level it left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

std::string exe() {
    return std::string("\"") + WB_EXE + "\"";
}

// Taps over the planet's face, then a drag along the bottom edge turns a fresh face to the camera.
nlohmann::json strikesAllRound() {
    nlohmann::json ev = nlohmann::json::array();
    int f = 10;
    for (int round = 0; round < 6; ++round) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                if (dx * dx + dy * dy > 10) continue;
                const double x = 0.5 + dx * 0.045, y = 0.5 + dy * 0.08;
                ev.push_back({{"frame", f}, {"type", "down"}, {"x", x}, {"y", y}});
                ev.push_back({{"frame", f + 2}, {"type", "up"}, {"x", x}, {"y", y}});
                f += 16;
            }
        ev.push_back({{"frame", f}, {"type", "down"}, {"x", 0.2}, {"y", 0.9}});
        for (int i = 1; i <= 20; ++i)
            ev.push_back({{"frame", f + i}, {"type", "move"}, {"x", 0.2 + 0.02 * i}, {"y", 0.9}});
        ev.push_back({{"frame", f + 22}, {"type", "up"}, {"x", 0.6}, {"y", 0.9}});
        f += 30;
    }
    return ev;
}

struct ProgressRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-progress"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }
    nlohmann::json play(const std::string& args, const nlohmann::json& input = nlohmann::json::array()) {
        const std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << input.dump();
        auto r =
            run(exe() + " --headless --no-render --data-dir '" + dir +
                "/data' --scene planet --planet Earth --input '" + in + "' --report '" + out + "' " + args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        log = r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir, log;
};

}  // namespace

TEST_F(ProgressRun, DestroyingAPlanetUnlocksItsAchievementAndTheNextRunRemembers) {
    const auto fresh = play("--frames 2");
    ASSERT_TRUE(fresh.is_object()) << log;
    EXPECT_EQ(fresh["progress.level"], 1);
    EXPECT_EQ(fresh["progress.experience"], 0);
    EXPECT_EQ(fresh["achievements.unlocked"], 0);
    EXPECT_EQ(fresh["stats.planetsDestroyed"], 0);

    const auto played = play("--weapon Antimatter --frames 3600", strikesAllRound());
    ASSERT_TRUE(played.is_object()) << log;
    ASSERT_EQ(played["planet.dead"], true) << "planet.mass " << played["planet.mass"];
    EXPECT_NE(log.find("Achievement unlocked: ach_planets_1"), std::string::npos) << log;
    EXPECT_EQ(played["stats.planetsDestroyed"], 1);
    EXPECT_GT(played["stats.weaponsFired"].get<int>(), 100);
    EXPECT_EQ(played["stats.populationDestroyed"], 7900) << "everyone on the Earth";
    EXPECT_GE(played["stats.timePlayed"].get<int>(), 55) << "3600 frames at 60 per second";
    EXPECT_GE(played["progress.experience"].get<int>(), 100);
    EXPECT_GE(played["achievements.unlocked"].get<int>(), 1);
    EXPECT_GE(played["progress.level"].get<int>(), 2) << "the first planet fills the first level";

    const auto again = play("--frames 2");
    ASSERT_TRUE(again.is_object()) << log;
    for (const char* key : {"stats.planetsDestroyed", "stats.weaponsFired", "stats.populationDestroyed",
                            "progress.level", "progress.experience", "achievements.unlocked"})
        EXPECT_EQ(again[key], played[key]) << key;
    EXPECT_GE(again["stats.timePlayed"], played["stats.timePlayed"]);
    EXPECT_EQ(log.find("Achievement unlocked"), std::string::npos) << "nothing is unlocked a second time";
}
