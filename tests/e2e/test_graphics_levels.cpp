// The graphics levels as the player steps them with G, judged on the frames the real game draws: each
// step to a level with another render scale or profile draws differently, and levels 0 and 1, which
// share the low profile at half scale, draw alike.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

constexpr int kKeyG = 10;  // the G key's scancode

struct GraphicsLevels : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-graphics"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    // The last frame (PNG bytes) after pressing G `steps` times from a first start (level 2), and the
    // level the game reports.
    std::pair<std::string, int> frameAfter(int steps) {
        nlohmann::json keys = nlohmann::json::array();
        for (int i = 0; i < steps; ++i) {
            keys.push_back({{"frame", 3 + 3 * i}, {"type", "key"}, {"x", kKeyG}, {"y", 1}});
            keys.push_back({{"frame", 4 + 3 * i}, {"type", "key"}, {"x", kKeyG}, {"y", 0}});
        }
        const std::string tag = std::to_string(steps);
        const std::string in = dir + "/keys" + tag + ".json", png = dir + "/frame" + tag + ".png",
                          out = dir + "/report" + tag + ".json";
        std::ofstream(in) << keys.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --size 480x270 --data-dir '" + dir +
                     "/data" + tag + "' --scene planet --planet Earth --frames 20 --input '" + in +
                     "' --screenshot '" + png + "' --report '" + out + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        auto report = nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
        const int level = report.is_object() && report["graphics.level"].is_number()
                              ? report["graphics.level"].get<int>()
                              : -1;
        return {wbtest::readFile(png), level};
    }
    std::string dir;
};

}  // namespace

TEST_F(GraphicsLevels, EachLevelDrawsAsItsRenderSettingsSay) {
    auto [two, level2] = frameAfter(0);
    auto [three, level3] = frameAfter(1);
    auto [zero, level0] = frameAfter(2);
    auto [one, level1] = frameAfter(3);
    ASSERT_EQ(level2, 2);
    ASSERT_EQ(level3, 3);
    ASSERT_EQ(level0, 0);
    ASSERT_EQ(level1, 1);
    ASSERT_FALSE(two.empty());
    EXPECT_NE(three, two) << "full scale against three quarters";
    EXPECT_NE(one, two) << "the low profile at half scale against the high one";
    EXPECT_EQ(zero, one) << "levels 0 and 1 share every render setting";
}
