// Balls, presents and the voxel asteroid through the real game: a dozen balls thrown at the Earth pile
// up and one missile salvo sets the whole pile off; a present set off by a laser opens and releases its
// weapon; a voxel asteroid chipped by a held laser on its way arrives smaller and still carves a crater.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

// SDL scancodes of the weapon keys: 1 selects the laser, 8 the missile salvo.
constexpr int kKey1 = 30;
constexpr int kKey8 = 37;

struct Balls : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-balls"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const std::string& weapon, const nlohmann::json& script, int frames) {
        const std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << script.dump();
        auto r =
            run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" + dir +
                "/data" + std::to_string(runs++) + "' --scene planet --planet Earth --weapon " + weapon +
                " --seed 3 --input '" + in + "' --report '" + out + "' --frames " + std::to_string(frames));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
    int runs = 0;
};

void tap(nlohmann::json& e, int frame, double x, double y) {
    e.push_back({{"frame", frame}, {"type", "down"}, {"x", x}, {"y", y}});
    e.push_back({{"frame", frame + 1}, {"type", "up"}, {"x", x}, {"y", y}});
}

void key(nlohmann::json& e, int frame, int scancode) {
    e.push_back({{"frame", frame}, {"type", "key"}, {"x", scancode}, {"y", 1}});
    e.push_back({{"frame", frame + 2}, {"type", "key"}, {"x", scancode}, {"y", 0}});
}

// Twelve balls thrown at a small patch around the middle of the planet.
nlohmann::json dozenBalls() {
    nlohmann::json e = nlohmann::json::array();
    const double offsets[12][2] = {{0, 0},     {-.03, 0},   {.03, 0},    {0, -.03}, {0, .03},    {-.04, -.04},
                                   {.04, .04}, {-.04, .04}, {.04, -.04}, {0, 0},    {-.01, .01}, {.01, -.01}};
    for (int i = 0; i < 12; ++i)
        tap(e, 10 + 20 * i, 0.5 + offsets[i][0], 0.5 + offsets[i][1]);
    return e;
}

}  // namespace

TEST_F(Balls, ADozenBallsPileUpAndOneMissileSalvoSetsTheWholePileOff) {
    nlohmann::json pile = dozenBalls();
    auto resting = play("Ball", pile, 420);
    EXPECT_EQ(resting["balls.alive"], 12) << "every ball thrown lies on the planet";
    EXPECT_EQ(resting["balls.explosions"], 0) << "bouncing wears them, it does not set them off";

    nlohmann::json chain = pile;
    key(chain, 420, kKey8);
    tap(chain, 430, 0.5, 0.5);
    auto after = play("Ball", chain, 800);
    EXPECT_EQ(after["weapon.selected"], "MissileSalvo");
    EXPECT_EQ(after["balls.alive"], 0) << "the salvo's blasts set the pile off, and it takes itself apart";
    EXPECT_GE(after["balls.explosions"].get<int>(), 1);
    EXPECT_LT(after["planet.mass"].get<double>(), resting["planet.mass"].get<double>() - 100.0)
        << "the chain blows craters into the rock";
}

TEST_F(Balls, APresentSetOffByALaserOpensAndReleasesItsWeapon) {
    nlohmann::json e = nlohmann::json::array();
    tap(e, 10, 0.5, 0.5);
    key(e, 150, kKey1);
    e.push_back({{"frame", 160}, {"type", "down"}, {"x", 0.5}, {"y", 0.5}});
    e.push_back({{"frame", 200}, {"type", "up"}, {"x", 0.5}, {"y", 0.5}});
    auto before = play("Present", e, 140);
    EXPECT_EQ(before["balls.alive"], 1) << "the present rests on the planet";
    EXPECT_EQ(before["presents.opened"], 0);
    auto after = play("Present", e, 320);
    EXPECT_EQ(after["presents.opened"], 1);
    EXPECT_GE(after["presents.released"].get<int>(), 1) << "at least one weapon copy came out";
}

TEST_F(Balls, AVoxelAsteroidChippedByALaserOnItsWayArrivesSmallerAndCarvesACrater) {
    nlohmann::json plain = nlohmann::json::array();
    tap(plain, 10, 0.5, 0.5);
    // The rock flies in from just above the view's middle; the beam follows it down the screen.
    nlohmann::json lasered = plain;
    key(lasered, 140, kKey1);
    lasered.push_back({{"frame", 150}, {"type", "down"}, {"x", 0.5}, {"y", 0.56}});
    for (int f = 160; f < 260; f += 10)
        lasered.push_back({{"frame", f}, {"type", "move"}, {"x", 0.5}, {"y", 0.56 - 0.0004 * (f - 150)}});
    lasered.push_back({{"frame", 260}, {"type", "up"}, {"x", 0.5}, {"y", 0.52}});

    auto whole = play("VoxelAsteroid", plain, 600);
    auto chipped = play("VoxelAsteroid", lasered, 600);
    ASSERT_TRUE(whole["voxelAsteroid"].is_object());
    ASSERT_TRUE(chipped["voxelAsteroid"].is_object());
    const int wholeAtImpact = whole["voxelAsteroid"]["solidAtImpact"];
    const int chippedAtImpact = chipped["voxelAsteroid"]["solidAtImpact"];
    ASSERT_GT(wholeAtImpact, 0) << "the rock reached the planet";
    ASSERT_GT(chippedAtImpact, 0) << "the chipped rock reached the planet too";
    EXPECT_LT(chippedAtImpact, wholeAtImpact - 30) << "the laser took rock off on the way";
    for (const auto* r : {&whole, &chipped})
        EXPECT_LT((*r)["planet.mass"].get<double>(), (*r)["planet.fullMass"].get<double>() - 100.0)
            << "the rock grinds a crater into the planet";
}
