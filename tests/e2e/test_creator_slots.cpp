// The custom planet save slots played through the real executable: a painted planet saved to slot 2
// comes back after a restart with the same data folder, pixel for pixel, with the day it was saved on
// its slot; a slot file cut short shows as damaged, is kept aside, and the other slots still load.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/InputScript.h"
#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct SlotsRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-slots"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    nlohmann::json play(const nlohmann::json& script, int frames, const std::string& extra = "--no-render") {
        std::string in = dir + "/input.json", out = dir + "/report.json";
        std::ofstream(in) << script.dump();
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --data-dir '" + dir +
                     "/data' --scene planet --planet 'Custom Planet' --weapon Laser --seed 3 --step 0.05" +
                     " --size 640x360 --input '" + in + "' --report '" + out + "' --frames " +
                     std::to_string(frames) + " " + extra);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        lastOutput = r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false);
    }
    // A tap on a button; its rectangle is read once from a run that stops just before it (the layout
    // never moves a button between runs of the same size).
    void tap(nlohmann::json& script, int frame, const std::string& name) {
        if (!rects.count(name)) {
            nlohmann::json before = play(script, frame);
            ASSERT_TRUE(before["ui.buttons"].contains(name)) << name << ": " << before["ui.buttons"];
            rects[name] = before["ui.buttons"][name];
        }
        wbtest::tapCentre(script, frame, rects[name]);
    }
    // A planet painted with mountains and a city.
    nlohmann::json paintedPlanet() {
        nlohmann::json script = nlohmann::json::array();
        tap(script, 4, "create.brush");
        tap(script, 12, "create.raise");
        wbtest::stroke(script, 16, 30, 0.40, 0.38, 0.52, 0.34);
        tap(script, 52, "create.population");
        wbtest::stroke(script, 58, 30, 0.44, 0.40, 0.50, 0.38);
        return script;
    }
    static const nlohmann::json& slot(const nlohmann::json& report, int n) {
        return report["creator.slots"]["slots"][static_cast<std::size_t>(n - 1)];
    }
    std::string slotFile(int n) const { return dir + "/data/CustomPlanetSaveGameData" + std::to_string(n); }
    // Today in universal time, as the window writes it in English.
    static std::string today() {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
        return text;
    }
    static std::vector<unsigned char> pixels(const std::string& png, int& w, int& h) {
        int n = 0;
        stbi_uc* p = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                           static_cast<int>(png.size()), &w, &h, &n, 4);
        std::vector<unsigned char> out(p, p + (p ? static_cast<std::size_t>(w) * h * 4 : 0));
        stbi_image_free(p);
        return out;
    }

    std::string dir, lastOutput;
    std::map<std::string, nlohmann::json> rects;
};

}  // namespace

TEST_F(SlotsRun, APaintedPlanetSavedToSlotTwoComesBackAfterARestart) {
    nlohmann::json script = paintedPlanet();
    tap(script, 100, "create.save");
    auto window = play(script, 110);
    ASSERT_TRUE(window["creator.slots"]["open"].get<bool>()) << window["creator.slots"];
    EXPECT_EQ(window["creator.slots"]["mode"], "save");
    EXPECT_EQ(slot(window, 2)["label"], "Empty");
    EXPECT_TRUE(slot(window, 2)["enabled"].get<bool>()) << "an empty slot takes a save";
    tap(script, 112, "slots.2");
    tap(script, 122, "slots.close");
    const std::string before = dir + "/before.png";
    auto saved = play(script, 150, "--screenshot '" + before + "'");
    const int population = saved["planet.population"].get<int>();
    EXPECT_GT(population, 0) << "the city was painted";
    EXPECT_EQ(slot(saved, 2)["state"], "saved");
    EXPECT_EQ(slot(saved, 2)["label"], today()) << "the slot shows the day it was saved";
    EXPECT_TRUE(std::filesystem::exists(slotFile(2)));
    EXPECT_FALSE(std::filesystem::exists(slotFile(1)));

    // The next day of play: the same folder, a fresh planet, slot 2 loaded.
    rects.clear();
    nlohmann::json again = nlohmann::json::array();
    tap(again, 100, "create.load");
    auto loadWindow = play(again, 110);
    EXPECT_EQ(loadWindow["creator.slots"]["mode"], "load");
    EXPECT_EQ(loadWindow["planet.population"], 0) << "a fresh custom planet";
    EXPECT_EQ(slot(loadWindow, 2)["label"], today());
    EXPECT_TRUE(slot(loadWindow, 2)["enabled"].get<bool>());
    for (int empty : {1, 3, 4}) {
        EXPECT_FALSE(slot(loadWindow, empty)["enabled"].get<bool>())
            << "empty slot " << empty << " greyed out";
        EXPECT_FALSE(loadWindow["ui.buttons"].contains("slots." + std::to_string(empty)));
    }
    tap(again, 112, "slots.2");
    const std::string after = dir + "/after.png";
    auto loaded = play(again, 150, "--screenshot '" + after + "'");
    EXPECT_EQ(loaded["planet.population"], population);
    EXPECT_EQ(loaded["planet.killed"], 0);
    EXPECT_FALSE(loaded["creator.slots"]["open"].get<bool>()) << "loading closes the window";

    int wa = 0, ha = 0, wb = 0, hb = 0;
    const auto pa = pixels(wbtest::readFile(before), wa, ha), pb = pixels(wbtest::readFile(after), wb, hb);
    ASSERT_FALSE(pa.empty());
    ASSERT_EQ(pa.size(), pb.size());
    // The planet as saved: its ridge and city where they were painted, the same at the same moment.
    double total = 0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < pa.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(static_cast<int>(pa[i + c]) - static_cast<int>(pb[i + c]));
            total += d;
            far += d > 48 ? 1 : 0;
        }
    const double mean = total / static_cast<double>(pa.size() / 4 * 3);
    EXPECT_LT(mean, 2.0) << "mean channel difference";
    EXPECT_LT(far, pa.size() / 4 / 200) << "pixels far off";
}

TEST_F(SlotsRun, ATruncatedSlotShowsAsDamagedIsKeptAsideAndTheOthersLoad) {
    nlohmann::json script = paintedPlanet();
    tap(script, 100, "create.save");
    tap(script, 110, "slots.1");
    tap(script, 116, "slots.3");
    auto saved = play(script, 124);
    ASSERT_EQ(slot(saved, 1)["state"], "saved");
    ASSERT_EQ(slot(saved, 3)["state"], "saved");
    const int population = saved["planet.population"].get<int>();
    // Slot 3 cut in half, as a full disk or a bad card might leave it.
    const std::string whole = wbtest::readFile(slotFile(3));
    const std::string cut = whole.substr(0, whole.size() / 2);
    std::ofstream(slotFile(3), std::ios::binary | std::ios::trunc) << cut;

    rects.clear();
    nlohmann::json again = nlohmann::json::array();
    tap(again, 100, "create.load");
    auto window = play(again, 110);
    EXPECT_EQ(slot(window, 3)["state"], "damaged");
    EXPECT_EQ(slot(window, 3)["label"], "Damaged");
    EXPECT_FALSE(slot(window, 3)["enabled"].get<bool>()) << "a damaged slot cannot be loaded";
    EXPECT_EQ(slot(window, 1)["state"], "saved");
    EXPECT_NE(lastOutput.find("failed to LoadCustomPlanet, reason: "), std::string::npos) << lastOutput;
    // Kept aside byte for byte, never deleted; the slot itself is free again.
    EXPECT_FALSE(std::filesystem::exists(slotFile(3)));
    ASSERT_TRUE(std::filesystem::exists(slotFile(3) + ".damaged"));
    EXPECT_EQ(wbtest::readFile(slotFile(3) + ".damaged"), cut);

    tap(again, 112, "slots.1");
    auto loaded = play(again, 130);
    EXPECT_EQ(loaded["planet.population"], population) << "slot 1 loads beside the damaged one";
    EXPECT_EQ(slot(loaded, 3)["state"], "damaged") << "still shown until a new save fills it";
}
