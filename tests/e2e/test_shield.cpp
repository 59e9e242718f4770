// The machine world's dome through the real input path: a held laser drains the dome without touching
// the planet, the empty dome switches off and comes back after its delay, and once its generator is
// shot while the dome is down the shield is gone for good and the laser carves.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

// Frames are 0.05 s long, so the laser ticks about once a frame.
constexpr int kPress = 20;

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

    // A hundred frames of held laser drain the dome without emptying it (whatever the laser's tuning,
    // up to its strongest); from the loss, the frame by which a held laser has surely emptied it.
    int drainedBy(const nlohmann::json& draining) {
        const double lost = 500.0 - draining["shield.integrity"].get<double>();
        EXPECT_GT(lost, 0.0);
        if (lost <= 0.0) return 0;
        return kPress + static_cast<int>(500.0 / (lost / 100.0)) + 10;
    }
    std::string dir;
};

nlohmann::json event(int frame, const char* type, double x, double y) {
    return {{"frame", frame}, {"type", type}, {"x", x}, {"y", y}};
}

// Holds the laser on the middle of the planet; releases at releaseAt when given.
nlohmann::json holdMiddle(int releaseAt = 0) {
    nlohmann::json e = nlohmann::json::array({event(kPress, "down", 0.5, 0.5)});
    if (releaseAt > 0) e.push_back(event(releaseAt, "up", 0.5, 0.5));
    return e;
}

// Empties the dome (by frame empty), then holds the laser on the generator (at x, y of the screen)
// while the dome is down, then holds it on the planet again from again on.
nlohmann::json knockOutGenerator(int empty, double x, double y, int again) {
    return nlohmann::json::array({event(kPress, "down", 0.5, 0.5), event(empty, "up", 0.5, 0.5),
                                  event(empty + 10, "down", x, y), event(empty + 110, "up", x, y),
                                  event(again, "down", 0.5, 0.55)});
}

}  // namespace

TEST_F(ShieldRun, AHeldLaserDrainsTheDomeAndTheDomeComesBackAfterItsDelay) {
    auto draining = play(holdMiddle(), kPress + 100, "draining");
    ASSERT_EQ(draining["planet.type"], "Shielded");
    EXPECT_TRUE(draining["weapon.firing"]);
    EXPECT_EQ(draining["shield.active"], true);
    EXPECT_LT(draining["shield.integrity"].get<double>(), 500.0);
    EXPECT_GT(draining["shield.integrity"].get<double>(), 0.0);
    EXPECT_EQ(draining["planet.mass"], draining["planet.fullMass"]) << "the dome takes every tick";
    EXPECT_EQ(draining["shield.powerSources"], 1);
    const int empty = drainedBy(draining);

    auto off = play(holdMiddle(empty + 20), empty + 40, "off");
    EXPECT_EQ(off["shield.active"], false);
    EXPECT_EQ(off["shield.integrity"], 0.0);
    EXPECT_LT(off["planet.mass"].get<double>(), off["planet.fullMass"].get<double>())
        << "with the dome down the beam reaches the planet";

    // Ten seconds (200 frames) after it emptied, the dome stands again at full strength.
    auto back = play(holdMiddle(empty + 20), empty + 230, "back");
    EXPECT_EQ(back["shield.active"], true);
    EXPECT_EQ(back["shield.integrity"], 500.0);
    EXPECT_EQ(back["shield.powerSources"], 1);
    EXPECT_EQ(back["planet.mass"], off["planet.mass"]);
}

TEST_F(ShieldRun, WithItsGeneratorShotTheShieldFadesForGoodAndTheLaserCarves) {
    const int empty = drainedBy(play(holdMiddle(), kPress + 100, "draining"));
    auto back = play(holdMiddle(empty + 20), empty + 230, "back");
    ASSERT_EQ(back["shield.active"], true);

    // The generator stands on the face the camera first sees; the game says where it shows.
    auto start = play(nlohmann::json::array(), 2, "start");
    ASSERT_TRUE(start["shield.generatorScreen"].is_array());
    const double x = start["shield.generatorScreen"][0], y = start["shield.generatorScreen"][1];
    ASSERT_GT(x, 0.1);
    ASSERT_LT(x, 0.9);
    ASSERT_GT(y, 0.1);
    ASSERT_LT(y, 0.9);

    auto gone = play(knockOutGenerator(empty, x, y, empty + 250), empty + 230, "gone");
    EXPECT_EQ(gone["shield.powerSources"], 0) << "the generator was shot while the dome was down";
    EXPECT_EQ(gone["shield.active"], false) << "and the dome did not come back";
    EXPECT_EQ(gone["stats.shipsDestroyed"], 1);
    EXPECT_EQ(gone["achievements.unlocked"].get<int>(), back["achievements.unlocked"].get<int>() + 1)
        << "the shield's end completes its achievement";

    EXPECT_TRUE(gone["shield.generatorScreen"].is_null());

    auto carving = play(knockOutGenerator(empty, x, y, empty + 250), empty + 400, "carving");
    EXPECT_EQ(carving["shield.active"], false);
    EXPECT_LT(carving["planet.mass"].get<double>(), gone["planet.mass"].get<double>())
        << "the laser carves the unshielded world";
}
