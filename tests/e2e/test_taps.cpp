// Quick taps through the real executable: a press and its release that land in the same frame (a
// slow phone frame, or a fast finger) fire the tap weapon exactly as a press held for a few frames does,
// and still only over the planet.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct Taps : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-taps"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const nlohmann::json& script, const std::string& args) {
        // Each run its own data folder: stats.weaponsFired is a lifetime total.
        std::string in = dir + "/input.json", out = dir + "/report.json",
                    data = dir + "/data" + std::to_string(runs++);
        std::ofstream(in) << script.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" +
                     data + "' --scene planet --planet Earth --weapon Asteroid --seed 3 --input '" + in +
                     "' --report '" + out + "' " + args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
    int runs = 0;
};

nlohmann::json tap(int downFrame, int upFrame, double x, double y) {
    return nlohmann::json::array({{{"frame", downFrame}, {"type", "down"}, {"x", x}, {"y", y}},
                                  {{"frame", upFrame}, {"type", "up"}, {"x", x}, {"y", y}}});
}

}  // namespace

TEST_F(Taps, APressReleasedInTheSameFrameFiresOnceOverThePlanetOnly) {
    struct Case {
        const char* what;
        nlohmann::json script;
        const char* args;
        int fired;
    };
    const Case cases[] = {
        {"same frame", tap(20, 20, 0.5, 0.5), "--frames 240", 1},
        // Ten frames a second: the asteroid still reaches the planet within the run.
        {"same frame on a slow phone", tap(5, 5, 0.5, 0.5), "--frames 60 --step 0.1", 1},
        {"two frames apart", tap(20, 22, 0.5, 0.5), "--frames 240", 1},
        {"same frame in empty space", tap(20, 20, 0.03, 0.5), "--frames 120", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = play(c.script, c.args);
        EXPECT_EQ(r["stats.weaponsFired"], c.fired);
        if (c.fired > 0) {
            EXPECT_LT(r["planet.mass"].get<double>(), r["planet.fullMass"].get<double>())
                << "the shot landed";
        }
    }
}
