// Player conveniences of the real executable: F12 keeps a screenshot in the data folder and says
// where, and the phone services' report probes are there in a headless run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

class ConveniencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = wbtest::makeTempDir("wb-conv");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { run("rm -rf '" + dir + "'"); }
    std::string dir;
};

TEST_F(ConveniencesTest, F12SavesAScreenshotIntoTheDataFolderAndSaysWhere) {
    // F12 is scancode 69: pressed on frame 5, twice more on frame 9 (a second file, not an overwrite).
    std::ofstream(dir + "/in.json") << R"([{"frame":5,"type":"key","x":69,"y":1},
        {"frame":6,"type":"key","x":69,"y":0},{"frame":9,"type":"key","x":69,"y":1}])";
    auto r = run(std::string("\"") + WB_EXE + "\" --headless --data-dir '" + dir +
                 "/data' --scene planet --planet Earth --frames 12 --input '" + dir + "/in.json' --report '" +
                 dir + "/report.json'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> shots;
    for (auto& e : std::filesystem::directory_iterator(dir + "/data/screenshots"))
        shots.push_back(e.path().string());
    ASSERT_EQ(shots.size(), 2u) << r.output;
    for (auto& s : shots) {
        EXPECT_GT(std::filesystem::file_size(s), 1000u);
        EXPECT_NE(r.output.find("screenshot saved to " + s), std::string::npos) << r.output;
    }
    auto report = nlohmann::json::parse(wbtest::readFile(dir + "/report.json"));
    EXPECT_EQ(report["services.reviewRequested"], 0) << "one planet load is below the threshold";
    EXPECT_TRUE(report.contains("services.reminderDue"));
}

}  // namespace
