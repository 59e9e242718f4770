// The machine world's dome through the real input path: a held laser drains the dome without touching
// the planet, the empty dome switches off and comes back after its delay, and once its generator is
// shot while the dome is down the shield is gone for good and the laser carves.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

// With 0.05 s frames the laser at intensity 1 empties the 500-point dome near frame 520.
constexpr int kDomeEmpty = 530;

struct ShieldRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-shield"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const nlohmann::json& script, int frames, const std::string& name) {
        std::string in = dir + "/" + name + ".json", out = dir + "/" + name + "-report.json";
        std::ofstream(in) << script.dump();
        auto r =
            run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" + dir +
                "/" + name + "-data' --scene planet --planet Aegis --weapon Laser --seed 3 --step 0.05" +
                " --input '" + in + "' --report '" + out + "' --frames " + std::to_string(frames));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
};

nlohmann::json event(int frame, const char* type, double x, double y) {
    return {{"frame", frame}, {"type", type}, {"x", x}, {"y", y}};
}

// Holds the laser on the middle of the planet from frame 20; releases at releaseAt when given.
nlohmann::json holdMiddle(int releaseAt = 0) {
    nlohmann::json e = nlohmann::json::array({event(20, "down", 0.5, 0.5)});
    if (releaseAt > 0) e.push_back(event(releaseAt, "up", 0.5, 0.5));
    return e;
}

// Empties the dome, then holds the laser on the generator (at x, y of the screen) while the dome is
// down, then (from frame 780) holds it on the planet again.
nlohmann::json knockOutGenerator(double x, double y) {
    return nlohmann::json::array({event(20, "down", 0.5, 0.5), event(kDomeEmpty, "up", 0.5, 0.5),
                                  event(kDomeEmpty + 10, "down", x, y), event(kDomeEmpty + 110, "up", x, y),
                                  event(780, "down", 0.5, 0.55)});
}

}  // namespace

TEST_F(ShieldRun, AHeldLaserDrainsTheDomeAndTheDomeComesBackAfterItsDelay) {
    auto draining = play(holdMiddle(), 400, "draining");
    ASSERT_EQ(draining["planet.type"], "Shielded");
    EXPECT_TRUE(draining["weapon.firing"]);
    EXPECT_EQ(draining["shield.active"], true);
    EXPECT_LT(draining["shield.integrity"].get<double>(), 500.0);
    EXPECT_GT(draining["shield.integrity"].get<double>(), 0.0);
    EXPECT_EQ(draining["planet.mass"], draining["planet.fullMass"]) << "the dome takes every tick";
    EXPECT_EQ(draining["shield.powerSources"], 1);

    auto off = play(holdMiddle(kDomeEmpty + 40), kDomeEmpty + 70, "off");
    EXPECT_EQ(off["shield.active"], false);
    EXPECT_EQ(off["shield.integrity"], 0.0);
    EXPECT_LT(off["planet.mass"].get<double>(), off["planet.fullMass"].get<double>())
        << "with the dome down the beam reaches the planet";

    // Ten seconds (200 frames) after it emptied, the dome stands again at full strength.
    auto back = play(holdMiddle(kDomeEmpty + 40), kDomeEmpty + 230, "back");
    EXPECT_EQ(back["shield.active"], true);
    EXPECT_EQ(back["shield.integrity"], 500.0);
    EXPECT_EQ(back["shield.powerSources"], 1);
    EXPECT_EQ(back["planet.mass"], off["planet.mass"]);
}

TEST_F(ShieldRun, WithItsGeneratorShotTheShieldFadesForGoodAndTheLaserCarves) {
    auto back = play(holdMiddle(kDomeEmpty + 40), kDomeEmpty + 230, "back");
    ASSERT_EQ(back["shield.active"], true);

    // The generator stands on the face the camera first sees; the game says where it shows.
    auto start = play(nlohmann::json::array(), 2, "start");
    ASSERT_TRUE(start["shield.generatorScreen"].is_array());
    const double x = start["shield.generatorScreen"][0], y = start["shield.generatorScreen"][1];
    ASSERT_GT(x, 0.1);
    ASSERT_LT(x, 0.9);
    ASSERT_GT(y, 0.1);
    ASSERT_LT(y, 0.9);

    auto gone = play(knockOutGenerator(x, y), kDomeEmpty + 230, "gone");
    EXPECT_EQ(gone["shield.powerSources"], 0) << "the generator was shot while the dome was down";
    EXPECT_EQ(gone["shield.active"], false) << "and the dome did not come back";
    EXPECT_EQ(gone["stats.shipsDestroyed"], 1);
    EXPECT_EQ(gone["achievements.unlocked"].get<int>(), back["achievements.unlocked"].get<int>() + 1)
        << "the shield's end completes its achievement";

    EXPECT_TRUE(gone["shield.generatorScreen"].is_null());

    auto carving = play(knockOutGenerator(x, y), 900, "carving");
    EXPECT_EQ(carving["shield.active"], false);
    EXPECT_TRUE(carving["weapon.firing"]);
    EXPECT_LT(carving["planet.mass"].get<double>(), gone["planet.mass"].get<double>())
        << "the laser carves the unshielded world";
}
