// Shoot mode through the real executable: the HUD's shoot button (tapped at the rectangle ui.buttons
// gives) takes up the fighter; the first press of fire summons it, the stick turns it and a held fire
// button sends laser blasts that carve the planet and count as weapons fired. Left alone it flies into
// the planet and is destroyed; leaving the layout removes it and gives back the weapon held before.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct Shoot : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-shoot"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const nlohmann::json& script, int frames) {
        const std::string key = script.dump() + std::to_string(frames);
        if (auto it = seen.find(key); it != seen.end()) return it->second;
        std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << script.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" +
                     dir + "/data' --scene planet --planet Earth --weapon " + weapon + " --seed 3 --input '" +
                     in + "' --report '" + out + "' --frames " + std::to_string(frames));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return seen[key] = nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    // The centre of a button of the report.
    static std::pair<double, double> centre(const nlohmann::json& report, const std::string& name) {
        EXPECT_TRUE(report["ui.buttons"].contains(name))
            << name << " is not on screen: " << report["ui.buttons"];
        const auto& r = report["ui.buttons"][name];
        if (!r.is_array()) return {0.5, 0.5};
        return {r[0].get<double>() + r[2].get<double>() / 2, r[1].get<double>() + r[3].get<double>() / 2};
    }
    static void press(nlohmann::json& s, int frame, const char* type, std::pair<double, double> at,
                      int finger) {
        s.push_back(
            {{"frame", frame}, {"type", type}, {"x", at.first}, {"y", at.second}, {"finger", finger}});
    }
    static void tap(nlohmann::json& s, int frame, std::pair<double, double> at, int finger = 0) {
        press(s, frame, "down", at, finger);
        press(s, frame + 2, "up", at, finger);
    }
    // Enters shoot mode at frame 20 and summons the craft with a first press of fire at frame 80.
    nlohmann::json summon() {
        nlohmann::json s = nlohmann::json::array();
        shootButton = centre(play(s, 20), "layout.shoot");
        tap(s, 20, shootButton);
        const nlohmann::json inShoot = play(s, 80);
        fire = centre(inShoot, "shoot.fire");
        stick = centre(inShoot, "shoot.stick");
        tap(s, 80, fire, 1);
        return s;
    }
    std::string dir;
    std::string weapon = "Laser";  // the weapon held when the run starts
    std::map<std::string, nlohmann::json> seen;
    std::pair<double, double> shootButton, fire, stick;
};

double dot(const nlohmann::json& a, const nlohmann::json& b) {
    return a[0].get<double>() * b[0].get<double>() + a[1].get<double>() * b[1].get<double>() +
           a[2].get<double>() * b[2].get<double>();
}

}  // namespace

TEST_F(Shoot, TheFighterFliesTurnsAndItsShotsCarveThePlanet) {
    nlohmann::json s = summon();
    auto summoned = play(s, 110);
    EXPECT_EQ(summoned["hud.layout"], "Crosshair");
    EXPECT_EQ(summoned["weapon.selected"], "Fighter") << "shoot mode takes up the fighter";
    ASSERT_EQ(summoned["fighter.alive"], true);
    EXPECT_NEAR(summoned["fighter.speed"].get<double>(), 8.0, 0.05);
    EXPECT_EQ(summoned["stats.weaponsFired"], 0) << "the press that summons fires nothing";

    // The stick held to the right with one finger, fire held with another.
    press(s, 120, "down", stick, 0);
    for (int i = 1; i <= 8; ++i)
        press(s, 120 + i, "move", {stick.first + 0.01 * i, stick.second}, 0);
    press(s, 130, "down", fire, 1);
    auto flying = play(s, 260);
    ASSERT_EQ(flying["fighter.alive"], true);
    EXPECT_LT(dot(flying["fighter.heading"], summoned["fighter.heading"]), 0.9) << "it turned";
    EXPECT_NEAR(flying["fighter.speed"].get<double>(), 8.0, 0.05) << "at a steady speed";
    EXPECT_GT(flying["stats.weaponsFired"].get<int>(), 10) << "one blast every 0.15 s of held fire";
    EXPECT_LT(flying["planet.mass"].get<double>(), flying["planet.fullMass"].get<double>())
        << "the blasts carve the planet";
}

TEST_F(Shoot, FlyingIntoThePlanetDestroysTheFighterAndFreesTheCamera) {
    nlohmann::json s = summon();
    auto before = play(s, 300);
    ASSERT_EQ(before["fighter.alive"], true);
    EXPECT_LT(before["camera.distance"].get<double>(), 40.0) << "the camera rides behind the craft";
    auto after = play(s, 420);
    EXPECT_EQ(after["fighter.alive"], false) << "straight ahead lies the planet";
    EXPECT_TRUE(after["fighter.position"].is_null());
    EXPECT_GT(after["camera.distance"].get<double>(), 45.0) << "the planet camera takes over again";
    EXPECT_EQ(after["hud.layout"], "Crosshair");
}

TEST_F(Shoot, LeavingTheLayoutRemovesTheFighterAndGivesBackTheWeapon) {
    nlohmann::json s = summon();
    tap(s, 150, shootButton);
    auto left = play(s, 230);
    EXPECT_EQ(left["fighter.alive"], false);
    EXPECT_EQ(left["hud.layout"], "Default");
    EXPECT_EQ(left["game.type"], 1);
    EXPECT_EQ(left["weapon.selected"], "Laser") << "the weapon held before shoot mode";
    EXPECT_NEAR(left["camera.rotation"][0].get<double>(), 25.0, 0.5)
        << "the camera looks at the planet again";
}

TEST_F(Shoot, WithTheDragonHeldShootModeSummonsThePlayersDragonWhoseFireCarves) {
    weapon = "Dragon";
    nlohmann::json s = summon();
    auto summoned = play(s, 110);
    EXPECT_EQ(summoned["weapon.selected"], "Dragon") << "the dragon is a craft of its own: it stays held";
    ASSERT_EQ(summoned["fighter.alive"], true);
    EXPECT_EQ(summoned["fighter.dragon"], true);
    EXPECT_EQ(summoned["dragon.alive"], 0) << "the craft, not the dragon weapon";
    EXPECT_NEAR(summoned["fighter.speed"].get<double>(), 8.0, 0.05);
    EXPECT_EQ(summoned["fighter.breathing"], false);

    // Fire held while it flies at the planet: the breath burns, and stops when fire is let go.
    press(s, 130, "down", fire, 1);
    auto breathing = play(s, 200);
    ASSERT_EQ(breathing["fighter.alive"], true);
    EXPECT_EQ(breathing["fighter.breathing"], true);
    press(s, 240, "up", fire, 1);
    auto released = play(s, 250);
    EXPECT_EQ(released["fighter.breathing"], false);
    EXPECT_GT(released["dragon.fireStrikes"].get<int>(), 10) << "the flames reached the ground";
    EXPECT_LT(released["planet.mass"].get<double>(), released["planet.fullMass"].get<double>())
        << "the fire carved the planet";

    // Leaving the layout takes the dragon away and keeps the dragon selected.
    tap(s, 260, shootButton);
    auto left = play(s, 300);
    EXPECT_EQ(left["fighter.alive"], false);
    EXPECT_EQ(left["weapon.selected"], "Dragon");
}
