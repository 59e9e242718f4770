// The attacker creatures through the real executable: each one, summoned with a tap on the Earth,
// carves the planet and kills people, then leaves (the worm) or vanishes (the tentacle creature) by
// itself; it counts as a monster summoned, not as a weapon fired.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct Creatures : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-creatures"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const std::string& planet, const std::string& weapon, const std::string& args) {
        const nlohmann::json tap =
            nlohmann::json::array({{{"frame", 5}, {"type", "down"}, {"x", 0.52}, {"y", 0.48}},
                                   {{"frame", 7}, {"type", "up"}, {"x", 0.52}, {"y", 0.48}}});
        std::string in = dir + "/input.json", out = dir + "/report-" + weapon + ".json",
                    data = dir + "/data-" + weapon;
        std::ofstream(in) << tap.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" +
                     data + "' --scene planet --planet " + planet + " --weapon " + weapon +
                     " --seed 5 --input '" + in + "' --report '" + out + "' " + args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
};

}  // namespace

TEST_F(Creatures, EachCreatureCarvesTheEarthKillsPeopleAndGoesByItself) {
    struct Case {
        const char* weapon;
        const char* args;
    };
    // The worm flies in, burrows and flies off for over a minute of game time; the tentacle creature's
    // attack and its removal take about eleven seconds.
    const Case cases[] = {{"Spaceworm", "--step 0.05 --frames 2600"},
                          {"Tentacles", "--step 0.05 --frames 400"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        auto r = play("Earth", c.weapon, c.args);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["weapon.selected"], c.weapon);
        EXPECT_LT(r["planet.mass"].get<double>(), r["planet.fullMass"].get<double>()) << "terrain carved";
        EXPECT_GT(r["planet.killed"].get<double>(), 0.0) << "people killed";
        EXPECT_EQ(r["creatures.alive"], 0) << "gone by itself";
        EXPECT_EQ(r["stats.monstersSummoned"], 1);
        EXPECT_EQ(r["stats.weaponsFired"], 0);
    }
}
