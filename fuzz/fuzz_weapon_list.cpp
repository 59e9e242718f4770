// The weapon list on arbitrary text. A refused list leaves the catalogue untouched and gives a reason;
// an accepted one holds exactly the values its text gives, each inside the range the HUD assumes, and
// notes every entry it left out.
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "game/weapons/WeaponCatalogue.h"

namespace {

// An integer field read back must be the integer the text holds, not a wrapped one.
void sameInteger(const nlohmann::json& v, std::int32_t read) {
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() != static_cast<std::uint64_t>(read) || read < 0) std::abort();
    } else if (v.get<std::int64_t>() != read) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    WeaponCatalogue cat;
    cat._celestialIndex = 77;
    cat._weaponColours = {wb::Color(0.25f, 0.5f, 0.75f)};
    std::string error;
    if (!WeaponCatalogue::parse(text, cat, error)) {
        if (error.empty() || cat._celestialIndex != 77 || cat._weaponColours.size() != 1 ||
            !cat._weapons.empty())
            std::abort();
        return 0;
    }
    if (!error.empty() || cat._weaponColours.empty() || cat._weapons.empty()) std::abort();
    const nlohmann::json root = nlohmann::json::parse(text);
    const nlohmann::json& list = root.at("_weapons");
    // Each entry is kept or noted as skipped (the note starts with its place in the list); the
    // celestial index is a kept record or none.
    std::set<std::size_t> skipped;
    for (const std::string& line : cat.skipped) {
        const std::string head = "weapons._weapons[";
        if (line.rfind(head, 0) == 0) skipped.insert(std::stoul(line.substr(head.size())));
    }
    if (cat._weapons.size() + skipped.size() != list.size()) std::abort();
    if (cat._celestialIndex < -1 || cat._celestialIndex >= static_cast<std::int32_t>(cat._weapons.size()))
        std::abort();
    for (const wb::Color& c : cat._weaponColours)
        if (!(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a >= 0 && c.a <= 1))
            std::abort();
    std::set<std::string> names;
    std::size_t at = 0;  // kept records appear in list order
    for (std::size_t i = 0; i < cat._weapons.size(); ++i) {
        const WeaponRecord& r = cat._weapons[i];
        while (skipped.count(at))
            ++at;
        const nlohmann::json& e = list.at(at++);
        if (e.at("name") != r.name || r.name.empty() || !names.insert(r.name).second || r.family.empty() ||
            r.templateName.empty())
            std::abort();
        sameInteger(e.at("colourIndex"), r.colourIndex);
        sameInteger(e.at("cluster"), r.cluster);
        if (r.colourIndex < 0 || static_cast<std::size_t>(r.colourIndex) >= cat._weaponColours.size())
            std::abort();
        if (!(r.intensity >= 0.5f && r.intensity <= 5.0f) || !(r.speed >= 1.0f && r.speed <= 10.0f))
            std::abort();
        if (r.cluster == 0 || r.cluster > 100 || (r.holdToFire && r.gauss)) std::abort();
    }
    return 0;
}
