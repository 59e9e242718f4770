// The planet scene run for real: every catalogue planet builds, names are checked, and a seeded
// random-input soak finds no errors, no stuck clock and no growth from one reset to the next.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

std::string exe() {
    return std::string("\"") + WB_EXE + "\"";
}

struct PlanetRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-planet"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }
    nlohmann::json report(const std::string& args, int expectExit = 0) {
        std::string json = dir + "/r.json";
        auto r =
            run(exe() + " --headless --data-dir '" + dir + "/data' " + args + " --report '" + json + "'");
        EXPECT_EQ(r.exitCode, expectExit) << args << "\n" << r.output;
        last = r.output;
        return nlohmann::json::parse(wbtest::readFile(json), nullptr, false);
    }
    std::string dir, last;
};

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

}  // namespace

TEST_F(PlanetRun, EveryCataloguePlanetBuilds) {
    auto planets = lines(run(exe() + " --list planets").output);
    ASSERT_GE(planets.size(), 12u);
    for (const std::string& p : planets) {
        auto r = report("--scene planet --planet '" + p + "' --frames 5 --no-render");
        ASSERT_TRUE(r.is_object()) << p << "\n" << last;
        EXPECT_EQ(r["planet.name"], p);
        bool gas = r["planet.type"] == "Gas" || r["planet.type"] == "GasRing";
        if (gas) {
            EXPECT_EQ(r["planet.chunks"], 0) << p;
            EXPECT_EQ(r["gas.scale"], 2.0) << p;
            EXPECT_GT(r["planet.mass"].get<double>(), 10000.0) << p;
            EXPECT_EQ(r["planet.mass"], r["planet.fullMass"]) << p << ": nothing has been blown away yet";
        } else {
            EXPECT_TRUE(r["gas.scale"].is_null()) << p;
            EXPECT_GT(r["planet.chunks"].get<int>(), 0) << p;
            EXPECT_GT(r["planet.triangles"].get<long>(), 1000) << p;
            EXPECT_GT(r["planet.mass"].get<double>(), 1000.0) << p;
            EXPECT_EQ(r["planet.mass"], r["planet.fullMass"]) << p << ": nothing has been carved yet";
        }
    }
}

// Every weapon the game can fire, held on a gas giant, stirs its gas: the body starts regrowing, which
// shows as the mass the controller sees leaving the full mass (it follows the body's scale).
TEST_F(PlanetRun, EveryWeaponDamagesAGasGiant) {
    auto weapons = lines(run(exe() + " --list weapons").output);
    ASSERT_GE(weapons.size(), 5u);
    const std::string input = dir + "/hold.json";
    {
        std::ofstream f(input);
        // A tap, then a hold: tap weapons fire on release, beams while held.
        f << R"([{"frame": 10, "type": "down", "x": 0.5, "y": 0.45}, {"frame": 13, "type": "up", "x": 0.5, "y": 0.45},
                 {"frame": 30, "type": "down", "x": 0.5, "y": 0.45}])";
    }
    int fired = 0;
    for (const std::string& w : weapons) {
        // The worm flies in from the spawn point for some seventeen seconds before it first bites, the
        // dragon (at 3 units a second) some ten before its fire lands.
        const bool slow = w == "Spaceworm" || w == "Dragon";
        const std::string steps = slow ? "' --frames 480 --step 0.05" : "' --frames 480";
        auto r = report("--scene planet --planet Zephyr --weapon '" + w + "' --input '" + input + steps +
                        " --no-render");
        ASSERT_TRUE(r.is_object()) << w << "\n" << last;
        if (r["weapon.selected"].is_null()) continue;  // no template for this weapon in this build
        ++fired;
        EXPECT_NE(r["planet.mass"], r["planet.fullMass"]) << w << ": the gas was not touched";
    }
    EXPECT_GE(fired, 5);
}

// Gas flows back, so a gas giant dies slowly: a meteor shower held on it (ten game frames a second, for
// about nine minutes of game time) shrinks it until regrowth stops at scale 0.7; what it loses after that
// stays lost, the planet is declared dead and the body bursts into its cloud, once.
TEST_F(PlanetRun, AGasGiantWornDownUntilItStopsRegrowingDiesAndBurstsOnce) {
    const std::string input = dir + "/hold.json";
    {
        std::ofstream f(input);
        f << R"([{"frame": 10, "type": "down", "x": 0.5, "y": 0.45}, {"frame": 13, "type": "up", "x": 0.5, "y": 0.45},
                 {"frame": 30, "type": "down", "x": 0.5, "y": 0.45}])";
    }
    auto r = report("--scene planet --planet Zephyr --weapon MeteorShower --input '" + input +
                    "' --frames 5600 --step 0.1 --no-render");
    ASSERT_TRUE(r.is_object()) << last;
    EXPECT_LE(r["gas.scale"].get<double>(), 0.7);
    EXPECT_LT(r["planet.mass"].get<double>(), r["planet.fullMass"].get<double>() / 1.6);
    EXPECT_EQ(r["planet.dead"], true);
    EXPECT_EQ(r["gas.bursts"], 1);
}

// The desktop planet keys step through the gas giants like any other planet: "]" eight times from the
// Earth reaches Zephyr, the first of them, and "[" once goes back to Halo.
TEST_F(PlanetRun, ThePlanetKeysReachTheGasGiants) {
    constexpr int kRightBracket = 48, kLeftBracket = 47;
    auto keys = [](int key, int times, int from) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += "{\"frame\": " + std::to_string(from + 4 * i) +
                   ", \"type\": \"key\", \"x\": " + std::to_string(key) +
                   ", \"y\": 1}, {\"frame\": " + std::to_string(from + 4 * i + 1) +
                   ", \"type\": \"key\", \"x\": " + std::to_string(key) + ", \"y\": 0},";
        return out;
    };
    for (const auto& [script, planet] :
         {std::pair{keys(kRightBracket, 8, 10), "Zephyr"},
          std::pair{keys(kRightBracket, 8, 10) + keys(kLeftBracket, 1, 60), "Halo"}}) {
        const std::string input = dir + "/keys.json";
        {
            std::ofstream f(input);
            f << "[" << script.substr(0, script.size() - 1) << "]";
        }
        auto r = report("--scene planet --input '" + input + "' --frames 80 --no-render");
        ASSERT_TRUE(r.is_object()) << last;
        EXPECT_EQ(r["planet.name"], planet);
        if (std::string(planet) == "Zephyr") {
            EXPECT_EQ(r["gas.scale"], 2.0);
        } else {
            EXPECT_TRUE(r["gas.scale"].is_null());
        }
    }
}

// The impact-swirl volume exists on devices that can sample it and nowhere else; a held laser stirs the
// gas on both.
TEST_F(PlanetRun, OnlyTheHighTierKeepsTheImpactVolume) {
    const std::string input = dir + "/hold.json";
    {
        std::ofstream f(input);
        f << R"([{"frame": 5, "type": "down", "x": 0.5, "y": 0.45}])";
    }
    for (const auto& [level, volume] : {std::pair{"35", true}, std::pair{"30", false}}) {
        auto r =
            report(std::string("--scene planet --planet Cerulea --weapon Laser --size 320x180 --frames 40 ") +
                   "--shader-level " + level + " --input '" + input + "'");
        ASSERT_TRUE(r.is_object()) << level << "\n" << last;
        EXPECT_EQ(r["gas.impactTexture"], volume) << level;
        EXPECT_NE(r["planet.mass"], r["planet.fullMass"]) << level;
    }
}

TEST_F(PlanetRun, UnknownNamesListTheValidOnes) {
    auto r = run(exe() + " --headless --scene planet --planet Nowhere");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("unknown planet 'Nowhere'; the planets are: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Earth"), std::string::npos);
    r = run(exe() + " --headless --scene planet --weapon Spoon");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("unknown weapon 'Spoon'"), std::string::npos) << r.output;
}

TEST_F(PlanetRun, RandomInputSoakStaysHealthy) {
    auto r = report("--scene planet --soak --seed 11 --frames 2400 --size 320x180");
    ASSERT_TRUE(r.is_object()) << last;
    const auto& s = r["soak"];
    EXPECT_EQ(s["errors"], 0) << last;
    EXPECT_EQ(s["stuckFrames"], 0);
    EXPECT_GT(s["taps"].get<int>() + s["drags"].get<int>() + s["holds"].get<int>(), 20);
    // A planet reset or change must not leave anything behind: the live object count before each
    // one stays within a margin of the first.
    const auto& before = s["liveBeforeReset"];
    for (std::size_t i = 1; i < before.size(); ++i)
        EXPECT_LE(before[i].get<long>(), before[0].get<long>() * 3 / 2 + 500) << "reset " << i;
    EXPECT_LT(s["maxLiveObjects"].get<long>(), 200000);
}
