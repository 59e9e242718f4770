// The dragon family through the real executable: a tapped dragon flies at the planet and its fire
// carves the Earth; a second tap within 2 s summons no second dragon; the dragon's egg hatches a
// dradpole; the celestial's blows carve several craters and the figure leaves by itself.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct DragonRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-dragon"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const nlohmann::json& script, const std::string& weapon, int frames,
                        const std::string& extra = "") {
        std::string in = dir + "/input.json", out = dir + "/report.json",
                    data = dir + "/data" + std::to_string(runs++);
        std::ofstream(in) << script.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" +
                     data + "' --scene planet --planet Earth --weapon " + weapon + " --seed 5 " + extra +
                     " --input '" + in + "' --report '" + out + "' --frames " + std::to_string(frames));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
    int runs = 0;
};

nlohmann::json taps(std::initializer_list<int> frames) {
    nlohmann::json s = nlohmann::json::array();
    for (int f : frames) {
        s.push_back({{"frame", f}, {"type", "down"}, {"x", 0.5}, {"y", 0.5}});
        s.push_back({{"frame", f + 2}, {"type", "up"}, {"x", 0.5}, {"y", 0.5}});
    }
    return s;
}

}  // namespace

TEST_F(DragonRun, TheDragonFliesAtTheTapAndItsFireCarvesTheEarth) {
    // Two taps 1.2 s apart (the first dragon is clear of the spawn point by then): the second is within
    // the dragon's 2 s and summons nothing, though it still counts as a shot.
    auto r = play(taps({10, 80}), "Dragon", 1000);
    EXPECT_EQ(r["dragon.alive"], 1) << "one dragon, still flying at the end";
    EXPECT_EQ(r["stats.weaponsFired"], 2);
    EXPECT_GT(r["dragon.fireStrikes"].get<int>(), 20) << "the fire reached the ground";
    EXPECT_LT(r["planet.mass"].get<double>(), r["planet.fullMass"].get<double>()) << "the fire carved";
}

TEST_F(DragonRun, TheCelestialsBlowsCarveSeveralCratersAndItLeaves) {
    auto r = play(taps({10}), "Celestial", 700);
    EXPECT_GE(r["celestial.punches"].get<int>(), 3) << "several punches landed";
    EXPECT_LT(r["planet.mass"].get<double>(), r["planet.fullMass"].get<double>());
    EXPECT_EQ(r["celestial.alive"], 0) << "faded out and removed itself";
}

TEST_F(DragonRun, TheDragonsEggFallsGrowsAndHatchesADradpole) {
    // Frames of 0.05 s: the egg falls 4 s after the dragon arrives and bursts some 15 s later.
    auto early = play(taps({10}), "Dragon", 300, "--step 0.05");
    EXPECT_EQ(early["dragon.eggs"], 1);
    EXPECT_EQ(early["dradpole.alive"], 0) << "still growing";
    auto hatched = play(taps({10}), "Dragon", 460, "--step 0.05");
    EXPECT_EQ(hatched["dragon.eggs"], 1);
    EXPECT_EQ(hatched["dradpole.alive"], 1) << "the grown egg burst and left a hatchling";
}
