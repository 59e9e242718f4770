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

// Both creatures sit in the HUD's creature menu; picking one there and tapping the planet summons it.
TEST_F(Creatures, TheHudsCreatureMenuSummonsThem) {
    auto centre = [](const nlohmann::json& rect) {
        return std::pair<double, double>{rect[0].get<double>() + rect[2].get<double>() / 2,
                                         rect[1].get<double>() + rect[3].get<double>() / 2};
    };
    auto tapAt = [](nlohmann::json& script, int frame, std::pair<double, double> p) {
        script.push_back({{"frame", frame}, {"type", "down"}, {"x", p.first}, {"y", p.second}});
        script.push_back({{"frame", frame + 2}, {"type", "up"}, {"x", p.first}, {"y", p.second}});
    };
    const std::string in = dir + "/menu.json", out = dir + "/menu-report.json";
    auto runScript = [&](const nlohmann::json& script, int frames) {
        std::ofstream(in) << script.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --size 1280x720 --no-render --data-dir '" +
                     dir + "/menu-data' --scene planet --planet Earth --seed 5 --frames " +
                     std::to_string(frames) + " --input '" + in + "' --report '" + out + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    };
    // Open the creature menu and read where its weapons are.
    nlohmann::json script = nlohmann::json::array();
    auto first = runScript(script, 5);
    ASSERT_TRUE(first["ui.buttons"].contains("menu.creatures"));
    tapAt(script, 5, centre(first["ui.buttons"]["menu.creatures"]));
    auto open = runScript(script, 20);
    for (const char* weapon : {"Spaceworm", "Tentacles"}) {
        SCOPED_TRACE(weapon);
        const std::string button = std::string("weapon.") + weapon;
        ASSERT_TRUE(open["ui.buttons"].contains(button)) << open["ui.buttons"].dump();
        nlohmann::json pick = script;
        tapAt(pick, 20, centre(open["ui.buttons"][button]));
        tapAt(pick, 40, {0.5, 0.5});
        run("rm -rf '" + dir + "/menu-data'");
        auto r = runScript(pick, 60);
        EXPECT_EQ(r["weapon.selected"], weapon);
        EXPECT_EQ(r["stats.monstersSummoned"], 1);
    }
}

// On the machine world the dome stands in the way: the worm bites the dome, turns back and leaves
// without touching the rock; the tentacle creature, summoned on the dome, only slaps it and goes.
TEST_F(Creatures, OnTheShieldedWorldBothMeetTheDomeAndLeaveTheRockAlone) {
    struct Case {
        const char* weapon;
        const char* args;
        bool bitten;
    };
    const Case cases[] = {{"Spaceworm", "--step 0.05 --frames 2600", true},
                          {"Tentacles", "--step 0.05 --frames 400", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        auto r = play("Aegis", c.weapon, c.args);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["shield.active"], true);
        EXPECT_EQ(r["planet.mass"], r["planet.fullMass"]) << "the dome kept it off the planet";
        if (c.bitten) {
            EXPECT_LT(r["shield.integrity"].get<double>(), 500.0) << "the worm bit the dome";
        }
        EXPECT_EQ(r["creatures.alive"], 0) << "gone by itself";
        EXPECT_EQ(r["stats.monstersSummoned"], 1);
    }
}
