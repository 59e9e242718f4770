// Player conveniences of the real executable: F12 keeps a screenshot in the data folder and says
// where, and the phone services' report probes are there in a headless run. Under Xvfb, with a
// helper playing the other programs of a desktop: the window comes back as the player left it, losing
// the focus pauses the game (the reminder moves with the pause and the resume), and a reminder that
// came due while the game was closed pops up through the desktop's notification service.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include "engine/platform/Prefs.h"
#include "tests/support/Run.h"

using wbtest::run;

// The desktop helpers, where the build found X11 and D-Bus.
#ifndef WB_X11_HELPER
#define WB_X11_HELPER ""
#endif
#ifndef WB_NOTIFY_HELPER
#define WB_NOTIFY_HELPER ""
#endif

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

constexpr std::int64_t kDay = 24 * 60 * 60;

// A real window on a 1280x800 Xvfb screen; the game plays until the helper closes its window.
class DesktopTest : public ConveniencesTest {
  protected:
    void SetUp() override {
        ConveniencesTest::SetUp();
        if (std::string(WB_X11_HELPER).empty())
            GTEST_SKIP() << "the X11 helper is not built (libx11-dev, which libsdl2-dev brings)";
        if (run("command -v Xvfb").exitCode != 0)
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    }
    // Opens the data folder's settings, lets edit change them, saves and closes them again.
    void settings(const std::function<void()>& edit) {
        std::filesystem::create_directories(dir + "/data");
        ASSERT_TRUE(wb::Prefs::open(dir + "/data/settings.db"));
        edit();
        EXPECT_TRUE(wb::Prefs::save());
        wb::Prefs::close();
    }
    // Runs the helper's steps beside the game; bus wraps the whole in a session bus of its own with
    // the fake notification service on it; without it the game finds no bus at all.
    wbtest::RunResult play(const std::string& steps, bool bus = false) {
        // Each run starts its own Xvfb on a display number of its own, away from the low numbers
        // everyone else's servers take (a server shutting down on a shared number can unlink the
        // socket of the next one), trying the next numbers when one is taken; -displayfd says when it
        // is ready. -noreset keeps it up when SDL's first probe of the display closes the only
        // connection, which would otherwise reset the server under the helper. The helper starts
        // before the game (it watches the root window before the game maps its own); when it fails
        // nobody would close the game, so the game is stopped.
        const char* script = R"sh(set -u
n=$BASE
for try in 1 2 3 4 5 6 7 8 9 10; do
  : > "$DIR/display"
  Xvfb ":$n" -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 3> "$DIR/display" 2> "$DIR/xvfb.log" &
  xvfb=$!
  for i in $(seq 600); do [ -s "$DIR/display" ] && break; kill -0 $xvfb 2> /dev/null || break; sleep 0.05; done
  [ -s "$DIR/display" ] && break
  kill $xvfb 2> /dev/null; wait $xvfb 2> /dev/null
  n=$((n + 1))
done
[ -s "$DIR/display" ] || { echo "Xvfb did not start"; cat "$DIR/xvfb.log"; exit 1; }
export DISPLAY=":$n"
if [ "$BUS" = 1 ]; then
  "$NOTIFY" "$DIR/popups" "$DIR/ready" & bus=$!
  for i in $(seq 100); do [ -e "$DIR/ready" ] && break; sleep 0.1; done
fi
"$HELPER" $STEPS & helper=$!
env -u SDL_VIDEODRIVER "$EXE" --data-dir "$DIR/data" --report "$DIR/report.json" & game=$!
if wait $helper; then wait $game; rc=$?; else kill $game; wait $game; rc=1; echo "(on $DISPLAY)"; cat "$DIR/xvfb.log"; fi
[ "$BUS" = 1 ] && kill $bus
kill $xvfb; wait $xvfb
exit $rc
)sh";
        std::ofstream(dir + "/play.sh") << script;
        static int runs = 0;
        const int base = 1000 + static_cast<int>((getpid() % 2000) * 4 + runs++ % 4);
        const std::string vars =
            "DIR='" + dir + "' BASE=" + std::to_string(base) + " BUS=" + (bus ? "1" : "0") +
            " NOTIFY='" WB_NOTIFY_HELPER "' HELPER='" WB_X11_HELPER "' EXE='" WB_EXE "' STEPS='" + steps +
            "' ";
        return run(std::string(bus ? "dbus-run-session -- " : "env DBUS_SESSION_BUS_ADDRESS=disabled: ") +
                   "env " + vars + "timeout 120 bash '" + dir + "/play.sh'");
    }
    nlohmann::json report() { return nlohmann::json::parse(wbtest::readFile(dir + "/report.json")); }
    // The seconds the helper printed for its nth step of that name ("steal at 1798189677"), or -1.
    static std::int64_t stamp(const std::string& output, const std::string& step, int nth) {
        const std::string marker = step + " at ";
        std::size_t at = 0;
        for (int n = 0; (at = output.find(marker, at)) != std::string::npos; ++n, at += marker.size())
            if (n == nth) return std::atoll(output.c_str() + at + marker.size());
        return -1;
    }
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

TEST_F(DesktopTest, TheWindowComesBackWithTheSizePositionAndFullscreenThePlayerLeftItIn) {
    settings([] {
        wb::Prefs::setInt("WindowWidth", 800);
        wb::Prefs::setInt("WindowHeight", 500);
        wb::Prefs::setInt("WindowX", 120);
        wb::Prefs::setInt("WindowY", 90);
    });
    // The player finds the window where it was, then drags it elsewhere and makes it bigger.
    auto r = play("wait drawn fullscreen geometry move 60 40 900 560 sleep 800 close");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("fullscreen not asked"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("geometry 800x500+120+90"), std::string::npos) << r.output;
    settings([] {
        EXPECT_EQ(wb::Prefs::getInt("WindowWidth"), 900);
        EXPECT_EQ(wb::Prefs::getInt("WindowHeight"), 560);
        EXPECT_EQ(wb::Prefs::getInt("WindowX"), 60);
        EXPECT_EQ(wb::Prefs::getInt("WindowY"), 40);
        EXPECT_EQ(wb::Prefs::getInt("WindowFullscreen", -1), 0);
        wb::Prefs::setInt("WindowFullscreen", 1);
    });
    // Left fullscreen: it comes back fullscreen (the helper does what a window manager does with the
    // request) and still knows its windowed size for later.
    r = play("wait drawn fullscreen sleep 500 geometry close");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("fullscreen asked"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("geometry 1280x800+0+0"), std::string::npos) << r.output;
    settings([] {
        EXPECT_EQ(wb::Prefs::getInt("WindowFullscreen"), 1);
        EXPECT_EQ(wb::Prefs::getInt("WindowWidth"), 900);
        EXPECT_EQ(wb::Prefs::getInt("WindowHeight"), 560);
    });
}

TEST_F(DesktopTest, LosingTheFocusPausesTheGameAndGettingItBackResumesIt) {
    // Focus that never leaves: no pause, so the reminder the scene cancelled at start stays unset.
    auto r = play("wait drawn focus sleep 800 close");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(report()["services.reminderDue"].is_null()) << r.output;

    // Another program in front for two and a half seconds, then back: the pause and the resume both
    // reach the scene, the resume last, so the reminder is due 30 days after the focus came back.
    r = play("wait drawn focus sleep 800 steal sleep 2500 focus sleep 800 close");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::int64_t stolen = stamp(r.output, "steal", 0), back = stamp(r.output, "focus", 1);
    ASSERT_GT(stolen, 0) << r.output;
    ASSERT_GE(back, stolen + 2) << r.output;
    auto due = report()["services.reminderDue"];
    ASSERT_TRUE(due.is_number_integer()) << "focus loss did not pause the game\n" << r.output;
    EXPECT_GE(due.get<std::int64_t>() - 30 * kDay, back) << "the resume did not reach the scene";
    EXPECT_LE(due.get<std::int64_t>() - 30 * kDay, back + 5);
}

TEST_F(DesktopTest, AReminderDueWhileTheGameWasClosedPopsUpThroughTheDesktopOnce) {
    if (std::string(WB_NOTIFY_HELPER).empty())
        GTEST_SKIP() << "the notification helper is not built (libdbus-1-dev, which libsdl2-dev brings)";
    if (run("command -v dbus-run-session").exitCode != 0) GTEST_SKIP() << "dbus-run-session is not installed";
    if (run("/sbin/ldconfig -p | grep -q libnotify.so.4").exitCode != 0)
        GTEST_SKIP() << "libnotify4 is not installed (scripts/setup installs it)";
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    auto seed = [&] {
        settings([&] {
            nlohmann::json due = {{"id", 3000},
                                  {"channel", "worldbreaker_reminders"},
                                  {"title", "Die Planeten sind nachgewachsen"},
                                  {"text", "Komm zurück und zerstöre noch ein paar."},
                                  {"smallIcon", "worldbreaker"},
                                  {"largeIcon", "worldbreaker"},
                                  {"fireTime", now - 60}};
            nlohmann::json later = due;
            later["id"] = 3001;
            later["title"] = "Not yet";
            later["fireTime"] = now + 30 * kDay;
            wb::Prefs::setString("ScheduledNotifications", nlohmann::json::array({due, later}).dump());
        });
    };
    seed();
    auto r = play("wait drawn close", true);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(wbtest::readFile(dir + "/popups"),
              "Worldbreaker\tDie Planeten sind nachgewachsen\tKomm zurück und zerstöre noch ein "
              "paar.\tworldbreaker\n")
        << "only the due reminder, once\n"
        << r.output;
    EXPECT_EQ(r.output.find("cannot show the reminder"), std::string::npos) << r.output;

    // No notification service on the desktop: the game says so and plays on.
    seed();
    r = play("wait drawn close");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("the desktop cannot show the reminder \"Die Planeten sind nachgewachsen\""),
              std::string::npos)
        << r.output;
}

}  // namespace
