// The atmosphere shells of the planet scene through the real executable: capable devices draw the full
// rim and older ones the simpler one, and the air always wears the colour of the planet on show, also
// after switching to a planet whose shell has not been shown before.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct AtmosphereRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-atmosphere"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const nlohmann::json& script, const std::string& args) {
        std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << script.dump();
        auto r =
            run(std::string("\"") + WB_EXE + "\" --headless --size 640x360 --no-render --data-dir '" + dir +
                "/data' --scene planet --planet Earth --input '" + in + "' --report '" + out + "' " + args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    std::string dir;
};

void expectColour(const nlohmann::json& colour, unsigned rgb) {
    ASSERT_TRUE(colour.is_array());
    const double want[3] = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(colour[i].get<double>(), want[i], 1e-3) << "channel " << i;
}

}  // namespace

TEST_F(AtmosphereRun, TheDeviceClassPicksTheRimMaterial) {
    const struct {
        const char* level;
        const char* material;
    } cases[] = {{"35", "Effects/Atmosphere"}, {"30", "Effects/AtmosphereSimple"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        auto r = play(nlohmann::json::array(), std::string("--frames 20 --shader-level ") + c.level);
        ASSERT_TRUE(r["planet.atmosphere"].is_object()) << "an atmosphere shell is on show";
        EXPECT_EQ(r["planet.atmosphere"]["object"], "Atmosphere Thick");
        EXPECT_EQ(r["planet.atmosphere"]["material"], c.material);
        expectColour(r["planet.atmosphere"]["colour"], 0x6FB7FF);  // the Earth's air
    }
}

TEST_F(AtmosphereRun, AShellShownForTheFirstTimeWearsTheNewPlanetsColour) {
    // "]" three times: Earth, Cinder, Rime (the same thick shell), then Umbra, the first on the thin one.
    constexpr int kRightBracket = 48;
    nlohmann::json keys = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        keys.push_back({{"frame", 10 + 20 * i}, {"type", "key"}, {"x", kRightBracket}, {"y", 1}});
        keys.push_back({{"frame", 11 + 20 * i}, {"type", "key"}, {"x", kRightBracket}, {"y", 0}});
    }
    auto r = play(keys, "--frames 90");
    ASSERT_EQ(r["planet.name"], "Umbra");
    ASSERT_TRUE(r["planet.atmosphere"].is_object());
    EXPECT_EQ(r["planet.atmosphere"]["object"], "Atmosphere Thin");
    expectColour(r["planet.atmosphere"]["colour"], 0x8A94A6);  // Umbra's record
}
