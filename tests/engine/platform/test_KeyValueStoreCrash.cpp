// A writer process is killed at random moments while it saves; every value whose save() had returned
// before the kill must be there afterwards, and each save must land whole or not at all.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/engine/platform/TempDir.h"

namespace wb {
namespace {

constexpr int kSpread = 37;  // keys that each save touches in rotation

// Runs in the child: continues the sequence from the stored counter and reports each finished save.
[[noreturn]] void writeUntilKilled(const std::string& path, int reportFd) {
    Log::setEcho(false);
    KeyValueStore store(path);
    for (std::int32_t n = store.getInt("counter") + 1;; ++n) {
        store.setInt("counter", n);
        store.setString("text", fmt::format("value {}", n));
        store.setFloat("half", static_cast<float>(n) * 0.5f);
        store.setInt(fmt::format("key{}", n % kSpread), n);
        if (!store.save()) _exit(3);
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

TEST(KeyValueStoreCrash, EverySavedValueSurvivesSigkill) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::mt19937 rng(12345);
    std::int32_t lastReported = 0;

    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(path, fds[1]);
        }
        close(fds[1]);

        // Let at least one save finish, then kill at a random moment of the loop.
        pollfd pfd{fds[0], POLLIN, 0};
        ASSERT_EQ(poll(&pfd, 1, 10000), 1) << "writer made no progress";
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with status " << status;

        std::int32_t n;
        std::int32_t reportedThisRound = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n) {
            EXPECT_EQ(n, lastReported + 1);
            lastReported = n;
            ++reportedThisRound;
        }
        close(fds[0]);
        EXPECT_GT(reportedThisRound, 0);

        KeyValueStore store(path);
        ASSERT_TRUE(store.isPersistent());
        EXPECT_TRUE(store.movedAsidePath().empty());
        const std::int32_t counter = store.getInt("counter");
        // A save can complete just before its report is written, so one more is allowed.
        ASSERT_GE(counter, lastReported);
        ASSERT_LE(counter, lastReported + 1);
        EXPECT_EQ(store.getString("text"), fmt::format("value {}", counter));
        EXPECT_EQ(store.getFloat("half"), static_cast<float>(counter) * 0.5f);
        for (int k = 0; k < kSpread; ++k) {
            const std::int32_t latest = counter - ((counter - k) % kSpread + kSpread) % kSpread;
            if (latest >= 1) {
                EXPECT_EQ(store.getInt(fmt::format("key{}", k), -1), latest) << k;
            } else {
                EXPECT_FALSE(store.hasKey(fmt::format("key{}", k))) << k;
            }
        }
        lastReported = counter;  // the next writer continues from the stored counter
    }
}

}  // namespace
}  // namespace wb
