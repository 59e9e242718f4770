// The planet scene's sun through the real input path: the camera is turned until the sun is in view,
// a held laser on it sets off the supernova, whose blast sphere grows, and 2.5 s later the planet's
// apocalypse.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

// Frames are 0.05 s long.
struct StarRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-star"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const nlohmann::json& script, int frames, const std::string& name) {
        std::string in = dir + "/" + name + ".json", out = dir + "/" + name + "-report.json";
        std::ofstream(in) << script.dump();
        auto r =
            run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" + dir +
                "/" + name + "-data' --scene planet --planet Earth --weapon Laser --seed 3 --step 0.05" +
                " --input '" + in + "' --report '" + out + "' --frames " + std::to_string(frames));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
};

nlohmann::json event(int frame, const char* type, double x, double y) {
    return {{"frame", frame}, {"type", type}, {"x", x}, {"y", y}};
}

// Turns the camera with a drag across empty space so the sun comes into view (by frame 30).
nlohmann::json turnToTheSun() {
    nlohmann::json e = nlohmann::json::array({event(5, "down", 0.05, 0.05)});
    for (int i = 1; i <= 20; ++i)
        e.push_back(event(5 + i, "move", 0.05 + 0.7 * i / 20.0, 0.05 + 0.85 * i / 20.0));
    e.push_back(event(27, "up", 0.75, 0.9));
    return e;
}

}  // namespace

TEST_F(StarRun, AHeldLaserOnTheSunSetsOffTheSupernovaAndThenTheApocalypse) {
    auto view = play(turnToTheSun(), 35, "view");
    ASSERT_TRUE(view["star.screen"].is_array()) << "the drag brings the sun into view";
    const double x = view["star.screen"][0], y = view["star.screen"][1];
    EXPECT_FALSE(view["star.detonated"]);
    EXPECT_EQ(view["achievements.unlocked"], 0);

    nlohmann::json hold = turnToTheSun();
    hold.push_back(event(40, "down", x, y));
    hold.push_back(event(100, "up", x, y));
    auto blown = play(hold, 70, "blown");
    EXPECT_TRUE(blown["star.detonated"]) << "half a second of beam contact";
    EXPECT_FALSE(blown["planet.apocalypse"]) << "the countdown is still running";
    EXPECT_GT(blown["star.blastRadius"].get<double>(), 0.0);
    EXPECT_EQ(blown["achievements.unlocked"], 1) << "the star destroyed reached progress";

    auto later = play(hold, 200, "later");
    EXPECT_TRUE(later["planet.apocalypse"]);
    // 1.75 units a second, stopping past 20.
    EXPECT_GT(later["star.blastRadius"].get<double>(), 10.0);
    EXPECT_LT(later["star.blastRadius"].get<double>(), 20.0 + 0.1);
}

TEST_F(StarRun, TheFlatEarthsSunAndMoonCircleAndTheSunScorchesTheDisc) {
    auto run_ = [this](int frames, const std::string& name) {
        std::string out = dir + "/" + name + "-report.json";
        auto r =
            run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" + dir +
                "/" + name + "-data' --scene planet --planet 'Flat Earth' --seed 3 --step 0.05 --report '" +
                out + "' --frames " + std::to_string(frames));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    };
    auto early = run_(5, "early");
    auto late = run_(200, "late");
    ASSERT_EQ(early["planet.name"], "Flat Earth");
    EXPECT_EQ(early["flat.bodies"], 2) << "a sun and a moon";
    ASSERT_TRUE(early["flat.sun"].is_array());
    ASSERT_TRUE(late["flat.sun"].is_array());
    // Ten seconds at 2 degrees a second: the sun has moved about 3.8 units along its circle.
    const double dx = late["flat.sun"][0].get<double>() - early["flat.sun"][0].get<double>();
    const double dz = late["flat.sun"][2].get<double>() - early["flat.sun"][2].get<double>();
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 3.8, 0.5);
    EXPECT_GT(late["planet.killed"].get<double>(), 0.0) << "the sun scorched the people below it";
}

TEST_F(StarRun, ANewPlanetDuringTheCountdownRestoresTheSunAndNoApocalypseFollows) {
    auto view = play(turnToTheSun(), 35, "view");
    ASSERT_TRUE(view["star.screen"].is_array());
    const double x = view["star.screen"][0], y = view["star.screen"][1];
    ASSERT_TRUE(view["ui.buttons"].contains("reset"));
    const auto& r = view["ui.buttons"]["reset"];
    const double rx = r[0].get<double>() + r[2].get<double>() / 2,
                 ry = r[1].get<double>() + r[3].get<double>() / 2;

    // The laser warms up and the sun goes off at about frame 64; the apocalypse would follow 2.5 s
    // (50 frames) later.
    nlohmann::json hold = turnToTheSun();
    hold.push_back(event(40, "down", x, y));
    hold.push_back(event(68, "up", x, y));
    ASSERT_TRUE(play(hold, 70, "countdown")["star.detonated"]);

    // Resetting the planet sets it afresh: the same sun, whole again.
    nlohmann::json reset = hold;
    reset.push_back(event(80, "down", rx, ry));
    reset.push_back(event(82, "up", rx, ry));
    auto restored = play(reset, 180, "reset");
    EXPECT_FALSE(restored["planet.apocalypse"]) << "the countdown went with the old planet";
    EXPECT_FALSE(restored["star.detonated"]);
    EXPECT_EQ(restored["star.blastRadius"], 0.0);
    EXPECT_EQ(restored["planet.name"], "Earth");

    // Moving on to the next planet (the ] key) during the countdown: no apocalypse on it either.
    nlohmann::json next = hold;
    next.push_back({{"frame", 80}, {"type", "key"}, {"x", 48}, {"y", 1}});
    next.push_back({{"frame", 81}, {"type", "key"}, {"x", 48}, {"y", 0}});
    auto moved = play(next, 180, "next");
    EXPECT_NE(moved["planet.name"], "Earth");
    EXPECT_FALSE(moved["planet.apocalypse"]);
    EXPECT_FALSE(moved["star.detonated"]);
}
