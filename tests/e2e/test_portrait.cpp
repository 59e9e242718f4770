// Portrait screens through the real executable: the camera stands back by the screen's height over its
// width, so the planet fits the narrower side as it fits the height of a landscape screen, and the zoom
// band stands back with it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

// Plays the Earth scene without drawing at several window sizes and checks the camera distance
// each run reports. A test hands a list of input events to the fixture, which writes it to disk,
// launches the game and returns the parsed report. Runs within a test share one data folder and
// reuse the same input and report paths.
struct Portrait : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-portrait"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const std::string& size, const nlohmann::json& script, const std::string& args) {
        std::string in = dir + "/input.json", out = dir + "/report.json";
        // The unnamed stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(in) << script.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --no-render --size " + size +
                     " --data-dir '" + dir + "/data' --scene planet --planet Earth --seed 3 --input '" + in +
                     "' --report '" + out + "' " + args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
};

}  // namespace

TEST_F(Portrait, TheCameraFitsThePlanetToTheNarrowerSide) {
    const double landscape = play("640x360", nlohmann::json::array(), "--frames 30")["camera.distance"];
    const struct {
        const char* size;
        double factor;
    } cases[] = {{"360x640", 640.0 / 360.0}, {"400x400", 1.0}, {"1080x2400", 2400.0 / 1080.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        auto r = play(c.size, nlohmann::json::array(), "--frames 30");
        // 360x640 must stand 640 / 360 = 1.78 times as far back as landscape, the square equally
        // far. The tolerance stays one percent of the landscape distance whatever the factor.
        EXPECT_NEAR(r["camera.distance"].get<double>(), landscape * c.factor, landscape * 0.01);
    }
}

TEST_F(Portrait, ZoomStopsAtTheScaledBandAndTapsStillHitThePlanet) {
    nlohmann::json in = nlohmann::json::array();
    for (int f = 10; f < 200; f += 2)
        in.push_back({{"frame", f}, {"type", "wheel"}, {"x", 3.0}});
    auto zoomed = play("360x640", in, "--frames 260");
    // 30 * 640 / 360 is 53.3, so with the slack of 1 the camera may come no nearer than 52.3.
    EXPECT_GE(zoomed["camera.distance"].get<double>(), 30.0 * 640.0 / 360.0 - 1.0)
        << "the inner edge of the band stands back as far as the camera does";

    auto tapped = play("360x640",
                       nlohmann::json::array({{{"frame", 20}, {"type", "down"}, {"x", 0.5}, {"y", 0.5}},
                                              {{"frame", 22}, {"type", "up"}, {"x", 0.5}, {"y", 0.5}}}),
                       "--frames 300 --weapon Asteroid");
    EXPECT_EQ(tapped["stats.weaponsFired"], 1);
    EXPECT_LT(tapped["planet.mass"].get<double>(), tapped["planet.fullMass"].get<double>());
}
