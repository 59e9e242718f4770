/*
 * Turns the JSON weapon list into a checked catalogue and keeps a separate table of templates by
 * name. Small readers fetch one field each, check its type and often its range, and throw BadData
 * with the path of the entry; record joins them into one weapon. parse catches that for each
 * weapon, so a bad one is noted in skipped, while a bad palette or a list with no usable weapon
 * fails the whole parse. load adds reading the resource and reporting, and weaponCatalogue runs it
 * once, on first use.
 */
#include "game/weapons/WeaponCatalogue.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

using Json = nlohmann::json;

// Thrown inside parse only, with the path of the bad entry.
struct BadData : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result refers into obj, so it is valid only as long as obj is.
const Json& member(const Json& obj, const std::string& where, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) throw BadData(fmt::format("{}.{} is missing", where, key));
    return *it;
}

float number(const Json& obj, const std::string& where, const char* key, float lo, float hi) {
    const Json& v = member(obj, where, key);
    if (!v.is_number()) throw BadData(fmt::format("{}.{} must be a number", where, key));
    // Checked as the double it is written as, so no value overflows on the way to the range check.
    const double d = v.get<double>();
    // Both bounds are allowed. Written as a negated in-range test, it would turn away NaN as well,
    // which passes every plain less-than or greater-than check.
    if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)))
        throw BadData(fmt::format("{}.{} = {} is outside {}..{}", where, key, d, lo, hi));
    return static_cast<float>(d);
}

std::int32_t integer(const Json& obj, const std::string& where, const char* key) {
    const Json& v = member(obj, where, key);
    // A value written as 3.0 is stored as a floating-point number and is refused here.
    if (!v.is_number_integer()) throw BadData(fmt::format("{}.{} must be an integer", where, key));
    // Read as signed, an unsigned value past the signed range would wrap into it.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
        throw BadData(fmt::format("{}.{} is out of range", where, key));
    long long i = v.get<long long>();
    // Large unsigned values are already gone, so this mainly catches negative ones below the
    // 32-bit range before the cast narrows them.
    if (i < INT32_MIN || i > INT32_MAX) throw BadData(fmt::format("{}.{} is out of range", where, key));
    return static_cast<std::int32_t>(i);
}

bool flag(const Json& obj, const std::string& where, const char* key) {
    const Json& v = member(obj, where, key);
    if (!v.is_boolean()) throw BadData(fmt::format("{}.{} must be true or false", where, key));
    return v.get<bool>();
}

// An empty string is refused like a wrong type, so a kept weapon never has a blank name, family or
// template.
std::string text(const Json& obj, const std::string& where, const char* key) {
    const Json& v = member(obj, where, key);
    if (!v.is_string() || v.get<std::string>().empty())
        throw BadData(fmt::format("{}.{} must be a non-empty string", where, key));
    return v.get<std::string>();
}

wb::Color colour(const Json& v, const std::string& where) {
    // "#RRGGBB" or "#RRGGBBAA"
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The lengths 7 and 9 include the '#'. Checking the digits first means stoul cannot throw,
        // and eight of them still fit in 32 bits.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            unsigned long value = std::stoul(s.substr(1), nullptr, 16);
            if (s.size() == 7) return wb::Color::hex(static_cast<unsigned>(value));
            // For "#11223380" the shift leaves 0x112233 as the colour and the low byte 0x80 gives
            // an alpha of about 0.5.
            return wb::Color::hex(static_cast<unsigned>(value >> 8),
                                  static_cast<float>(value & 0xff) / 255.0f);
        }
    }
    throw BadData(fmt::format("{} must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"", where));
}

// The match is exact and case-sensitive, and an unknown word is an error instead of a silent
// Disabled.
WeaponCustomisationType customisation(const Json& obj, const std::string& where) {
    const std::string s = text(obj, where, "customisation");
    if (s == "Beam") return WeaponCustomisationType::Beam;
    if (s == "Projectile") return WeaponCustomisationType::Projectile;
    if (s == "Cluster") return WeaponCustomisationType::Cluster;
    if (s == "NPC") return WeaponCustomisationType::NPC;
    if (s == "Disabled") return WeaponCustomisationType::Disabled;
    throw BadData(
        fmt::format("{}.customisation '{}' is not Beam, Projectile, Cluster, NPC or Disabled", where, s));
}

// names holds the weapons kept so far and is shared across the list. Fields are checked in order,
// so just the first problem of an entry is reported. The palette must not be empty, or paletteSize
// - 1 in the message would wrap; parse makes sure of that.
WeaponRecord record(const Json& e, const std::string& where, std::size_t paletteSize,
                    std::set<std::string>& names) {
    if (!e.is_object()) throw BadData(where + " must be an object");
    WeaponRecord r;
    r.name = text(e, where, "name");
    // The earlier entry keeps the name and the later one is refused.
    if (names.count(r.name)) throw BadData(fmt::format("{}.name '{}' is listed twice", where, r.name));
    r.family = text(e, where, "family");
    r.templateName = text(e, where, "template");
    r.colourIndex = integer(e, where, "colourIndex");
    // A palette of 8 colours accepts 0 to 7, so a kept index can be used on _weaponColours without
    // another check.
    if (r.colourIndex < 0 || r.colourIndex >= static_cast<std::int32_t>(paletteSize))
        throw BadData(fmt::format("{}.colourIndex {} is not a palette entry (0..{})", where, r.colourIndex,
                                  paletteSize - 1));
    r.intensity = number(e, where, "intensity", 0.5f, 5.0f);
    r.speed = number(e, where, "speed", 1.0f, 10.0f);
    r.cluster = integer(e, where, "cluster");
    if (r.cluster == 0 || r.cluster > 100)
        throw BadData(fmt::format("{}.cluster {} must be 1..100 or negative", where, r.cluster));
    r.holdToFire = flag(e, where, "holdToFire");
    r.gauss = flag(e, where, "gauss");
    if (r.holdToFire && r.gauss) throw BadData(where + " cannot both hold to fire and be gauss");
    r.customisation = customisation(e, where);
    names.insert(r.name);  // only a kept entry claims its name
    return r;
}

}  // namespace

bool WeaponCatalogue::parse(std::string_view textIn, WeaponCatalogue& out, std::string& error) {
    try {
        const Json root = Json::parse(textIn.begin(), textIn.end());
        if (!root.is_object()) throw BadData("the weapon list must be a JSON object");
        // Filled as a local and moved to out at the end, so a failed parse leaves the caller's
        // catalogue as it was.
        WeaponCatalogue cat;
        const Json& palette = member(root, "weapons", "_weaponColours");
        if (!palette.is_array() || palette.empty())
            throw BadData("weapons._weaponColours must be a non-empty array");
        // Read before the weapons because their colour indices are checked against its size. One
        // bad colour fails the whole parse: dropping it would shift the indices after it.
        for (std::size_t i = 0; i < palette.size(); ++i)
            cat._weaponColours.push_back(colour(palette[i], fmt::format("weapons._weaponColours[{}]", i)));

        const Json& list = member(root, "weapons", "_weapons");
        if (!list.is_array() || list.empty()) throw BadData("weapons._weapons must be a non-empty array");
        // A bad entry costs only itself; the rest of the list still loads.
        std::set<std::string> names;
        // Maps a position in the file to one in _weapons, with -1 for a skipped entry. If the
        // second of three entries is bad it holds 0, -1, 1, so a _celestialIndex of 2 becomes 1.
        std::vector<std::int32_t> keptIndex(list.size(), -1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = fmt::format("weapons._weapons[{}]", i);
            try {
                // record throws before push_back runs, so a bad entry adds nothing and its
                // keptIndex stays -1.
                cat._weapons.push_back(record(list[i], where, cat._weaponColours.size(), names));
                keptIndex[i] = static_cast<std::int32_t>(cat._weapons.size() - 1);
            } catch (const BadData& e) {
                cat.skipped.push_back(e.what());
            }
        }
        // The list is not empty, so having no weapon means each entry left a line in skipped and
        // front() is valid.
        if (cat._weapons.empty())
            throw BadData("weapons._weapons has no usable entry: " + cat.skipped.front());
        // Read outside the per-entry try: a missing or non-integer index fails the parse, while
        // one that points at no kept weapon costs a skipped line and becomes -1.
        const std::int32_t celestial = integer(root, "weapons", "_celestialIndex");
        if (celestial < 0 || celestial >= static_cast<std::int32_t>(list.size()) ||
            keptIndex[celestial] < 0) {
            cat.skipped.push_back(
                fmt::format("weapons._celestialIndex {} is not a usable record", celestial));
            cat._celestialIndex = -1;
        } else {
            cat._celestialIndex = keptIndex[celestial];
        }
        out = std::move(cat);
        return true;
    } catch (const BadData& e) {
        // BadData is a std::exception too, so its handler has to stand first, or its message would
        // be wrapped as a JSON error.
        error = e.what();
    } catch (const std::exception& e) {
        error = fmt::format("weapons: not valid JSON: {}", e.what());
    }
    return false;
}

bool WeaponCatalogue::load(WeaponCatalogue& out, std::string& error) {
    std::string content;
    if (!wb::Resources::loadText("weapons/weapons", content)) {
        error = "weapons: cannot read the resource 'weapons/weapons'";
        return false;
    }
    // Reporting comes after success only; a failed parse hands back its single error and leaves
    // the reporting to the caller.
    if (!parse(content, out, error)) return false;
    // Each left-out entry is its own clear line, and counts as an asset that failed to load.
    for (const std::string& line : out.skipped)
        wb::Resources::reportFailure("weapon list " + wb::Resources::path("weapons/weapons.json") + ": " +
                                     line);
    return true;
}

// A static inside the function is built on first use, so Register works even when called during
// static initialisation elsewhere.
std::map<std::string, wb::Template>& WeaponTemplates::table() {
    static std::map<std::string, wb::Template> t;
    return t;
}

void WeaponTemplates::Register(const std::string& name, wb::Template t) {
    // Registering a name again replaces its template.
    table()[name] = std::move(t);
}

// Null for an unknown name. Map entries do not move, so the pointer survives later Register calls,
// though one for the same name changes what it points to.
const wb::Template* WeaponTemplates::Find(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

void WeaponTemplates::Clear() {
    // Pointers handed out by Find dangle after this.
    table().clear();
}

namespace game {

const WeaponCatalogue& weaponCatalogue() {
    // Built once, on the first call. A failed load is reported and leaves the catalogue as
    // constructed; later calls return the same object without trying again.
    static WeaponCatalogue data = [] {
        WeaponCatalogue c;
        std::string error;
        if (!WeaponCatalogue::load(c, error))
            wb::Resources::reportFailure("the weapon list cannot be loaded: " + error);
        return c;
    }();
    return data;
}

// Returns copies in catalogue order, without the skipped entries, so position i matches
// _weapons[i].
std::vector<std::string> weaponNames() {
    std::vector<std::string> out;
    for (auto& w : weaponCatalogue()._weapons)
        out.push_back(w.name);
    return out;
}

}  // namespace game
