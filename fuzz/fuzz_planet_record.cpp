// The planet catalogue on arbitrary text: the same bytes are read as one planet record and as the
// catalogue index (whose record paths then name the real records, copied into a scratch assets folder).
// An accepted record holds exactly the values its text gives, inside their ranges; a refused one says
// which record it was. An accepted index names each planet once.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "fuzz/FuzzFolder.h"
#include "game/planet/PlanetCatalogue.h"

namespace {

namespace fs = std::filesystem;

void setUpAssets() {
    static const bool done = [] {
        wb::Log::setEcho(false);
        const std::string root = wb::fuzz::scratchFolder("planets");
        fs::create_directories(root + "/planets");
        for (const auto& entry : fs::directory_iterator(fs::path(WB_ASSETS_DIR) / "planets"))
            fs::copy_file(entry.path(), root + "/planets/" + entry.path().filename().string(),
                          fs::copy_options::overwrite_existing);
        wb::Resources::setRoot(root);
        return true;
    }();
    (void)done;
}

bool unit(float c) {
    return std::isfinite(c) && c >= 0.0f && c <= 1.0f;
}

void checkRecord(const PlanetObject& p, const nlohmann::ordered_json& j) {
    if (p.planetName.empty() || p.planetName != j.at("planetName").get<std::string>()) std::abort();
    if (static_cast<int>(p.planetType) < 0 || static_cast<int>(p.planetType) > 10) std::abort();
    if (p.voxelIndex < 0 || p.voxelIndex > 5 || p.atmosphereIndex < 0 || p.starIndex < 0) std::abort();
    // Integers are taken as written, never wrapped.
    const std::pair<const char*, std::int32_t> indices[] = {
        {"voxelIndex", p.voxelIndex}, {"atmosphereIndex", p.atmosphereIndex}, {"starIndex", p.starIndex}};
    for (const auto& [key, value] : indices)
        if (j.contains(key) && !(j[key].get<double>() == static_cast<double>(value))) std::abort();
    const wb::Color& c = p.atmosphereColour;
    if (!unit(c.r) || !unit(c.g) || !unit(c.b) || !unit(c.a)) std::abort();
    if (j.contains("coreTemps") && p.coreTemps.size() != j["coreTemps"].size()) std::abort();
    for (const CoreTemp& t : p.coreTemps)
        if (!std::isfinite(t.temperature) || !std::isfinite(t.range)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpAssets();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto record = PlanetCatalogue::ParseRecord(text, "fuzzed");
    if (record) {
        if (!record.value()) std::abort();
        checkRecord(*record.value(), nlohmann::ordered_json::parse(text));
    } else if (record.error().find("planet record 'fuzzed'") != 0) {
        std::abort();
    }

    wb::fuzz::writeFile(wb::fuzz::scratchFolder("planets") + "/planets/fuzzed_index.json", data, size);
    auto catalogue = PlanetCatalogue::Load("planets/fuzzed_index");
    if (catalogue) {
        const PlanetCatalogueData& cat = catalogue.value();
        for (std::size_t i = 0; i < cat.planets.size(); ++i) {
            if (!cat.planets[i] || cat.find(cat.planets[i]->planetName) != cat.planets[i]) std::abort();
        }
    } else if (catalogue.error().empty()) {
        std::abort();
    }
    return 0;
}
