// The planet scene's footprint and start-up, from the real executable run headless without drawing:
// peak resident memory (getrusage's max RSS of the child) over 300 frames of the Earth, and the time from
// launch to the end of the first frame (the child exits after it, so this is an upper bound).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

struct ChildRun {
    double seconds = 0;
    double maxRssMb = 0;
    bool ok = false;
};

ChildRun runGame(int frames) {
    const std::string n = std::to_string(frames);
    const std::string data = "/tmp/wb-bench-memory-" + std::to_string(getpid());
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(WB_EXE, WB_EXE, "--headless", "--scene", "planet", "--planet", "Earth", "--frames", n.c_str(),
              "--no-render", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ChildRun r;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.maxRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return r;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    ChildRun r;
    for (auto _ : state) {
        r = runGame(1);
        state.SetIterationTime(r.seconds);
    }
    if (!r.ok) state.SkipWithError("the headless game failed");
    state.counters["peak_rss_mb"] = r.maxRssMb;
}

void BM_PlanetPeakRss(benchmark::State& state) {
    ChildRun r;
    for (auto _ : state) {
        r = runGame(300);
        state.SetIterationTime(r.seconds);
    }
    if (!r.ok) state.SkipWithError("the headless game failed");
    state.counters["peak_rss_mb"] = r.maxRssMb;
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanetPeakRss)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
