// A busy frame of the real game, headless and without drawing: the Earth under a laser swept across it,
// with a salvo of the largest cluster (100 missiles) launched at it twice. The game runs once, in this
// process, through the same runner as `worldbreaker --headless --no-render`; each frame's simulation
// time is the gap between two frames' start hooks. Reported per frame: median, p99 and worst.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "game/scenes/Scenes.h"
#include "game/weapons/NukeSpawner.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/WeaponList.h"

namespace {

constexpr int kFrames = 600;
constexpr int kSalvoFrames[] = {60, 300};
constexpr int kFirstBusyFrame = 20;

// The laser held on the planet from frame 20, swept in a circle around the screen's centre.
std::string writeLaserScript() {
    const std::string path = "/tmp/wb-bench-frame-" + std::to_string(getpid()) + ".json";
    std::ofstream out(path);
    out << "[{\"frame\":20,\"type\":\"down\",\"x\":0.5,\"y\":0.5,\"finger\":0}";
    for (int f = 21; f < kFrames - 5; f += 2) {
        const double a = 0.02 * f;
        out << ",{\"frame\":" << f << ",\"type\":\"move\",\"x\":" << 0.5 + 0.12 * std::cos(a)
            << ",\"y\":" << 0.5 + 0.2 * std::sin(a) << ",\"finger\":0}";
    }
    out << ",{\"frame\":" << kFrames - 5 << ",\"type\":\"up\",\"x\":0.5,\"y\":0.5,\"finger\":0}]";
    return path;
}

struct Run {
    std::vector<double> ms;  // simulation per frame
    int exitCode = -1;
};

const Run& busyRun() {
    static Run run = [] {
        Run r;
        const std::string script = writeLaserScript();
        const std::string data = "/tmp/wb-bench-frame-data-" + std::to_string(getpid());
        const std::string frames = std::to_string(kFrames);
        const char* argv[] = {"worldbreaker", "--headless", "--scene",      "planet",     "--planet",
                              "Earth",        "--weapon",   "Laser",        "--frames",   frames.c_str(),
                              "--no-render",  "--input",    script.c_str(), "--data-dir", data.c_str()};
        wb::GameDescription game = game::describeGame();
        auto inner = game.beforeFrame;
        using Clock = std::chrono::steady_clock;
        Clock::time_point last{};
        static WeaponList salvo;
        game.beforeFrame = [&](int frame) {
            const Clock::time_point now = Clock::now();
            if (frame > 0) r.ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            if (inner) inner(frame);
            for (int f : kSalvoFrames)
                if (frame == f)
                    if (wb::Scene* scene = wb::SceneManager::activeScene()) {
                        salvo.WeaponCluster = 100;
                        wb::GameObject* obj =
                            ProjectileTemplates::missileSalvo().instantiate(*scene, {0.0f, 20.0f, 50.0f});
                        if (auto* spawner = obj ? obj->getComponent<NukeSpawner>() : nullptr)
                            spawner->OnSpawn({0.0f, 0.0f, 15.0f}, salvo);
                    }
            last = now;  // the salvo's launch belongs to this frame's work
        };
        r.exitCode = wb::runApplication(static_cast<int>(std::size(argv)), argv, game);
        std::remove(script.c_str());
        return r;
    }();
    return run;
}

void BM_BusyFrame_EarthLaserSalvo(benchmark::State& state) {
    const Run& run = busyRun();
    if (run.exitCode != 0 || run.ms.empty()) {
        state.SkipWithError("the headless game did not run");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(run.ms[i++ % run.ms.size()] / 1000.0);
    // Frames before the laser goes down are the scene settling in; start-up is timed by bench_memory.
    std::vector<double> s(run.ms.begin() + kFirstBusyFrame, run.ms.end());
    std::sort(s.begin(), s.end());
    state.counters["frame_median_ms"] = s[s.size() / 2];
    state.counters["frame_p99_ms"] = s[std::min(s.size() - 1, s.size() * 99 / 100)];
    state.counters["frame_worst_ms"] = s.back();
    state.counters["frames"] = static_cast<double>(s.size());
    if (std::getenv("WB_BENCH_FRAME_TRACE"))
        for (std::size_t f = 0; f < run.ms.size(); ++f)
            std::fprintf(stderr, "frame %zu %.3f ms\n", f + 1, run.ms[f]);
}

}  // namespace

BENCHMARK(BM_BusyFrame_EarthLaserSalvo)
    ->UseManualTime()
    ->Iterations(kFrames - 1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
