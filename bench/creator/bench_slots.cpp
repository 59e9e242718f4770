// The save/load window reads every slot whole to show its date, each time it opens or switches mode;
// a slot holds one 2-vector per vertex of the 10 242-vertex custom shell. The window must open within
// a frame or two: the goal is under 8 ms for reading one slot. Saving goes through a temporary file,
// a flush to disk and a rename. The peer, interleaved in the same process, parses the same text with
// nlohmann-json's ordinary document type (doubles, sorted keys).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "game/creator/CustomPlanetSaves.h"
#include "game/creator/PlanetCreatorSaveData.h"

namespace {

PlanetCreatorSaveData shellRecord() {
    PlanetCreatorSaveData d;
    d.SaveVersion = 1;
    d.population = 4242;
    d.vertColours.reserve(10242);
    for (int i = 0; i < 10242; ++i) {
        const float t = static_cast<float>(i) / 10242.0f;
        d.vertColours.emplace_back(i % 7 == 0 ? 0.0f : 0.3f + 1.6f * t, i % 5 == 0 ? 0.1f * t : 0.0f);
    }
    d.groundColour = {0.286f, 0.4f, 0.211f, 1};
    d.saveDateTicks = SaveDate::Today();
    return d;
}

struct Folder {
    wb::LogCapture quiet;
    std::string dir =
        (std::filesystem::temp_directory_path() / ("wb-bench-slots-" + std::to_string(::getpid()))).string();
    Folder() { wb::DataFolder::setOverride(dir); }
    ~Folder() {
        wb::DataFolder::clearOverride();
        std::filesystem::remove_all(dir);
    }
};

void BM_ReadSlot(benchmark::State& state) {
    Folder f;
    CustomPlanetSaves::SaveCustomPlanet(shellRecord(), 1);
    PlanetCreatorSaveData record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CustomPlanetSaves::ReadSlot(record, 1));
    }
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(CustomPlanetSaves::GetCustomPlanetSavePath(1)));
}
BENCHMARK(BM_ReadSlot)->Unit(benchmark::kMillisecond);

void BM_PeerParseDocument(benchmark::State& state) {
    const std::string text = shellRecord().ToJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_PeerParseDocument)->Unit(benchmark::kMillisecond);

void BM_SaveSlot(benchmark::State& state) {
    Folder f;
    const PlanetCreatorSaveData record = shellRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomPlanetSaves::SaveCustomPlanet(record, 1));
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond);

}  // namespace
