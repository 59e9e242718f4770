// Crash safety of saved state: the real game, saving its settings store and its encrypted record several
// times a frame, is killed with SIGKILL at random moments; every restart must open the store cleanly and
// find the last generation it had reported as saved (or the one it was committing) whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "tests/support/Run.h"

using wbtest::run;

namespace {

struct KillRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-kill"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    // Starts the game saving every frame with its output going to log, and kills it delay after it
    // starts or, with afterFirstSave, delay after it reports its first save (start-up time varies
    // a lot between builds).
    void runAndKill(std::chrono::milliseconds delay, bool afterFirstSave, const std::string& log) {
        ::unlink(log.c_str());  // so the wait below cannot read the last round's log
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("WB_SOAK_SAVES", "4", 1);
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            const std::string data = dir + "/data";
            ::execl(WB_EXE, WB_EXE, "--headless", "--no-render", "--data-dir", data.c_str(), "--scene",
                    "planet", "--soak", "--seed", "5", "--frames", "100000", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto started = std::chrono::steady_clock::now();
        while (afterFirstSave && lastReported(wbtest::readFile(log)) < 0 &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(120))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended before it was killed:\n"
            << wbtest::readFile(log);
    }

    // The last generation the killed run reported as committed, or -1.
    static long lastReported(const std::string& output) {
        static const std::string prefix = "soak: saved generation ";
        long last = -1;
        for (std::size_t at = output.find(prefix); at != std::string::npos;
             at = output.find(prefix, at + 1)) {
            const std::size_t end = output.find('\n', at);
            if (end == std::string::npos) break;  // a line cut short by the kill
            last = std::stol(output.substr(at + prefix.size(), end - at - prefix.size()));
        }
        return last;
    }

    // Starts the game again for two frames (no saving) and returns what its first frame found.
    nlohmann::json restart() {
        const std::string report = dir + "/r.json";
        auto r = run(std::string("\"") + WB_EXE + "\" --headless --no-render --data-dir '" + dir +
                     "/data' --scene planet --soak --frames 2 --report '" + report + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const auto j = nlohmann::json::parse(wbtest::readFile(report), nullptr, false);
        return j.is_object() && j.contains("soak") ? j["soak"]["store"] : nlohmann::json();
    }

    std::string dir;
};

}  // namespace

TEST_F(KillRun, EverySaveBeforeAKillSurvivesIt) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("kill times drawn with seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Every fourth kill from the start (often while the game is starting), the others while it saves.
    std::uniform_int_distribution<int> delayMs(0, 1500);
    long known = 0;  // the generation the store held after the last restart
    int killedWhileSaving = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string log = dir + "/killed.log";
        const auto delay = std::chrono::milliseconds(delayMs(rng));
        runAndKill(delay, round % 4 != 0, log);
        const long reported = lastReported(wbtest::readFile(log));
        if (reported >= 0) ++killedWhileSaving;

        const nlohmann::json store = restart();
        ASSERT_TRUE(store.is_object()) << "killed after " << delay.count() << " ms";
        EXPECT_EQ(store["movedAside"], false) << store;
        EXPECT_EQ(store["persistent"], true) << store;
        EXPECT_EQ(store["valuesIntact"], true) << store;
        EXPECT_EQ(store["recordLoads"], true) << store;
        EXPECT_EQ(store["recordMatches"], true) << store;
        EXPECT_EQ(store["graphicsLevelValid"], true) << store;
        // What was reported saved is there; at most the generation being committed at the kill is newer.
        const long found = store["generation"].get<long>();
        const long floor = std::max(known, reported);
        EXPECT_GE(found, floor) << "killed after " << delay.count() << " ms; reported " << reported;
        EXPECT_LE(found, floor + 1) << "killed after " << delay.count() << " ms; reported " << reported;
        known = found;
    }
    // The kills meant to land while the game saves must have done so, or the test proves little.
    EXPECT_GE(killedWhileSaving, 7);
}
