// The attacker ships through the real game: each one called with a tap on the Earth flies in, does its
// work and leaves or dies. The saucer blasts its crater and warps out, or, over a defended city, is shot
// down by an interceptor; the planet killer's beam sets off the apocalypse and goes down with the planet;
// the orbital cannon circles the planet burning a trench; the shield ship parks and raises its shield.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct ShipRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-ships"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    // A tap on the Earth at (x, y) from frame 20, run at 20 frames a second.
    nlohmann::json play(const char* weapon, int frames, double x = 0.42, double y = 0.38) {
        const nlohmann::json script =
            nlohmann::json::array({{{"frame", 20}, {"type", "down"}, {"x", x}, {"y", y}},
                                   {{"frame", 21}, {"type", "up"}, {"x", x}, {"y", y}}});
        const std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << script.dump();
        auto r = run(std::string("\"") + WB_EXE +
                     "\" --headless --size 640x360 --no-render --step 0.05 --data-dir '" + dir +
                     "/data' --scene planet --planet Earth --weapon " + weapon + " --seed 3 --input '" + in +
                     "' --report '" + out + "' --frames " + std::to_string(frames));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
};

}  // namespace

TEST_F(ShipRun, SaucerBlastsACraterAndWarpsOut) {
    auto r = play("UFO", 300);
    EXPECT_EQ(r["stats.weaponsFired"], 1);
    EXPECT_EQ(r["ships.ufoBeams"], 1);
    EXPECT_LT(r["planet.mass"].get<double>(), r["planet.fullMass"].get<double>()) << "a crater";
    EXPECT_GT(r["planet.killed"].get<int>(), 0) << "the shockwave burns the cities round it";
    EXPECT_EQ(r["ships.departed"]["ufo"], 1);
    EXPECT_EQ(r["ships.alive"]["ufo"], 0);
    EXPECT_EQ(r["stats.shipsDestroyed"], 0);
}

TEST_F(ShipRun, PlanetKillerSetsOffTheApocalypseAndGoesDownWithThePlanet) {
    auto r = play("PlanetKiller", 300);
    EXPECT_EQ(r["ships.alive"]["planetKiller"], 1) << "still charging";
    EXPECT_EQ(r["planet.apocalypse"], true);
    EXPECT_EQ(r["planet.dead"], false);
    r = play("PlanetKiller", 800);
    EXPECT_EQ(r["planet.dead"], true) << "the planet broke apart";
    EXPECT_EQ(r["planet.apocalypse"], false) << "and the apocalypse is over";
    EXPECT_EQ(r["ships.alive"]["planetKiller"], 0);
}

TEST_F(ShipRun, OrbitalCannonCirclesThePlanetWithItsBeam) {
    auto r = play("OrbitalCannon", 600);
    EXPECT_EQ(r["ships.alive"]["orbitalCannon"], 1);
    EXPECT_GT(r["ships.cannonOrbit"].get<double>(), 20.0) << "carried round the planet";
    EXPECT_LT(r["planet.mass"].get<double>(), r["planet.fullMass"].get<double>() - 20.0) << "a trench";
    EXPECT_GT(r["planet.killed"].get<int>(), 0);
}

TEST_F(ShipRun, ShieldShipParksAndRaisesItsShield) {
    auto r = play("ShieldShip", 300);
    EXPECT_EQ(r["ships.alive"]["shieldShip"], 1) << "it stays";
    EXPECT_EQ(r["ships.shieldsRaised"], 1);
    EXPECT_EQ(r["shield.active"], true) << "its dome stands";
    EXPECT_EQ(r["shield.powerSources"], 1) << "the ship is its power source";
    EXPECT_EQ(r["planet.mass"], r["planet.fullMass"]) << "a defender does no harm";
}

TEST_F(ShipRun, SaucerOverADefendedCityDrawsAnInterceptorThatShootsItDown) {
    // Up and to the right of the planet's middle lies Washington, with its launch platform.
    auto r = play("UFO", 300, 0.62, 0.3);
    EXPECT_GE(r["defence.launched"].get<int>(), 1);
    EXPECT_EQ(r["ships.alive"]["ufo"], 0);
    EXPECT_EQ(r["stats.shipsDestroyed"], 1) << "shot down, not warped out";
    EXPECT_EQ(r["ships.departed"]["ufo"], 0);
}
