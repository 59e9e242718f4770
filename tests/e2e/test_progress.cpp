// Lifetime progress through the real game: antimatter strikes all round the Earth until it dies
// unlock the first planet achievement and award experience, and a second run on the same data folder
// starts with the totals, the unlocked flags and the level it left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/InputScript.h"
#include "tests/support/Run.h"

using wbtest::run;

namespace {

// Follows saved progress across three launches of the game on one data folder: a short one that
// must start from nothing, a long one that destroys the Earth, and a short one that must report
// what the second left. Their order matters, since each launch starts from what the earlier ones
// stored. The fixture keeps the parsed report apart from the console output, because the unlock
// message is looked for in the latter.
std::string exe() {
    return std::string("\"") + WB_EXE + "\"";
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
        // Replaced on each launch, so a test that searches it sees the latest run alone.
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

    nlohmann::json strikes = nlohmann::json::array();
    wbtest::strikesAllRound(strikes, 10);
    const auto played = play("--weapon Antimatter --frames 3600", strikes);
    ASSERT_TRUE(played.is_object()) << log;
    // Fatal, because the checks below count on the planet having died.
    ASSERT_EQ(played["planet.dead"], true) << "planet.mass " << played["planet.mass"];
    EXPECT_NE(log.find("Achievement unlocked: ach_planets_1"), std::string::npos) << log;
    EXPECT_EQ(played["stats.planetsDestroyed"], 1);
    EXPECT_GT(played["stats.weaponsFired"].get<int>(), 100);
    EXPECT_EQ(played["stats.populationDestroyed"], 7900) << "everyone on the Earth";
    // 3600 / 60 is 60 seconds; the bound of 55 leaves some slack.
    EXPECT_GE(played["stats.timePlayed"].get<int>(), 55) << "3600 frames at 60 per second";
    EXPECT_GE(played["progress.experience"].get<int>(), 100);
    EXPECT_GE(played["achievements.unlocked"].get<int>(), 1);
    EXPECT_GE(played["progress.level"].get<int>(), 2) << "the first planet fills the first level";

    const auto again = play("--frames 2");
    ASSERT_TRUE(again.is_object()) << log;
    // These must be equal, not merely close: two idle frames destroy nothing, fire nothing and
    // earn nothing.
    for (const char* key : {"stats.planetsDestroyed", "stats.weaponsFired", "stats.populationDestroyed",
                            "progress.level", "progress.experience", "achievements.unlocked"})
        EXPECT_EQ(again[key], played[key]) << key;
    // Time goes on counting during the third run, so it may exceed the stored total but not fall
    // below it.
    EXPECT_GE(again["stats.timePlayed"], played["stats.timePlayed"]);
    EXPECT_EQ(log.find("Achievement unlocked"), std::string::npos) << "nothing is unlocked a second time";
}
