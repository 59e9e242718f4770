// The solar scene run for real: left alone it keeps every body and its energy; the tools are reached
// by tapping their buttons through the ordinary pointer path, then used on the real bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Prefs.h"
#include "tests/support/Run.h"

using wbtest::run;

namespace {

std::string exe() {
    return std::string("\"") + WB_EXE + "\"";
}

struct Press {
    int frame;
    const char* type;
    double x, y;
};

struct SolarRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-solar"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json report(int frames, const std::vector<Press>& input = {}, const std::string& extra = "") {
        std::string args = "--scene solar --no-render --frames " + std::to_string(frames) + " " + extra;
        if (!input.empty()) {
            nlohmann::json events = nlohmann::json::array();
            for (const Press& p : input)
                events.push_back(
                    {{"frame", p.frame}, {"type", p.type}, {"x", p.x}, {"y", p.y}, {"finger", 0}});
            std::ofstream(dir + "/input.json") << events.dump();
            args += " --input '" + dir + "/input.json'";
        }
        const std::string json = dir + "/r.json";
        auto r =
            run(exe() + " --headless --data-dir '" + dir + "/data' " + args + " --report '" + json + "'");
        EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.output;
        EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
        auto out = nlohmann::json::parse(wbtest::readFile(json), nullptr, false);
        EXPECT_TRUE(out.is_object()) << r.output;
        return out;
    }

    // A tap on a HUD button, by the name the scene reports it under.
    std::vector<Press> tap(const nlohmann::json& buttons, const std::string& name, int frame) {
        const auto& b = buttons.at(name);
        return {{frame, "down", b[0], b[1]}, {frame + 2, "up", b[0], b[1]}};
    }

    std::string dir;
};

std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(SolarRun, LeftAloneForSixThousandFramesEveryBodyStaysAndEnergyHolds) {
    const auto start = report(2);
    const auto end = report(6000);
    EXPECT_EQ(end["solar.bodies"], start["solar.bodies"]);
    EXPECT_EQ(end["solar.names"], start["solar.names"]);
    EXPECT_GT(start["solar.bodies"].get<int>(), 50);  // star, planets and the belt
    for (const char* k : {"solar.kinetic", "solar.potential"}) {
        const double a = start[k].get<double>(), b = end[k].get<double>();
        EXPECT_LT(std::abs(b - a) / std::abs(a), 0.01) << k << " " << a << " -> " << b;
    }
    EXPECT_EQ(end["orbit.lines"], 0);
    EXPECT_EQ(end["solar.tool"], "Default");
    // Nothing flew into the giant's ring, and nothing was carved.
    EXPECT_EQ(end["solar.rings"], 1);
    EXPECT_EQ(end["solar.interiors"]["cratered"], 0);
}

TEST_F(SolarRun, FlingDrawsThePredictedOrbitsWhileHeldAndSendsTheStarOffOnRelease) {
    const auto first = report(2);
    const auto& buttons = first["solar.buttons"];
    const auto& star = first["solar.screen"]["Solace"];
    const double sx = star[0], sy = star[1];
    std::vector<Press> pull = tap(buttons, "Tool Fling", 5);
    pull.push_back({20, "down", sx, sy});
    for (int f = 21; f <= 40; ++f)
        pull.push_back({f, "move", sx + 0.003 * (f - 20), sy});  // pulled back to the right
    const auto held = report(60, pull);
    EXPECT_EQ(held["solar.tool"], "Fling");
    EXPECT_EQ(held["orbit.lines"], held["solar.bodies"]);  // every registered body shows its path
    // While held the star stays where it was picked up.
    EXPECT_NEAR(held["solar.screen"]["Solace"][0].get<double>(), sx, 0.003);

    pull.push_back({61, "up", sx + 0.06, sy});
    const auto released = report(240, pull);
    EXPECT_EQ(released["orbit.lines"], 0);
    // Pulled right, it flies left (on screen) at a tenth of the pull per second.
    EXPECT_LT(released["solar.screen"]["Solace"][0].get<double>(), sx - 0.01);
}

TEST_F(SolarRun, DraggingABodyMovesItAndDraggingEmptySpacePansButNotFromAButton) {
    const auto first = report(2);
    const auto& star = first["solar.screen"]["Solace"];
    const double sx = star[0], sy = star[1];
    std::vector<Press> drag{{10, "down", sx, sy}};
    for (int f = 11; f <= 40; ++f)
        drag.push_back({f, "move", sx + 0.004 * (f - 10), sy});
    const auto held = report(70, drag);
    // The star follows the pointer (0.12 of the screen to the right) at the remaining distance a second.
    EXPECT_GT(held["solar.screen"]["Solace"][0].get<double>(), sx + 0.06);
    EXPECT_EQ(held["solar.pan"], first["solar.pan"]);

    // Empty space: a drag pans the view, and the pan stays inside the limits however far it goes.
    std::vector<Press> pan{{10, "down", 0.5, 0.85}};
    for (int f = 11; f <= 70; ++f)
        pan.push_back({f, "move", 0.5, 0.85 - 0.012 * (f - 10)});
    const auto panned = report(90, pan);
    EXPECT_NE(panned["solar.pan"], first["solar.pan"]);
    EXPECT_LE(std::abs(panned["solar.pan"][1].get<double>()), 900.0);

    // The same drag started on a button does nothing.
    const auto& tool = first["solar.buttons"]["Tool Fling"];
    std::vector<Press> fromUi{{10, "down", tool[0], tool[1]}};
    for (int f = 11; f <= 70; ++f)
        fromUi.push_back({f, "move", tool[0].get<double>() + 0.006 * (f - 10), tool[1]});
    const auto still = report(90, fromUi);
    EXPECT_EQ(still["solar.pan"], first["solar.pan"]);
    EXPECT_EQ(still["solar.tool"], "Default");
}

TEST_F(SolarRun, HoldingTheRockToolSpraysRocks) {
    const auto first = report(2);
    std::vector<Press> spray = tap(first["solar.buttons"], "Tool Asteroids", 5);
    spray.push_back({20, "down", 0.3, 0.8});
    const auto held = report(80, spray);
    EXPECT_EQ(held["solar.tool"], "Asteroid");
    // One rock every 0.1 s of holding, counted down in whole frames (one every seventh frame at 60
    // frames a second): eight in the second held; a rock that meets something on the way bursts.
    EXPECT_GE(held["solar.rocks"].get<int>(), 5);
    EXPECT_LE(held["solar.rocks"].get<int>(), 11);
}

TEST_F(SolarRun, TappingWithTheBlackHoleToolDropsOneWhereverTapped) {
    const auto first = report(2);
    std::vector<Press> drop =
        tap(first["solar.buttons"], "Tool Black Hole", 5) +
        std::vector<Press>{
            {20, "down", 0.3, 0.8}, {22, "up", 0.3, 0.8}, {40, "down", 0.7, 0.2}, {42, "up", 0.7, 0.2}};
    const auto after = report(60, drop);
    EXPECT_EQ(after["solar.blackHoles"], 2);
    EXPECT_EQ(after["solar.bodies"].get<int>(), first["solar.bodies"].get<int>() + 2);
}

TEST_F(SolarRun, ABlackHoleDroppedBesideAPlanetSwallowsIt) {
    const auto first = report(2);
    const auto& rust = first["solar.screen"]["Rust"];
    const double x = rust[0].get<double>() + 0.03, y = rust[1];
    const auto after = report(240, tap(first["solar.buttons"], "Tool Black Hole", 5) +
                                       std::vector<Press>{{20, "down", x, y}, {22, "up", x, y}});
    const std::string names = after["solar.names"].dump();
    EXPECT_EQ(names.find("Rust"), std::string::npos) << names;
    EXPECT_NE(names.find("Black Hole"), std::string::npos) << names;
}

TEST_F(SolarRun, TheHeatBeamHeldOnAGasGiantDestroysIt) {
    const auto first = report(2);
    const auto& giant = first["solar.screen"]["Tempest"];
    std::vector<Press> beam = tap(first["solar.buttons"], "Tool Heat", 5);
    beam.push_back({20, "down", giant[0], giant[1]});
    const auto early = report(60, beam);
    EXPECT_EQ(early["solar.tool"], "Beam");
    EXPECT_NE(std::string(early["solar.names"].dump()).find("Tempest"), std::string::npos);
    const auto late = report(200, beam);
    EXPECT_EQ(std::string(late["solar.names"].dump()).find("Tempest"), std::string::npos)
        << late["solar.names"];
}

TEST_F(SolarRun, ATwoFingerPinchZoomsAndEscapeGoesBackToTheMainMenu) {
    nlohmann::json events = nlohmann::json::array();
    // Two fingers closing horizontally zoom out (ZoomAmount grows), so the camera backs away.
    events.push_back({{"frame", 10}, {"type", "down"}, {"x", 0.3}, {"y", 0.5}, {"finger", 0}});
    events.push_back({{"frame", 10}, {"type", "down"}, {"x", 0.7}, {"y", 0.5}, {"finger", 1}});
    for (int f = 11; f <= 30; ++f) {
        events.push_back(
            {{"frame", f}, {"type", "move"}, {"x", 0.3 + 0.005 * (f - 10)}, {"y", 0.5}, {"finger", 0}});
        events.push_back(
            {{"frame", f}, {"type", "move"}, {"x", 0.7 - 0.005 * (f - 10)}, {"y", 0.5}, {"finger", 1}});
    }
    events.push_back({{"frame", 31}, {"type", "up"}, {"x", 0.4}, {"y", 0.5}, {"finger", 0}});
    events.push_back({{"frame", 31}, {"type", "up"}, {"x", 0.6}, {"y", 0.5}, {"finger", 1}});
    std::ofstream(dir + "/pinch.json") << events.dump();
    const auto before = report(2);
    const auto after = report(120, {}, "--input '" + dir + "/pinch.json'");
    EXPECT_GT(after["camera.distance"].get<double>(), before["camera.distance"].get<double>() + 20.0);
    EXPECT_EQ(after["orbit.lines"], 0);
    EXPECT_EQ(after["solar.tool"], "Default");  // a gesture is not a tool action

    // Escape (scancode 41) goes back to the menu the sandbox is reached from.
    events.push_back({{"frame", 130}, {"type", "key"}, {"x", 41}, {"y", 1}});
    events.push_back({{"frame", 132}, {"type", "key"}, {"x", 41}, {"y", 0}});
    std::ofstream(dir + "/pinch.json") << events.dump();
    const auto back = report(400, {}, "--input '" + dir + "/pinch.json'");
    EXPECT_TRUE(back["solar.bodies"].is_null());
    EXPECT_EQ(back["scene.name"], "MainMenu");
}

namespace {

std::vector<Press> holdAt(double x, double y, int from, int to) {
    std::vector<Press> out{{from, "down", x, y}};
    for (int f = from + 1; f < to; ++f)
        out.push_back({f, "move", x, y});
    out.push_back({to, "up", x, y});
    return out;
}

}  // namespace

TEST_F(SolarRun, TheFreezeBeamStarvesTheStarRedUntilItExplodesAndItsShockwaveClearsTheSystem) {
    const auto first = report(2);
    const auto& buttons = first["solar.buttons"];
    const auto& sun = first["solar.screen"]["Solace"];
    const auto start = first["solar.stars"].at(0);
    const auto input =
        tap(buttons, "Tool Freeze", 5) + tap(buttons, "Speed 4x", 10) + holdAt(sun[0], sun[1], 20, 200);
    const auto cold = report(120, input);
    const auto star = cold["solar.stars"].at(0);
    EXPECT_LT(star["mass"].get<double>(), 0.5 * start["mass"].get<double>());
    EXPECT_LT(star["scale"].get<double>(), 0.5 * start["scale"].get<double>());
    EXPECT_LT(star["colour"][1].get<double>(), start["colour"][1].get<double>() - 0.1);  // redder
    EXPECT_EQ(cold["solar.shockwave"]["count"], 0);
    EXPECT_EQ(cold["solar.bodies"], first["solar.bodies"]);
    // Below a sixth of its mass it dies; its shockwave spreads and every body it reaches is gone.
    const auto after = report(230, input);
    EXPECT_TRUE(after["solar.stars"].empty()) << after["solar.stars"];
    EXPECT_EQ(after["solar.shockwave"]["count"], 1);
    EXPECT_GT(after["solar.shockwave"]["radius"].get<double>(), 400.0);
    EXPECT_LT(after["solar.bodies"].get<int>(), 10);
    EXPECT_EQ(after["solar.rings"], 0);  // the ringed giant is gone: its dust drifts off
}

TEST_F(SolarRun, TheHeatBeamGrowsTheStarToTwiceItsSizeAndWhitensIt) {
    const auto first = report(2);
    const auto& buttons = first["solar.buttons"];
    const auto& sun = first["solar.screen"]["Solace"];
    const auto start = first["solar.stars"].at(0);
    const auto hot = report(
        250, tap(buttons, "Tool Heat", 5) + tap(buttons, "Speed 4x", 10) + holdAt(sun[0], sun[1], 20, 300));
    const auto star = hot["solar.stars"].at(0);
    EXPECT_DOUBLE_EQ(star["mass"].get<double>(), 2.0 * start["mass"].get<double>());  // the clamp
    EXPECT_NEAR(star["scale"].get<double>(), 2.0 * start["scale"].get<double>(), 0.05);
    EXPECT_GT(star["colour"][2].get<double>(), start["colour"][2].get<double>() + 0.2);  // bluer
    EXPECT_EQ(hot["solar.bodies"], first["solar.bodies"]);
}

TEST_F(SolarRun, ABlackHoleCirclingTheStarDrawsAStreamAndDrainsItOnlyWhileNear) {
    const auto first = report(2);
    const auto& buttons = first["solar.buttons"];
    const double hx = first["solar.screen"]["Solace"][0].get<double>() + 0.12;
    const double hy = first["solar.screen"]["Solace"][1];
    const double startMass = first["solar.stars"].at(0)["mass"];
    // Drop a black hole beside the star and fling it sideways: slowly enough to circle the star, or
    // fast enough to swing out of reach.
    auto flung = [&](double pull) {
        std::vector<Press> in = tap(buttons, "Tool Black Hole", 5) +
                                std::vector<Press>{{12, "down", hx, hy}, {14, "up", hx, hy}} +
                                tap(buttons, "Tool Fling", 16);
        in.push_back({22, "down", hx, hy});
        for (int f = 23; f < 33; ++f)
            in.push_back({f, "move", hx, hy + pull * (f - 22) / 10.0});
        in.push_back({34, "up", hx, hy + pull});
        return in + tap(buttons, "Speed 4x", 40);
    };
    const auto circling = report(400, flung(0.2));
    EXPECT_EQ(circling["solar.streams"]["captured"], 1);
    EXPECT_EQ(circling["solar.streams"]["playing"], 1);
    EXPECT_GT(circling["solar.streams"]["particles"].get<int>(), 100);
    const double drained = circling["solar.stars"].at(0)["mass"];
    EXPECT_LT(drained, startMass - 1.5e7);
    EXPECT_LT(circling["solar.stars"].at(0)["scale"].get<double>(),
              first["solar.stars"].at(0)["scale"].get<double>());

    const auto away = report(200, flung(0.3));
    const auto further = report(400, flung(0.3));
    EXPECT_EQ(further["solar.streams"]["captured"], 1);
    EXPECT_EQ(further["solar.streams"]["playing"], 0);
    EXPECT_EQ(further["solar.stars"].at(0)["mass"], away["solar.stars"].at(0)["mass"]);
}

TEST_F(SolarRun, LabelsNameTheBodiesInViewAndArrowsPointToTheRest) {
    const auto r = report(5);
    const auto& labels = r["solar.labels"];
    EXPECT_EQ(labels["texts"]["Solace"], "Solace");
    EXPECT_EQ(labels["texts"]["Tempest"], "Tempest");
    EXPECT_GE(labels["arrows"].get<int>(), 1);  // the outer planets lie beyond a landscape screen
    // Every named body (star, six planets, two moons) has one or the other; the belt rocks none.
    EXPECT_EQ(labels["labels"].get<int>() + labels["arrows"].get<int>(), 9);
}

TEST_F(SolarRun, InJapaneseTheLabelsTakeTheirNamesFromTheJapaneseTable) {
    // The player chose Japanese earlier: the choice is in the data folder's settings.
    ASSERT_EQ(run("mkdir -p '" + dir + "/data'").exitCode, 0);
    ASSERT_TRUE(wb::Prefs::open(dir + "/data/" + wb::Prefs::kDefaultFileName));
    wb::Prefs::setString("USER_LOCALE", "Japanese");
    ASSERT_TRUE(wb::Prefs::save());
    wb::Prefs::useMemory();
    const auto table = nlohmann::json::parse(
        wbtest::readFile(std::string(WB_ASSETS_DIR) + "/Localisation/Japanese.json"), nullptr, false);
    ASSERT_TRUE(table.is_object());
    const auto r = report(5);
    const auto& texts = r["solar.labels"]["texts"];
    ASSERT_FALSE(texts.empty());
    const std::pair<const char*, const char*> names[] = {{"Solace", "SOLAR_BODY_SOLACE"},
                                                         {"Tempest", "SOLAR_BODY_TEMPEST"},
                                                         {"Verdance", "SOLAR_BODY_VERDANCE"}};
    for (const auto& [body, key] : names) {
        ASSERT_TRUE(table.contains(key)) << key;
        EXPECT_EQ(texts[body], table[key]) << body;
        EXPECT_NE(texts[body], body);  // not the English name
    }
}

TEST_F(SolarRun, RocksSprayedOnAPlanetCraterItWhereTheyStrike) {
    const auto first = report(2);
    const auto& giant = first["solar.screen"]["Tempest"];
    const auto after =
        report(120, tap(first["solar.buttons"], "Tool Asteroids", 5) + holdAt(giant[0], giant[1], 20, 110));
    EXPECT_GE(after["solar.interiors"]["cratered"].get<int>(), 1);
    EXPECT_LT(after["solar.interiors"]["left"]["Tempest"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(after["solar.interiors"]["left"]["Rime"].get<double>(), 1.0);  // untouched
}
