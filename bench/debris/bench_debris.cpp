// One frame of debris (a 0.02 s physics step plus the pieces' frame hooks) with 100, 300 and 1000 rock
// pieces, tumbling in a cloud (in flight) or asleep (settled). The raw cases forget the pieces from the
// debris budget so its caps do not thin them; "Capped" spawns through the budget as the game does and
// shows what a frame costs once the caps hold. A phone at 60 fps leaves the debris about 3 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/geometric.hpp>

#include "bench/common/BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/voxel/DebrisBudget.h"
#include "game/voxel/DebrisPiece.h"
#include "game/voxel/DebrisTemplates.h"
#include "game/voxel/VoxelChunk.h"
#include "game/voxel/VoxelInterfaces.h"
#include "tests/support/FrameStep.h"

namespace {

constexpr float kCloudRadius = 30.0f;

struct Cloud {
    wb::LogCapture quiet;
    wb::Scene scene{"debris-bench"};
    std::vector<wb::Ref<DebrisPiece>> pieces;

    Cloud(int n, bool settled, bool budget) {
        wb::Time::reset();
        wb::Time::setFixedDeltaTime(0.02f);
        wb::Random::seed(3);
        DebrisBudget::Clear();
        scene.system<wb::PhysicsWorld>().setGravity(glm::vec3(0.0f));
        const wb::Template rock = DebrisTemplates::Rock();
        for (int i = 0; i < n; ++i) {
            DebrisPiece* p = scene.instantiate(rock, wb::Random::insideUnitSphere() * kCloudRadius)
                                 ->getComponent<DebrisPiece>();
            p->SetTemperature(5.0f);
            pieces.emplace_back(p);
            if (!budget) DebrisBudget::Clear();
        }
        scene.system<wb::PhysicsWorld>().flush();
        kick();
        if (settled)
            for (auto& p : pieces)
                if (DebrisPiece* piece = p.get()) piece->_rb->sleep();
    }
    ~Cloud() { DebrisBudget::Clear(); }

    // Keeps the cloud tumbling: drag would otherwise let it come to rest, and pieces that drift out are
    // brought back so the density stays what the case says.
    void kick() {
        for (auto& p : pieces) {
            DebrisPiece* piece = p.get();
            if (!piece || piece->retiring() || !piece->_rb->isActiveAndEnabled()) continue;
            wb::Rigidbody& rb = *piece->_rb;
            if (glm::length(rb.position()) > kCloudRadius)
                rb.setPosition(wb::Random::insideUnitSphere() * kCloudRadius);
            rb.setVelocity(wb::Random::insideUnitSphere() * 6.0f);
            rb.setAngularVelocity(wb::Random::insideUnitSphere() * 3.0f);
        }
    }

    void frame() { wbtest::stepFrame(scene, 0.02f); }

    int awake() const {
        int n = 0;
        for (auto& p : pieces)
            if (const DebrisPiece* piece = p.get(); piece && piece->inFlight()) ++n;
        return n;
    }
};

void run(benchmark::State& state, bool settled, bool budget) {
    Cloud cloud(static_cast<int>(state.range(0)), settled, budget);
    int frames = 0;
    for (auto _ : state) {
        cloud.frame();
        if (!settled && ++frames % 50 == 0) {
            state.PauseTiming();
            cloud.kick();
            state.ResumeTiming();
        }
    }
    state.counters["awake"] = static_cast<double>(cloud.awake());
    int alive = 0;
    for (auto& p : cloud.pieces)
        if (p.get()) ++alive;
    state.counters["alive"] = static_cast<double>(alive);
}

void BM_DebrisInFlight(benchmark::State& state) {
    run(state, false, false);
}
BENCHMARK(BM_DebrisInFlight)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_DebrisSettled(benchmark::State& state) {
    run(state, true, false);
}
BENCHMARK(BM_DebrisSettled)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_DebrisCapped(benchmark::State& state) {
    run(state, false, true);
}
BENCHMARK(BM_DebrisCapped)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Spawning a shower in one frame, as a planet-killing hit does, the way a chunk spawns it: each piece
// tests its spot against the terrain (up to ten tries), is made from the rock template and gets its
// explosion force; then the physics world takes them all in. The budget is cleared between runs so every
// piece is made. Goal: 1 000 pieces well inside one frame.
void BM_DebrisSpawn(benchmark::State& state) {
    bench::Planet planet(true);
    DebrisTemplates::Assign(*planet.gen);
    wb::PhysicsWorld& world = planet.world();
    const wb::Template& rock = planet.gen->GetDebris();
    const int n = static_cast<int>(state.range(0));
    const glm::vec3 at(17.0f, 0.0f, 0.0f), massCentre(0.0f);
    const float range = 12.0f;
    int made = 0;
    for (auto _ : state) {
        wb::Random::seed(12);
        made = 0;
        for (int piece = 0; piece < n; ++piece)
            for (int attempt = 0; attempt < 10; ++attempt) {
                const glm::vec3 candidate = at + wb::Random::insideUnitSphere() * range * 0.5f;
                wb::Collider* hit[1];
                if (world.overlapSphereNonAlloc(candidate, 2.0f, hit, 1, 1u << VoxelChunk::kLayer,
                                                wb::QueryTriggerInteraction::Ignore) > 0)
                    continue;
                wb::GameObject* object = planet.scene.instantiate(rock, candidate);
                DebrisPiece::SetUp(*object, DebrisSetup{5.0f, -1, 500.0f, massCentre, range});
                ++made;
                break;
            }
        world.flush();
        state.PauseTiming();
        for (DebrisPiece* piece : planet.scene.findObjectsOfType<DebrisPiece>(true))
            planet.scene.destroy(piece->gameObject());
        planet.scene.endOfFrame();
        DebrisBudget::Clear();
        state.ResumeTiming();
    }
    state.counters["pieces"] = made;
}
BENCHMARK(BM_DebrisSpawn)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::percentiles);

}  // namespace
