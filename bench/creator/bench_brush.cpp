// One frame of a brush stroke on the Earth-sized custom shell: every vertex tested against the brush,
// the touched ones raised (or given people), the whole shell recounted, the colours handed to the mesh
// (which uploads only the changed span). Painting must feel immediate: the goal is under 2 ms.
// The peer, interleaved in the same process, is the shell's own area-damage pass over the same brush.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshRenderer.h"
#include "game/creator/PlanetCreator.h"
#include "game/planet/Earth.h"
#include "game/planet/PlanetController.h"

namespace {

struct ShellScene {
    wb::LogCapture quiet;
    Earth* earth = nullptr;
    PlanetCreator* creator = nullptr;
    std::shared_ptr<PlanetObject> custom = std::make_shared<PlanetObject>();

    ShellScene() {
        wb::SceneManager::reset();
        wb::SceneManager::registerScene("shell", [](wb::Scene&) {});
        wb::SceneManager::loadSceneNow("shell");
        wb::Scene* scene = wb::SceneManager::activeScene();
        wb::Time::reset();
        PlanetController::ResetStatics();
        custom->planetType = PlanetObject::PlanetType::Custom;
        PlanetController::_currentPlanetStatic = custom;
        wb::GameObject& shell = scene->createObject("Shell");
        shell.addComponent<wb::MeshRenderer>();
        earth = &shell.addComponent<Earth>();
        creator = &shell.addComponent<PlanetCreator>();
        earth->SetChunk(wb::MeshFile::load("meshes/planets/CustomShell"), nullptr, *custom);
        PlanetController::_planetShell = earth;
        creator->range = 4.0f;  // the largest brush
    }
    ~ShellScene() {
        PlanetController::ResetStatics();
        wb::SceneManager::reset();
    }
    // A point on the surface under the brush, moving a little each frame like a finger.
    glm::vec3 at(int frame) const {
        const auto& v = earth->_vertsWorldPos;
        return v.empty() ? glm::vec3(0.0f) : v[static_cast<std::size_t>(frame * 37) % v.size()];
    }
};

void BM_TerrainStrokeFrame(benchmark::State& state) {
    ShellScene s;
    s.creator->brushSelected = PlanetCreator::brushType::Terrain;
    s.creator->intensity = state.range(0) ? -1.0f : 1.0f;
    int frame = 0;
    for (auto _ : state)
        s.creator->PaintAreaFor(s.at(frame++ / 8), 1.0f / 60.0f);
    state.counters["vertices"] = static_cast<double>(s.earth->_vertColours.size());
}
BENCHMARK(BM_TerrainStrokeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PopulationStrokeFrame(benchmark::State& state) {
    ShellScene s;
    s.creator->brushSelected = PlanetCreator::brushType::Population;
    int frame = 0;
    for (auto _ : state)
        s.creator->PaintAreaFor(s.at(frame++ / 8), 1.0f / 60.0f);
}
BENCHMARK(BM_PopulationStrokeFrame)->Unit(benchmark::kMicrosecond);

// The peer: the shell's area-damage pass of the same radius (a weapon hit's frame on the shell).
void BM_PeerAreaDamageFrame(benchmark::State& state) {
    ShellScene s;
    int frame = 0;
    for (auto _ : state)
        s.earth->ApplyDamage(0.0f, 4.0f, s.at(frame++ / 8), true);
}
BENCHMARK(BM_PeerAreaDamageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
