// Drives the real executable: command line, the headless runner's files, determinism, and a real
// window under a virtual X server.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

// Launches the game as a separate process and judges it from outside, by its exit code, its
// console output and the files it writes. The fixture gives each test a temporary folder that
// serves as the game's data directory and holds inputs, reports and screenshots until the test
// ends. Tests that run headless build their command line through one helper, while the version,
// help and list checks and the windowed test assemble their own.
std::string exe() {
    return std::string("\"") + WB_EXE + "\"";
}

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = wbtest::makeTempDir("wb-e2e");
        // A fatal failure here keeps the test body from running; with an empty name, the paths
        // built from it would begin at the file system root.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { run("rm -rf '" + dir + "'"); }
    // The caller's arguments go last and unquoted, so paths among them must bring their own
    // quotes.
    std::string headless(const std::string& args) {
        return exe() + " --headless --data-dir '" + dir + "/data' " + args;
    }
    std::string dir;
};

}  // namespace

TEST_F(RunnerTest, VersionHelpAndLists) {
    auto v = run(exe() + " --version");
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_NE(v.output.find("worldbreaker "), std::string::npos);
    auto h = run(exe() + " --help");
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_NE(h.output.find("--headless"), std::string::npos);
    auto l = run(exe() + " --list scenes");
    EXPECT_EQ(l.exitCode, 0);
    // The newline in the pattern ties the name to the end of an output line.
    EXPECT_NE(l.output.find("empty\n"), std::string::npos);
}

TEST_F(RunnerTest, BadCommandLinesAreClearErrorsWithExitCode2) {
    struct Case {
        std::string args, message;
    };
    // Each case pairs arguments with a fragment of the expected message, so the rest of the
    // wording can change without breaking the test.
    for (const Case& c :
         {Case{"--scene nowhere", "unknown scene 'nowhere'"}, Case{"--frames abc", "--frames wants"},
          Case{"--size 12", "--size wants WxH"}, Case{"--bogus", "unknown option --bogus"},
          Case{"--list nothing", "--list takes scenes"},
          Case{"--scene empty --input /nonexistent.json", "cannot read input file"}}) {
        auto r = run(headless(c.args));
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// The cases cover wrong types, numbers out of range and a wrong outer shape. 18446744073709551615
// is the largest unsigned 64-bit value and would turn into -1 if narrowed to a signed one, so it
// has to be refused as out of range like the plain -3.
TEST_F(RunnerTest, MalformedInputFilesAreClearErrorsWithExitCode2) {
    struct Case {
        std::string events, message;
    };
    // A field of the wrong kind used to end the runner with an uncaught exception.
    for (const Case& c : {Case{R"([{"frame": 1, "type": "down", "x": "left"}])", "needs numbers for x and y"},
                          Case{R"([{"frame": 1, "type": "move", "y": [0.5]}])", "needs numbers for x and y"},
                          Case{R"([{"frame": 1, "type": "down", "finger": 1e300}])", "a finger from 0 to 31"},
                          Case{R"([{"frame": 1, "type": "up", "finger": -1}])", "a finger from 0 to 31"},
                          Case{R"([{"frame": 18446744073709551615, "type": "up"}])", "has a frame outside"},
                          Case{R"([{"frame": -3, "type": "up"}])", "has a frame outside"},
                          Case{R"([{"frame": 1, "type": "key", "x": 1e300, "y": 1}])", "x is not a scancode"},
                          Case{R"({"frame": 1})", "is not a JSON array"}}) {
        const std::string file = dir + "/input.json";
        std::ofstream(file) << c.events;
        auto r = run(headless("--scene empty --frames 2 --input '" + file + "'"));
        EXPECT_EQ(r.exitCode, 2) << c.events << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.events << "\n" << r.output;
    }
}

TEST_F(RunnerTest, EmptySceneWritesScreenshotAndReport) {
    std::string png = dir + "/out.png", json = dir + "/out.json";
    auto r = run(headless("--scene empty --frames 10 --size 320x180 --screenshot '" + png + "' --report '" +
                          json + "'"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string pngBytes = wbtest::readFile(png);
    // More than the 8 bytes of the PNG signature, which also keeps the substr below within the
    // string.
    ASSERT_GT(pngBytes.size(), 8u);
    // The signature starts with a non-text byte, so the letters sit at offsets 1 to 3.
    EXPECT_EQ(pngBytes.substr(1, 3), "PNG");
    auto report = nlohmann::json::parse(wbtest::readFile(json));
    EXPECT_EQ(report["frames"], 10);
    EXPECT_EQ(report["time.frame"], 10);
}

TEST_F(RunnerTest, SameSeedGivesSameReport) {
    // Both runs use the same data folder, so the second also shows that whatever the first left
    // there does not change the report.
    auto once = [&](const std::string& name) {
        std::string json = dir + "/" + name;
        auto r = run(headless("--scene empty --frames 30 --no-render --seed 5 --report '" + json + "'"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return wbtest::readFile(json);
    };
    std::string a = once("a.json"), b = once("b.json");
    // Two empty reports would pass the comparison below without proving anything.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(RunnerTest, OpensARealWindowUnderXvfb) {
    // Skipped rather than failed where the tool is absent, since the shell's "command -v" exits
    // non-zero for a name it cannot find.
    if (run("command -v xvfb-run").exitCode != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    // The -a flag below lets xvfb-run pick a free display number, so a server already running does
    // not get in the way.
    std::string png = dir + "/window.png";
    // A real window: the X11 driver, not the offscreen one CTest sets for the other tests.
    auto r = run("env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1280x800x24' " + exe() +
                 " --windowed --data-dir '" + dir + "/data' --size 640x360 --frames 20 --screenshot '" + png +
                 "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GT(wbtest::readFile(png).size(), 8u);
}
