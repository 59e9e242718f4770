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

    // The last frame (PNG bytes) after pressing G `steps` times from a first start, and the level the
    // game reports. A first start is at level 2 on an ES 3 device, at 0 on a software renderer.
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
    // Four presses pass every level once, from wherever the first start put it.
    std::string frame[4];
    int first = -1;
    for (int steps = 0; steps < 4; ++steps) {
        auto [png, level] = frameAfter(steps);
        if (steps == 0) first = level;
        ASSERT_GE(first, 0);
        ASSERT_EQ(level, (first + steps) % 4) << "after " << steps << " presses";
        ASSERT_FALSE(png.empty());
        frame[level] = png;
    }
    EXPECT_NE(frame[3], frame[2]) << "full scale against three quarters";
    EXPECT_NE(frame[1], frame[2]) << "the low profile at half scale against the high one";
    EXPECT_EQ(frame[0], frame[1]) << "levels 0 and 1 share every render setting";
}
