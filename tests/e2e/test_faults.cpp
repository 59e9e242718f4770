// The real executable against bad files: a folder where a file belongs, a damaged asset, a bad
// catalogue entry, and command lines that ask for the impossible. None of them may crash the game,
// and a headless run whose data failed must not look like a clean one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

namespace fs = std::filesystem;

std::string exe() {
    return std::string("\"") + WB_EXE + "\"";
}

// The shipped assets, linked entry by entry into a scratch root so a test can damage a copy of one.
class FaultRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = wbtest::makeTempDir("wb-faults");
        ASSERT_FALSE(dir.empty());
        assets = dir + "/assets";
        link(fs::path(WB_ASSETS_DIR), assets);
    }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    // Links every file under from into to, as real folders, so single files can be swapped.
    static void link(const fs::path& from, const fs::path& to) {
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from)) {
            if (e.is_directory())
                link(e.path(), to / e.path().filename());
            else
                fs::create_symlink(e.path(), to / e.path().filename());
        }
    }
    // Replaces the linked file at the asset path rel with text (or a folder when text is null).
    void replace(const std::string& rel, const char* text) {
        const fs::path p = fs::path(assets) / rel;
        fs::remove(p);
        if (text)
            std::ofstream(p) << text;
        else
            fs::create_directory(p);
    }
    wbtest::RunResult headless(const std::string& args) {
        return run("WB_ASSETS='" + assets + "' " + exe() + " --headless --data-dir '" + dir + "/data' " +
                   args + " 2>&1");
    }

    std::string dir, assets;
};

}  // namespace

TEST_F(FaultRun, AFolderWhereAFileBelongsIsAClearErrorNotACrash) {
    fs::create_directory(dir + "/input");
    auto r = headless("--scene empty --frames 2 --input '" + dir + "/input'");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("cannot read input file " + dir + "/input: it is a directory"), std::string::npos)
        << r.output;

    // A planet shell that is a folder: the planet still comes up, the log names the path, and the
    // headless run says data failed.
    replace("meshes/planets/EarthShell", nullptr);
    r = headless("--scene planet --planet Earth --frames 3 --no-render");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find(assets + "/meshes/planets/EarthShell: it is a directory"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("game data file(s) failed to load"), std::string::npos) << r.output;
}

TEST_F(FaultRun, OneBadPlanetRecordCostsOnlyThatPlanet) {
    // 1e300 passes a range check as a double and is infinite as a float.
    std::ifstream in(std::string(WB_ASSETS_DIR) + "/planets/cinder.json");
    std::string cinder((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cinder.replace(cinder.find("\"range\": 12"), 11, "\"range\": 1e300");
    replace("planets/cinder.json", cinder.c_str());

    auto list = headless("--list planets");
    EXPECT_EQ(list.output.find("Cinder"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("Earth\n"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("planets/cinder.json': field 'coreTemps[0].range' must be a finite number"),
              std::string::npos)
        << list.output;

    auto r = headless("--scene planet --planet Earth --frames 3 --no-render");
    EXPECT_EQ(r.exitCode, 3) << r.output;
    // The same run with the shipped data exits 0.
    EXPECT_EQ(run(exe() + " --headless --data-dir '" + dir +
                  "/data' --scene planet --planet Earth --frames 3 "
                  "--no-render")
                  .exitCode,
              0);
}

TEST_F(FaultRun, ImpossibleAsksAreRefusedWithExitCode2) {
    struct Case {
        std::string args, message;
    };
    for (const Case& c :
         {Case{"--scene empty --frames 2 --size 8193x100", "--size wants WxH from 16 to 8192"},
          Case{"--scene empty --frames 100000001", "--frames wants at most 100000000"},
          Case{"--scene empty --frames 99999999999999999999999", "--frames wants at most"},
          Case{"--scene empty --frames 2 --no-render --screenshot x.png", "--screenshot needs rendering"}}) {
        auto r = headless(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
    // An unknown event type is named, cut short, never echoed whole.
    const std::string junk(5000, 'z');
    std::ofstream(dir + "/input.json") << R"([{"frame": 1, "type": ")" << junk << R"("}])";
    auto r = headless("--scene empty --frames 2 --input '" + dir + "/input.json'");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("has an unknown type 'zzzzzzzzzzzzzzzzzzzzzzzz...'"), std::string::npos)
        << r.output;
    EXPECT_LT(r.output.size(), 400u) << r.output;

    auto help = run(exe() + " --help");
    EXPECT_NE(help.output.find("  3  a headless run finished, but game data failed to load"),
              std::string::npos);
}
