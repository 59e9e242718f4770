/*
 * Turns JSON planet records into shared, read-only planet objects and gathers them into one
 * catalogue. Load reads the index and passes each path to LoadRecord, which hands the text to
 * ParseRecord and readPlanet. The field readers report a fault by throwing RecordError through
 * fail, and ParseRecord turns that into a failed Result. Load then notes a failed record in
 * skipped and carries on. The functions in namespace game share one catalogue that is loaded at
 * the first call.
 */
#include "game/planet/PlanetCatalogue.h"

#include <fmt/format.h>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Json.h"
#include "game/core/FoldedName.h"

using PlanetType = PlanetObject::PlanetType;
using json = nlohmann::ordered_json;

namespace {

// The position of a name is the numeric value of its PlanetType, so the order must match the enum:
// "Flat" is 2 and "Cube" is 10.
constexpr std::array<const char*, 11> kTypeNames = {"Basic", "Shielded", "Flat",    "Earth", "Custom", "Belt",
                                                    "Gas",   "GasRing",  "NoShell", "Donut", "Cube"};
constexpr std::int32_t kLastVoxelIndex = 5;

/// A record fault; carries the field's name.
struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Marked noreturn so that a reader may end in fail without returning a value.
[[noreturn]] void fail(const std::string& field, const std::string& what) {
    throw RecordError(fmt::format("field '{}' {}", field, what));
}

// Whole numbers count too, so 0 and 1 are accepted, both ends included.
float readChannel(const json& v, const std::string& field) {
    if (!v.is_number()) fail(field, "must hold numbers 0..1");
    const double c = v.get<double>();
    if (!std::isfinite(c) || c < 0.0 || c > 1.0) fail(field, "must hold numbers 0..1");
    return static_cast<float>(c);
}

wb::Color readColour(const json& v, const std::string& field) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk) fail(field, "must be \"#RRGGBB\" or \"#RRGGBBAA\"");
        // "#6FB7FF" gives 111, 183 and 255, or about 0.44, 0.72 and 1.0. The digits were checked
        // above, so stoi has valid hex to read.
        auto byte = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        return {readChannel(v[0], field), readChannel(v[1], field), readChannel(v[2], field),
                v.size() == 4 ? readChannel(v[3], field) : 1.0f};
    }
    fail(field, "must be a colour string or 3-4 numbers");
}

float readFinite(const json& v, const std::string& field) {
    if (!v.is_number()) fail(field, "must be a number");
    const double d = v.get<double>();
    // Checked as the float it becomes: 1e300 is a finite double but an infinite float.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        fail(field, "must be a finite number");
    return static_cast<float>(d);
}

std::int32_t readIndex(const json& v, const std::string& field, std::int32_t max) {
    // A number written with a fraction, such as 2.0, is refused even though its value is whole.
    if (!v.is_number_integer()) fail(field, "must be an integer");
    // Unsigned values too large for int64 wrap to negative here and fail the range check.
    const auto i = v.get<std::int64_t>();
    if (i < 0 || i > max) fail(field, fmt::format("must be from 0 to {}", max));
    return static_cast<std::int32_t>(i);
}

std::string readString(const json& v, const std::string& field) {
    if (!v.is_string()) fail(field, "must be a string");
    return v.get<std::string>();
}

PlanetType readType(const json& v) {
    PlanetType t{};
    if (v.is_string()) {
        if (!PlanetCatalogue::TypeFromName(v.get<std::string>(), t))
            fail("planetType", fmt::format("names no planet kind ('{}')", v.get<std::string>()));
        return t;
    }
    return static_cast<PlanetType>(
        readIndex(v, "planetType", static_cast<std::int32_t>(kTypeNames.size()) - 1));
}

PlanetObject readPlanet(const json& j) {
    if (!j.is_object()) throw RecordError("is not a JSON object");
    PlanetObject p;
    bool haveName = false, haveType = false;
    // Fields come in file order, so the first faulty one in the text is reported. An unknown key
    // is a fault as well, which catches a misspelt optional field that would otherwise quietly
    // keep its default.
    for (const auto& [key, v] : j.items()) {
        if (key == "planetName") {
            p.planetName = readString(v, key);
            haveName = true;
        } else if (key == "planetType") {
            p.planetType = readType(v);
            haveType = true;
        } else if (key == "voxelMaterial") {
            p.voxelMaterial = readString(v, key);
        } else if (key == "planetMesh") {
            p.planetMesh = readString(v, key);
        } else if (key == "atmosphereColour") {
            p.atmosphereColour = readColour(v, key);
        } else if (key == "coreTemps") {
            if (!v.is_array()) fail(key, "must be a list");
            for (std::size_t i = 0; i < v.size(); ++i) {
                // The name carries the position, so a fault in the second entry reads: field
                // 'coreTemps[1].range' must be a number.
                const std::string at = fmt::format("coreTemps[{}]", i);
                // Exactly two keys with both names present leaves no room for a stray one. It also
                // has to pass before the indexing below, since a const json must hold the key it
                // is asked for.
                if (!v[i].is_object() || v[i].size() != 2 || !v[i].contains("temperature") ||
                    !v[i].contains("range"))
                    fail(at, "must be { \"temperature\": number, \"range\": number }");
                p.coreTemps.push_back({readFinite(v[i]["temperature"], at + ".temperature"),
                                       readFinite(v[i]["range"], at + ".range")});
            }
        } else if (key == "voxelIndex") {
            p.voxelIndex = readIndex(v, key, kLastVoxelIndex);
        } else if (key == "atmosphereIndex" || key == "starIndex") {
            (key == "starIndex" ? p.starIndex : p.atmosphereIndex) = readIndex(v, key, 1 << 16);
        } else if (key == "clouds") {
            if (!v.is_boolean()) fail(key, "must be true or false");
            p.clouds = v.get<bool>();
        } else {
            fail(key, "is not a planet field");
        }
    }
    if (!haveName || p.planetName.empty()) fail("planetName", "is missing or empty");
    // Tracked by a flag because the planet object's planetType has a value even when the record
    // gives none.
    if (!haveType) fail("planetType", "is missing");
    return p;
}

}  // namespace

// Exact, case-sensitive match; out keeps its value when nothing matches.
bool PlanetCatalogue::TypeFromName(std::string_view name, PlanetType& out) {
    for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
        if (name == kTypeNames[i]) {
            out = static_cast<PlanetType>(i);
            return true;
        }
    }
    return false;
}

const char* PlanetCatalogue::TypeName(PlanetType type) {
    // A negative value becomes a huge index here and falls out as "?" like any other unknown kind.
    const auto i = static_cast<std::size_t>(type);
    return i < kTypeNames.size() ? kTypeNames[i] : "?";
}

wb::Result<PlanetRef> PlanetCatalogue::ParseRecord(std::string_view text, const std::string& recordName) {
    try {
        const json j = json::parse(text.begin(), text.end());
        return wb::Result<PlanetRef>::ok(std::make_shared<const PlanetObject>(readPlanet(j)));
    } catch (const RecordError& e) {
        // RecordError must be caught before std::exception, which it derives from, or a wrong
        // field would be reported as invalid JSON.
        return wb::Result<PlanetRef>::fail(fmt::format("planet record '{}': {}", recordName, e.what()));
    } catch (const std::exception& e) {
        return wb::Result<PlanetRef>::fail(
            fmt::format("planet record '{}': not valid JSON ({})", recordName, e.what()));
    }
}

wb::Result<PlanetRef> PlanetCatalogue::LoadRecord(const std::string& resourcePath) {
    // Named by its file, so a designer's log line points at what to fix.
    const std::string file = wb::Resources::find(resourcePath, {".json", ".txt", ""});
    const std::string root = wb::Resources::path("");
    // Cuts the resource root off the front when the found file lies under it; otherwise the
    // requested path names the record.
    const std::string name = file.rfind(root, 0) == 0 ? file.substr(root.size()) : resourcePath;
    std::string text;
    if (file.empty() || !wb::Resources::readFile(file, text))
        return wb::Result<PlanetRef>::fail(fmt::format("planet record '{}': cannot be read", name));
    return ParseRecord(text, name);
}

// Linear search over the selectable planets with an exact name; the secret Earths are not looked
// at.
PlanetRef PlanetCatalogueData::find(std::string_view planetName) const {
    for (const PlanetRef& p : planets)
        if (p && p->planetName == planetName) return p;
    return nullptr;
}

wb::Result<PlanetCatalogueData> PlanetCatalogue::Load(const std::string& indexPath) {
    using R = wb::Result<PlanetCatalogueData>;
    std::string text;
    if (!wb::Resources::loadText(indexPath, text))
        return R::fail(fmt::format("planet catalogue '{}': cannot be read", indexPath));
    json index;
    try {
        index = json::parse(text);
    } catch (const std::exception& e) {
        return R::fail(fmt::format("planet catalogue '{}': not valid JSON ({})", indexPath, e.what()));
    }
    const auto bad = [&](const std::string& what) {
        return R::fail(fmt::format("planet catalogue '{}': {}", indexPath, what));
    };
    if (!index.is_object() || !index.contains("planets") || !index["planets"].is_array())
        return bad("needs a \"planets\" list of record paths");

    // Record paths are relative to the index's folder.
    const std::size_t slash = indexPath.find_last_of('/');
    // For "planets/catalogue" the folder is "planets/", so an entry "earth" loads "planets/earth".
    // An index path without a slash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : indexPath.substr(0, slash + 1);
    // Writes out only on success, so a failed secret record leaves its slot as it was.
    auto load = [&](const json& entry, PlanetRef& out) -> wb::Status {
        if (!entry.is_string() || entry.get<std::string>().empty())
            return wb::Status::fail("a record path must be a non-empty string");
        auto r = LoadRecord(folder + entry.get<std::string>());
        if (!r) return wb::Status::fail(r.error());
        out = std::move(r).value();
        return wb::Status::ok();
    };

    // One bad record, or a second planet of the same name, costs only that entry.
    PlanetCatalogueData data;
    for (const json& entry : index["planets"]) {
        PlanetRef p;
        // The load must succeed before the name test, because p is null otherwise. Keeping index
        // order here gives the menu its order.
        if (auto s = load(entry, p); !s) {
            data.skipped.push_back(fmt::format("planet catalogue '{}': {}", indexPath, s.error()));
        } else if (data.find(p->planetName)) {
            data.skipped.push_back(
                fmt::format("planet catalogue '{}': two planets are named '{}'; kept the first", indexPath,
                            p->planetName));
        } else {
            data.planets.push_back(std::move(p));
        }
    }
    if (index.contains("secret")) {
        const json& secret = index["secret"];
        // The secret map may be absent, but a value of another type refuses the whole catalogue,
        // including the planets already read.
        if (!secret.is_object()) return bad("\"secret\" must map flat, donut and cube to record paths");
        // The slots point into data, so they are of use until data is moved into the result at the
        // end.
        const std::pair<const char*, PlanetRef*> slots[] = {
            {"flat", &data.flatEarth}, {"donut", &data.donutEarth}, {"cube", &data.cubeEarth}};
        for (const auto& [key, v] : secret.items()) {
            PlanetRef* slot = nullptr;
            for (const auto& [name, target] : slots)
                if (key == name) slot = target;
            if (!slot) {
                data.skipped.push_back(
                    fmt::format("planet catalogue '{}': \"secret\" has no slot '{}'", indexPath, key));
            } else if (auto s = load(v, *slot); !s) {
                data.skipped.push_back(
                    fmt::format("planet catalogue '{}': secret.{}: {}", indexPath, key, s.error()));
            }
        }
    }
    // Each left-out entry is its own clear line, and counts as an asset that failed to load.
    for (const std::string& line : data.skipped)
        wb::Resources::reportFailure(line);
    return R::ok(std::move(data));
}

namespace game {

const PlanetCatalogueData& planetCatalogue() {
    // Runs once, on the first call. A failed load leaves an empty catalogue that later calls
    // return as well, without trying again.
    static PlanetCatalogueData data = [] {
        auto r = PlanetCatalogue::Load();
        if (!r) {
            wb::Resources::reportFailure("the planet catalogue cannot be loaded: " + r.error());
            return PlanetCatalogueData{};
        }
        return r.value();
    }();
    return data;
}

std::vector<std::string> planetNames() {
    std::vector<std::string> out;
    const auto& cat = planetCatalogue();
    for (auto& p : cat.planets)
        if (p) out.push_back(p->planetName);
    for (const PlanetRef& p : {cat.flatEarth, cat.donutEarth, cat.cubeEarth})
        if (p) out.push_back(p->planetName);
    return out;
}

PlanetRef findPlanetByName(const std::string& name) {
    const auto& cat = planetCatalogue();
    // Copies the shared pointers, not the records.
    std::vector<PlanetRef> all = cat.planets;
    for (const PlanetRef& p : {cat.flatEarth, cat.donutEarth, cat.cubeEarth})
        if (p) all.push_back(p);
    // Selectable planets come before the secret ones, so on equal folded names the selectable one
    // wins.
    for (const PlanetRef& p : all)
        if (p && foldedName(p->planetName) == foldedName(name)) return p;
    return nullptr;
}

}  // namespace game
