// Crash safety of saved state: the real game, saving its settings store and its encrypted record several
// times a frame, is killed with SIGKILL at random moments; every restart must open the store cleanly and
// find the last generation it had reported as saved (or the one it was committing) whole. The same for
// the custom planet slots: the planet creator saving slot after slot through its window is killed, and
// every slot saved before the kill must still load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "engine/platform/Prefs.h"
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

// A run killed between the very first generation's values and its record leaves no record at all: the
// state before the first save, which the next start must read as the record one generation behind.
TEST_F(KillRun, AKillBeforeTheFirstRecordIsOneGenerationBehind) {
    const std::string save = std::string("WB_SOAK_SAVES=1 \"") + WB_EXE +
                             "\" --headless --no-render --data-dir '" + dir +
                             "/data' --scene planet --soak --frames 1";
    ASSERT_EQ(run(save).exitCode, 0);
    ASSERT_TRUE(wb::Prefs::open(dir + "/data/settings.db"));
    ASSERT_TRUE(wb::Prefs::hasKey("Soak.Achievements"));
    wb::Prefs::deleteKey("Soak.Achievements");
    EXPECT_TRUE(wb::Prefs::save());
    wb::Prefs::close();
    const nlohmann::json store = restart();
    ASSERT_TRUE(store.is_object());
    EXPECT_EQ(store["generation"], 1) << store;
    EXPECT_EQ(store["valuesIntact"], true) << store;
    EXPECT_EQ(store["recordMatches"], true) << store;
}

namespace {

// The planet creator's save window pressed slot after slot, two frames a save, until it is killed.
struct SlotKillRun : ::testing::Test {
    void SetUp() override { dir = wbtest::makeTempDir("wb-slot-kill"); }
    void TearDown() override { run("rm -rf '" + dir + "'"); }

    std::string game(const std::string& input, int frames, const std::string& report) const {
        return std::string("\"") + WB_EXE + "\" --headless --no-render --data-dir '" + dir +
               "/data' --scene planet --planet 'Custom Planet' --seed 5 --frames " + std::to_string(frames) +
               " --input '" + input + "' --report '" + report + "'";
    }
    // Where the named buttons are once the save window has opened.
    nlohmann::json buttons() {
        nlohmann::json script = nlohmann::json::array();
        tapAt(script, 4, centreOf("create.save", script, 4));
        const std::string in = dir + "/open.json", out = dir + "/open-report.json";
        std::ofstream(in) << script.dump();
        auto r = run(game(in, 30, out));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(wbtest::readFile(out), nullptr, false)["ui.buttons"];
    }
    std::pair<double, double> centreOf(const std::string& name, const nlohmann::json& script, int frame) {
        const std::string in = dir + "/probe.json", out = dir + "/probe-report.json";
        std::ofstream(in) << script.dump();
        auto r = run(game(in, frame, out));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const auto b = nlohmann::json::parse(wbtest::readFile(out), nullptr, false)["ui.buttons"][name];
        return {b[0].get<double>() + b[2].get<double>() / 2, b[1].get<double>() + b[3].get<double>() / 2};
    }
    static void tapAt(nlohmann::json& script, int frame, std::pair<double, double> at) {
        script.push_back({{"frame", frame}, {"type", "down"}, {"x", at.first}, {"y", at.second}});
        script.push_back({{"frame", frame + 1}, {"type", "up"}, {"x", at.first}, {"y", at.second}});
    }
    // True when the file is missing or holds one length-prefixed string and nothing else.
    static bool wholeOrMissing(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        if (!f) return true;
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::size_t length = 0, i = 0;
        for (int shift = 0; i < bytes.size() && shift < 35; shift += 7) {
            const auto b = static_cast<unsigned char>(bytes[i++]);
            length |= static_cast<std::size_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return length > 0 && i + length == bytes.size();
        }
        return false;
    }
    // Slots the killed run reported saved.
    static std::set<int> reportedSlots(const std::string& output) {
        static const std::string prefix = "custom planet saved to slot ";
        std::set<int> slots;
        for (std::size_t at = output.find(prefix); at != std::string::npos;
             at = output.find(prefix, at + 1)) {
            const std::size_t end = output.find('\n', at);
            if (end == std::string::npos) break;  // a line cut short by the kill
            slots.insert(std::stoi(output.substr(at + prefix.size())));
        }
        return slots;
    }

    std::string dir;
};

}  // namespace

TEST_F(SlotKillRun, EverySlotSavedBeforeAKillStillLoads) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("kill times drawn with seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(0, 600);

    const nlohmann::json rects = buttons();
    ASSERT_TRUE(rects.contains("slots.4")) << rects;
    auto centre = [&rects](const std::string& name) {
        const auto& b = rects[name];
        return std::make_pair(b[0].get<double>() + b[2].get<double>() / 2,
                              b[1].get<double>() + b[3].get<double>() / 2);
    };
    nlohmann::json saving = nlohmann::json::array();
    tapAt(saving, 4, centre("create.save"));
    for (int i = 0, frame = 30; i < 20000; ++i, frame += 2)
        tapAt(saving, frame, centre("slots." + std::to_string(1 + i % 4)));
    const std::string savingScript = dir + "/saving.json";
    std::ofstream(savingScript) << saving.dump();
    nlohmann::json loading = nlohmann::json::array();
    tapAt(loading, 4, centre("create.load"));
    const std::string loadingScript = dir + "/loading.json";
    std::ofstream(loadingScript) << loading.dump();

    std::set<int> saved;  // every slot any killed run reported saved
    int killedWhileSaving = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string log = dir + "/killed.log";
        ::unlink(log.c_str());
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            const std::string data = dir + "/data", report = dir + "/killed.json";
            ::execl(WB_EXE, WB_EXE, "--headless", "--no-render", "--data-dir", data.c_str(), "--scene",
                    "planet", "--planet", "Custom Planet", "--seed", "5", "--frames", "100000", "--input",
                    savingScript.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto started = std::chrono::steady_clock::now();
        // The kill waits until this run has saved every slot once, so each round can tear any of
        // them however slowly the machine saves; after that the run keeps saving round the slots.
        while (reportedSlots(wbtest::readFile(log)).size() < 4 &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(120))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Until the kill, every slot file a reader finds is a whole record: the old planet or the new
        // one, never a file being written.
        const auto delay = std::chrono::milliseconds(delayMs(rng));
        const auto killAt = std::chrono::steady_clock::now() + delay;
        int torn = 0;
        do {
            for (int n = 1; n <= 4; ++n)
                torn += wholeOrMissing(dir + "/data/CustomPlanetSaveGameData" + std::to_string(n)) ? 0 : 1;
        } while (std::chrono::steady_clock::now() < killAt);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << wbtest::readFile(log);
        EXPECT_EQ(torn, 0) << "slot files seen half written";
        const std::set<int> reported = reportedSlots(wbtest::readFile(log));
        if (!reported.empty()) ++killedWhileSaving;
        saved.insert(reported.begin(), reported.end());

        const std::string report = dir + "/restart.json";
        auto r = run(game(loadingScript, 20, report));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto j = nlohmann::json::parse(wbtest::readFile(report), nullptr, false);
        ASSERT_TRUE(j.is_object());
        for (const auto& s : j["creator.slots"]["slots"]) {
            const int n = s["slot"].get<int>();
            EXPECT_NE(s["state"], "damaged") << "slot " << n << " after a kill " << delay.count() << " ms in";
            if (saved.count(n)) {
                EXPECT_EQ(s["state"], "saved") << "slot " << n << " was saved before the kill";
                EXPECT_TRUE(s["enabled"].get<bool>()) << "slot " << n;
            }
        }
    }
    EXPECT_EQ(killedWhileSaving, 5) << "every kill landed while slots were being saved";
    EXPECT_EQ(saved.size(), 4u);
}
