// The golden determinism run: the "golden" scene plays a fixed, busy script on the Earth (several
// weapons, carving, debris, a planet reset half way; see game/scenes/GoldenRun.h) with a fixed seed and
// frame step, and the run's report and its state hash (every chunk density and rigid body pose, bit for
// bit) must equal the values committed here. The release and the sanitizer suites both run it; they
// build with the same floating-point flags (-ffp-contract=off -fno-fast-math, top CMakeLists.txt), so
// both reach the same bits.
//
// When a change moves the run on purpose (a weapon's tuning, the mesher, the physics step, the script),
// update both values from a release build:
//   build/test/worldbreaker --headless --scene golden --planet Earth --frames 720 --no-render
//       --size 320x180 --seed 1 --data-dir /tmp/golden --report /tmp/golden.json   (one line)
// copy "state.hash" into kGoldenHash below and the rest of the report into
// tests/data/golden/golden_run.json, and say in the commit message why the run moved. A hash that moves
// without such a reason is a determinism bug (uninitialised state, iteration over addresses, a
// wall-clock read, a flag that changes floating point): find it rather than update the constant.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "tests/support/Run.h"

namespace {

/// state.hash of the golden run. Update only with a reason in the commit (see the file comment).
constexpr const char* kGoldenHash = "39dd0deab32c5174";

nlohmann::json goldenRun(const std::string& dir) {
    const std::string json = dir + "/report.json";
    auto r = wbtest::run(std::string("\"") + WB_EXE +
                         "\" --headless --scene golden --planet Earth --frames 720 --no-render --size 320x180"
                         " --seed 1 --data-dir '" +
                         dir + "/data' --report '" + json + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return nlohmann::json::parse(wbtest::readFile(json), nullptr, false);
}

}  // namespace

TEST(GoldenRun, ReportAndStateHashEqualTheCommittedValues) {
    const std::string dir = wbtest::makeTempDir("wb-golden");
    nlohmann::json report = goldenRun(dir);
    wbtest::run("rm -rf '" + dir + "'");
    ASSERT_TRUE(report.is_object());

    // The run must be the busy one it claims to be, or the hash guards little.
    EXPECT_GE(report["stats.weaponsFired"].get<int>(), 20);
    EXPECT_GT(report["debris.alive"].get<int>(), 0);
    EXPECT_LT(report["planet.mass"].get<double>(), report["planet.fullMass"].get<double>());

    EXPECT_EQ(report["state.hash"], kGoldenHash) << "the simulation's state moved; see the file comment";
    report.erase("state.hash");
    const nlohmann::json expected =
        nlohmann::json::parse(wbtest::readFile(WB_TEST_DATA_DIR "/golden/golden_run.json"), nullptr, false);
    ASSERT_TRUE(expected.is_object()) << "tests/data/golden/golden_run.json is missing or not JSON";
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(report[it.key()], it.value()) << it.key();
    // A probe added since the values were committed is not a failure; it joins them at the next update.
    for (auto it = report.begin(); it != report.end(); ++it)
        if (!expected.contains(it.key()))
            std::printf("golden run: probe %s is not in golden_run.json yet\n", it.key().c_str());
}
