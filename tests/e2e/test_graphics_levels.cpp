// The graphics levels as the player steps them with G, judged on the frames the real game draws: each
// step to a level with another render scale or profile draws differently, and levels 0 and 1, which
// share the low profile at half scale, draw alike (but for the HUD's quality pips, which show the
// level).
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

constexpr int kKeyG = 10;  // the G key's scancode

struct GraphicsLevels : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-graphics"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    // The last frame (PNG bytes) after pressing G `steps` times from a first start, the level the game
    // reports, and where the graphics button is. A first start is at level 2 on an ES 3 device, at 0 on a
    // software renderer.
    struct Frame {
        std::string png;
        int level = -1;
        nlohmann::json graphicsButton;  // [x, y, w, h] in 0..1 from the top left
    };
    Frame frameAfter(int steps) {
        nlohmann::json keys = nlohmann::json::array();
        for (int i = 0; i < steps; ++i) {
            keys.push_back({{"frame", 3 + 3 * i}, {"type", "key"}, {"x", kKeyG}, {"y", 1}});
            keys.push_back({{"frame", 4 + 3 * i}, {"type", "key"}, {"x", kKeyG}, {"y", 0}});
        }
        const std::string tag = std::to_string(steps);
        const std::string in = dir + "/keys" + tag + ".json", png = dir + "/frame" + tag + ".png",
                          out = dir + "/report" + tag + ".json";
        std::ofstream(in) << keys.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --size 480x270 --data-dir '" + dir +
                     "/data" + tag + "' --scene planet --planet Earth --frames 20 --input '" + in +
                     "' --screenshot '" + png + "' --report '" + out + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        auto report = nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
        const int level = report.is_object() && report["graphics.level"].is_number()
                              ? report["graphics.level"].get<int>()
                              : -1;
        nlohmann::json button = report.is_object() ? report["ui.buttons"]["graphics"] : nlohmann::json();
        return {wbtest::readFile(png), level, button};
    }
    // True when two frames have the same pixels outside the graphics button (its pips show the level).
    static bool sameOutsidePips(const Frame& a, const Frame& b) {
        int wa = 0, ha = 0, wb = 0, hb = 0, n = 0;
        auto decode = [&n](const std::string& png, int& w, int& h) {
            stbi_uc* p = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                               static_cast<int>(png.size()), &w, &h, &n, 4);
            std::vector<stbi_uc> out(p, p + (p ? static_cast<std::size_t>(w) * h * 4 : 0));
            stbi_image_free(p);
            return out;
        };
        auto pa = decode(a.png, wa, ha), pb = decode(b.png, wb, hb);
        if (pa.empty() || wa != wb || ha != hb || !a.graphicsButton.is_array()) return false;
        const auto& r = a.graphicsButton;
        const int x0 = static_cast<int>(r[0].get<double>() * wa) - 1,
                  y0 = static_cast<int>(r[1].get<double>() * ha) - 1,
                  x1 = static_cast<int>((r[0].get<double>() + r[2].get<double>()) * wa) + 1,
                  y1 = static_cast<int>((r[1].get<double>() + r[3].get<double>()) * ha) + 1;
        for (int y = 0; y < ha; ++y)
            for (int x = 0; x < wa; ++x) {
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1) continue;
                const std::size_t i = (static_cast<std::size_t>(y) * wa + x) * 4;
                for (int c = 0; c < 4; ++c)
                    if (pa[i + c] != pb[i + c]) return false;
            }
        return true;
    }
    std::string dir;
};

}  // namespace

TEST_F(GraphicsLevels, EachLevelDrawsAsItsRenderSettingsSay) {
    // Four presses pass every level once, from wherever the first start put it.
    Frame frame[4];
    int first = -1;
    for (int steps = 0; steps < 4; ++steps) {
        Frame f = frameAfter(steps);
        if (steps == 0) first = f.level;
        ASSERT_GE(first, 0);
        ASSERT_EQ(f.level, (first + steps) % 4) << "after " << steps << " presses";
        ASSERT_FALSE(f.png.empty());
        frame[f.level] = f;
    }
    EXPECT_FALSE(sameOutsidePips(frame[3], frame[2])) << "full scale against three quarters";
    EXPECT_FALSE(sameOutsidePips(frame[1], frame[2])) << "the low profile at half scale against the high one";
    EXPECT_TRUE(sameOutsidePips(frame[0], frame[1])) << "levels 0 and 1 share every render setting";
    EXPECT_NE(frame[0].png, frame[1].png) << "the HUD's pips tell them apart";
}
