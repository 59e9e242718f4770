// The drawn frame, what a phone pays: the real game at 1280 x 720, drawing every frame, at each graphics
// level, in four situations: the idle Earth, the laser held and swept on it, a salvo of 100 missiles
// striking it, and 300 pieces of debris tumbling around it. Each case runs in a process of its own
// (forked, so one case's leftovers cannot slow the next) through the same runner as `worldbreaker
// --headless`. Per frame: the time from one frame's start to the next with the GL work finished
// (glFinish), the draw calls, the state changes (programs and textures bound) and the bytes uploaded,
// as RenderStats counts them (the interface's own text and panels are drawn outside it). Reported: the
// medians over the measured frames, and the worst frame time.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderStats.h"
#include "game/core/Graphics.h"
#include "game/scenes/Scenes.h"
#include "game/voxel/DebrisBudget.h"
#include "game/voxel/DebrisPiece.h"
#include "game/voxel/DebrisTemplates.h"
#include "game/voxel/VoxelInterfaces.h"
#include "game/weapons/NukeSpawner.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/WeaponList.h"

namespace {

enum Situation { Idle, Laser, Salvo, Debris };
constexpr const char* kSituationNames[] = {"idle", "laser", "salvo", "debris300"};
constexpr int kEventFrame = 8;      // the laser goes down, the salvo launches, the debris appears
constexpr int kFirstMeasured = 30;  // the scene settled and the situation under way
constexpr int kMeasured = 40;

struct Result {
    double frameMedianMs = 0, frameWorstMs = 0, drawCalls = 0, stateChanges = 0, uploadedBytes = 0;
    int frames = 0, ok = 0;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string laserScript(const std::string& dir) {
    const std::string path = dir + "/laser.json";
    std::ofstream out(path);
    out << "[{\"frame\":" << kEventFrame << ",\"type\":\"down\",\"x\":0.5,\"y\":0.5,\"finger\":0}";
    for (int f = kEventFrame + 1; f < kFirstMeasured + kMeasured; f += 2) {
        const double a = 0.05 * f;
        out << ",{\"frame\":" << f << ",\"type\":\"move\",\"x\":" << 0.5 + 0.1 * std::cos(a)
            << ",\"y\":" << 0.5 + 0.15 * std::sin(a) << ",\"finger\":0}";
    }
    out << "]";
    return path;
}

// 300 rock pieces in a shell around the planet, drifting and tumbling; forgotten by the debris budget so
// its caps do not thin them.
void spawnDebris(wb::Scene& scene) {
    wb::Random::seed(31);
    const wb::Template rock = DebrisTemplates::Rock();
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 d = glm::normalize(wb::Random::onUnitSphere());
        wb::GameObject* piece = scene.instantiate(rock, d * (17.0f + 5.0f * wb::Random::value()));
        if (!piece) continue;
        DebrisPiece::SetUp(*piece, DebrisSetup{2.0f, -1, 0.0f, glm::vec3(0.0f), 0.0f});
        if (auto* rb = piece->getComponent<wb::Rigidbody>()) {
            rb->setVelocity(wb::Random::insideUnitSphere() * 1.5f);
            rb->setAngularVelocity(wb::Random::insideUnitSphere() * 2.0f);
        }
        DebrisBudget::Clear();
    }
}

// Runs one case in this (forked) process and returns its figures.
Result runCase(int level, Situation situation, const std::string& dir) {
    Result r;
    const std::string frames = std::to_string(kFirstMeasured + kMeasured + 1);
    const std::string data = dir + "/data";
    const std::string script = laserScript(dir);
    std::vector<const char*> argv = {"worldbreaker", "--headless",   "--size",     "1280x720",  "--scene",
                                     "planet",       "--planet",     "Earth",      "--weapon",  "Laser",
                                     "--frames",     frames.c_str(), "--data-dir", data.c_str()};
    if (situation == Laser) {
        argv.push_back("--input");
        argv.push_back(script.c_str());
    }
    wb::GameDescription game = game::describeGame();
    auto inner = game.beforeFrame;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last{};
    wb::RenderCounts lastCounts;
    std::vector<double> ms, draws, states, bytes;
    static WeaponList salvo;
    game.beforeFrame = [&](int frame) {
        glFinish();  // the previous frame's drawing belongs to it
        const Clock::time_point now = Clock::now();
        const wb::RenderCounts counts = wb::RenderStats::snapshot();
        if (frame > kFirstMeasured) {
            ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            draws.push_back(static_cast<double>(counts.drawCalls - lastCounts.drawCalls));
            states.push_back(static_cast<double>(counts.stateChanges - lastCounts.stateChanges));
            bytes.push_back(static_cast<double>(counts.uploadedBytes - lastCounts.uploadedBytes));
        }
        if (inner) inner(frame);
        wb::Scene* scene = wb::SceneManager::activeScene();
        if (frame == 2) {
            Graphics::_graphicsLevel = level;
            for (Graphics* g : wb::SceneManager::persistentScene().findObjectsOfType<Graphics>())
                g->ChangeGraphics();
        }
        if (frame == kEventFrame && scene) {
            if (situation == Salvo) {
                salvo.WeaponCluster = 100;
                wb::GameObject* obj =
                    ProjectileTemplates::missileSalvo().instantiate(*scene, {0.0f, 20.0f, 50.0f});
                if (auto* spawner = obj ? obj->getComponent<NukeSpawner>() : nullptr)
                    spawner->OnSpawn({0.0f, 0.0f, 15.0f}, salvo);
            }
            if (situation == Debris) spawnDebris(*scene);
        }
        last = Clock::now();
        lastCounts = wb::RenderStats::snapshot();
    };
    const int code = wb::runApplication(static_cast<int>(argv.size()), argv.data(), game);
    r.ok = code == 0 && !ms.empty();
    r.frames = static_cast<int>(ms.size());
    r.frameMedianMs = median(ms);
    r.frameWorstMs = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    r.drawCalls = median(draws);
    r.stateChanges = median(states);
    r.uploadedBytes = median(bytes);
    return r;
}

// Forks, runs the case in the child and reads its figures back through a pipe.
Result forkCase(int level, Situation situation) {
    char dirTemplate[] = "/tmp/wb-bench-drawn-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    Result r;
    int fds[2];
    if (!dir || pipe(fds) != 0) return r;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Result mine = runCase(level, situation, dir);
        const ssize_t written = write(fds[1], &mine, sizeof mine);
        _exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = Result{};
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    std::system((std::string("rm -rf '") + dir + "'").c_str());
    return r;
}

void BM_DrawnFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const auto situation = static_cast<Situation>(state.range(1));
    const Result r = forkCase(level, situation);
    if (!r.ok) {
        state.SkipWithError("the drawn game did not run");
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(r.frameMedianMs / 1000.0);
    state.SetLabel(std::string("level ") + std::to_string(level) + " " + kSituationNames[situation]);
    state.counters["frame_median_ms"] = r.frameMedianMs;
    state.counters["frame_worst_ms"] = r.frameWorstMs;
    state.counters["draw_calls"] = r.drawCalls;
    state.counters["state_changes"] = r.stateChanges;
    state.counters["uploaded_kb"] = r.uploadedBytes / 1024.0;
    state.counters["frames"] = r.frames;
}

}  // namespace

BENCHMARK(BM_DrawnFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {Idle, Laser, Salvo, Debris}})
    ->ArgNames({"level", "situation"})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
