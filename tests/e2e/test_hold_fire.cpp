// Holding a hold-to-fire weapon through the real input path: the beam fires while the held pointer is
// over the planet, and stops (and stops carving) as soon as the pointer slides off it into space.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct HoldFire : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-hold"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const nlohmann::json& script, int frames) {
        std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << script.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" +
                     dir + "/data' --scene planet --planet Earth --weapon Laser --seed 3 --input '" + in +
                     "' --report '" + out + "' --frames " + std::to_string(frames));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
};

// A press on the planet's middle, held and wandering a little over it, then (offAt > 0) sliding out to
// empty space at the screen's left edge and staying held there.
nlohmann::json holdThenSlideOff(int offAt) {
    nlohmann::json e = nlohmann::json::array({{{"frame", 20}, {"type", "down"}, {"x", 0.5}, {"y", 0.5}}});
    for (int f = 21; f < 60; f += 3)
        e.push_back({{"frame", f}, {"type", "move"}, {"x", 0.5 + 0.0005 * (f % 7)}, {"y", 0.5}});
    if (offAt > 0) e.push_back({{"frame", offAt}, {"type", "move"}, {"x", 0.03}, {"y", 0.5}});
    return e;
}

}  // namespace

TEST_F(HoldFire, TheBeamStopsWhenTheHeldPointerLeavesThePlanet) {
    auto held = play(holdThenSlideOff(0), 90);
    ASSERT_EQ(held["weapon.selected"], "Laser");
    EXPECT_TRUE(held["weapon.firing"]) << "held over the planet, the beam fires";
    EXPECT_LT(held["planet.mass"].get<double>(), held["planet.fullMass"].get<double>());

    auto off = play(holdThenSlideOff(61), 90);
    EXPECT_FALSE(off["weapon.firing"]) << "off the planet, the beam stops";
    auto later = play(holdThenSlideOff(61), 150);
    EXPECT_FALSE(later["weapon.firing"]);
    EXPECT_EQ(later["planet.mass"], off["planet.mass"]) << "and carves no more while the pointer stays off";
}
