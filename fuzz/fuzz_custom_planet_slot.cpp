// The custom planet slot file reader on arbitrary bytes (PlanetCreatorSaveData::FromFileBytes), and
// mode 1 the same bytes as the JSON text behind a valid prefix, so the record reading is reached
// often. A record that reads must write and read back to itself, and the written file must read.
#include <cmath>
#include <cstdlib>

#include "engine/platform/BinaryString.h"
#include "fuzz/FuzzInput.h"
#include "game/creator/PlanetCreatorSaveData.h"

namespace {

bool same(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool sameRecord(const PlanetCreatorSaveData& a, const PlanetCreatorSaveData& b) {
    if (a.SaveVersion != b.SaveVersion || a.population != b.population || a.ringEnabled != b.ringEnabled ||
        a.shieldEnabled != b.shieldEnabled || a.saveDateTicks != b.saveDateTicks ||
        a.vertColours.size() != b.vertColours.size() || !same(a.temperature, b.temperature) ||
        !same(a.cloudEdge, b.cloudEdge))
        return false;
    for (std::size_t i = 0; i < a.vertColours.size(); ++i)
        if (!same(a.vertColours[i].x, b.vertColours[i].x) || !same(a.vertColours[i].y, b.vertColours[i].y))
            return false;
    const glm::vec4* ca[] = {&a.groundColour, &a.desertColour, &a.waterColour, &a.lightColour,
                             &a.atmosphereColour};
    const glm::vec4* cb[] = {&b.groundColour, &b.desertColour, &b.waterColour, &b.lightColour,
                             &b.atmosphereColour};
    for (int k = 0; k < 5; ++k)
        for (int c = 0; c < 4; ++c)
            if (!same((*ca[k])[c], (*cb[k])[c])) return false;
    return true;
}

bool finiteRecord(const PlanetCreatorSaveData& d) {
    for (const glm::vec2& v : d.vertColours)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    for (const glm::vec4* c :
         {&d.groundColour, &d.desertColour, &d.waterColour, &d.lightColour, &d.atmosphereColour})
        for (int k = 0; k < 4; ++k)
            if (!std::isfinite((*c)[k])) return false;
    return std::isfinite(d.temperature) && std::isfinite(d.cloudEdge);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wb::fuzz::FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    std::string bytes = in.rest();
    if (mode & 1) {
        auto wrapped = wb::BinaryString::encode(bytes);
        if (!wrapped) return 0;
        bytes = *wrapped;
    }
    const auto record = PlanetCreatorSaveData::FromFileBytes(bytes);
    if (!record) {
        if (record.error().empty()) std::abort();  // a refusal says why
        return 0;
    }
    // Numbers too large for a float read as infinities, which JSON cannot write; only finite records
    // must round trip.
    if (!finiteRecord(record.value())) return 0;
    const auto written = record.value().ToFileBytes();
    if (!written) std::abort();
    const auto again = PlanetCreatorSaveData::FromFileBytes(*written);
    if (!again || !sameRecord(again.value(), record.value())) std::abort();
    return 0;
}
