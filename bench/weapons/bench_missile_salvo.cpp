// A salvo of a hundred homing missiles in flight over a planet: one frame of the game's loop (fixed
// steps with steering and contacts, effects, trails, the blast pooler), and the launch of a salvo from
// warm pools. A phone at 60 fps leaves about 16 ms for everything; the salvo should take a small part.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameController.h"
#include "game/weapons/Nuke.h"
#include "game/weapons/NukeSpawner.h"
#include "game/weapons/ProjectileTemplates.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

struct SalvoScene {
    wb::LogCapture quiet;
    wb::Scene* scene = nullptr;

    SalvoScene() {
        wb::SceneManager::reset();
        wb::SceneManager::registerScene("salvo", [](wb::Scene&) {});
        wb::SceneManager::loadSceneNow("salvo");
        scene = wb::SceneManager::activeScene();
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(0.02f);
        Nuke::AliveMissiles = 0;
        auto& game = scene->createObject("Game").addComponent<GameController>();
        game._bodyMask = 1u << 10;
        wb::GameObject& planet = scene->createObject("Planet");
        planet.setLayer(10);
        planet.addComponent<wb::SphereCollider>().setRadius(16.0f);
        ProjectileTemplates::AddSceneServices(*scene);
        wb::SceneManager::tick(1.0f / 60.0f);
    }
    ~SalvoScene() {
        wb::SceneManager::reset();
        Nuke::AliveMissiles = 0;
    }

    void launch(int count) {
        WeaponList r;
        r.WeaponCluster = count;
        wb::GameObject* obj = ProjectileTemplates::missileSalvo().instantiate(*scene, {0.0f, 20.0f, 50.0f});
        obj->getComponent<NukeSpawner>()->OnSpawn({0.0f, 0.0f, 16.0f}, r);
    }
};

// One frame at 60 fps with a hundred missiles in the air (the salvo is topped up outside the timing).
void BM_FrameWithHundredMissilesInFlight(benchmark::State& state) {
    SalvoScene s;
    for (auto _ : state) {
        if (Nuke::AliveMissiles < 90) {
            state.PauseTiming();
            s.launch(100 - Nuke::AliveMissiles);
            state.ResumeTiming();
        }
        wb::SceneManager::tick(1.0f / 60.0f);
    }
    state.counters["in_flight"] = Nuke::AliveMissiles;
}
BENCHMARK(BM_FrameWithHundredMissilesInFlight)->Unit(benchmark::kMicrosecond);

// Taking a hundred missiles from a warm pool and launching them.
void BM_LaunchSalvoOfHundred(benchmark::State& state) {
    SalvoScene s;
    s.launch(100);
    for (int i = 0; i < 600 && Nuke::AliveMissiles > 0; ++i)
        wb::SceneManager::tick(1.0f / 60.0f);
    for (auto _ : state) {
        s.launch(100);
        state.PauseTiming();
        for (int i = 0; i < 600 && Nuke::AliveMissiles > 0; ++i)
            wb::SceneManager::tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchSalvoOfHundred)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
