/*
 * Turns two JSON files into checked progress records and hands them to the persistent controllers.
 * Load reads each file and passes its text to a parser; both parsers go through parseWith, which
 * runs a reader on a copy of the records and keeps the copy only when the reader finishes. The
 * readers report a fault by throwing, and parseWith turns that into a failed status. Shared keeps
 * the outcome of one Load for the whole run, and AddControllers gives its lists to the controllers
 * it adds.
 */
#include "game/progress/ProgressCatalogue.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/progress/AchievementsController.h"
#include "game/progress/LevelController.h"
#include "game/progress/OrvaneAchievementsController.h"
#include "game/progress/StatisticsController.h"

namespace {

// A name's position is cast straight to AchievementType and back, so the order here must follow
// the enum: "PlanetDestroyed" is value 0 and "MissilesFired" is value 2.
constexpr const char* kTypeNames[] = {"PlanetDestroyed",
                                      "PopulationSaved",
                                      "MissilesFired",
                                      "DefenceWashington",
                                      "DefenceMoscow",
                                      "ShieldDisabled",
                                      "StarDestroyed",
                                      "WeaponCustomised",
                                      "WeaponsFired",
                                      "SystemVorraxPlanetDestroyed",
                                      "SystemVorraxSunDisappeared",
                                      "EarthFrozen",
                                      "EarthFlat",
                                      "EarthGhost",
                                      "EarthDonut",
                                      "EarthCube"};

using Json = nlohmann::json;

// Reads member name of object o as T; throws with the record's place in the message.
template <class T>
T member(const Json& o, const char* name, const std::string& where, std::optional<T> fallback = {}) {
    const auto it = o.find(name);
    // Only an absent member takes the fallback. One that is present as null goes on to the type
    // checks and fails there.
    if (it == o.end()) {
        if (fallback) return *fallback;
        throw std::runtime_error(fmt::format("{}: no \"{}\"", where, name));
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            throw std::runtime_error(fmt::format("{}: \"{}\" is not true or false", where, name));
    } else if constexpr (std::is_integral_v<T>) {
        // The number is read as 64 bits before the range test, so 2147483648 is rejected for a
        // 32-bit member instead of wrapping to a negative value. A 1.0 is refused too, as it is
        // not stored as an integer.
        if (!it->is_number_integer() || it->get<std::int64_t>() < std::numeric_limits<T>::min() ||
            it->get<std::int64_t>() > std::numeric_limits<T>::max())
            throw std::runtime_error(fmt::format("{}: \"{}\" is not a 32-bit whole number", where, name));
    } else {
        if (!it->is_string()) throw std::runtime_error(fmt::format("{}: \"{}\" is not a text", where, name));
    }
    return it->get<T>();
}

wb::Status parseWith(std::string_view text, const char* list, void (*read)(const Json&, ProgressRecords&),
                     ProgressRecords& out) {
    // With exceptions switched off, broken JSON comes back as a discarded value, which fails the
    // is_object test below.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object() || !json.contains(list) || !json[list].is_array())
        return wb::Status::fail(fmt::format("not an object with a \"{}\" list", list));
    // The reader works on a copy, so a throw halfway leaves out as it was. The copy also carries
    // over the lists that belong to the other file.
    ProgressRecords parsed = out;
    try {
        read(json, parsed);
    } catch (const std::exception& e) {
        return wb::Status::fail(e.what());
    }
    out = std::move(parsed);
    return wb::Status::ok();
}

void readAchievements(const Json& json, ProgressRecords& out) {
    // Only this reader's own two lists are emptied; levels already parsed into the same records
    // stay.
    out.achievements.clear();
    out.secretPlanets.clear();
    // Serves two checks: no uid occurs twice, and each secret planet further down names an
    // achievement from this file.
    std::set<std::string> uids;
    int index = 0;
    for (const Json& o : json["achievements"]) {
        // Messages name the entry by its position, counted from 0, until the uid is known and can
        // replace it.
        std::string where = fmt::format("achievement {}", index++);
        if (!o.is_object()) throw std::runtime_error(where + " is not an object");
        auto a = std::make_shared<Orvane::Achievement>();
        a->uid = member<std::string>(o, "uid", where);
        if (a->uid.empty()) throw std::runtime_error(where + ": empty uid");
        where = "achievement " + a->uid;
        if (!uids.insert(a->uid).second) throw std::runtime_error(where + ": the uid is used twice");
        const std::string type = member<std::string>(o, "achievementType", where);
        const auto t = ProgressCatalogue::TypeFromName(type);
        if (!t) throw std::runtime_error(fmt::format("{}: unknown type \"{}\"", where, type));
        a->achievementType = *t;
        a->localised_title_key = member<std::string>(o, "localised_title_key", where);
        a->localised_desc_key = member<std::string>(o, "localised_desc_key", where);
        a->icon = member<std::string>(o, "icon", where);
        a->completionCount = member<std::int32_t>(o, "completionCount", where);
        if (a->completionCount < 1) throw std::runtime_error(where + ": completionCount must be 1 or more");
        a->rewardedXp = member<std::int32_t>(o, "rewardedXp", where);
        if (a->rewardedXp < 0) throw std::runtime_error(where + ": rewardedXp must not be negative");
        // The one achievement member that may be left out; it then counts as false.
        a->secret = member<bool>(o, "secret", where, false);
        out.achievements.push_back(std::move(a));
    }
    // The list was emptied above, so a file without this member yields no secret planets.
    if (!json.contains("secretPlanets")) return;
    if (!json["secretPlanets"].is_array()) throw std::runtime_error("\"secretPlanets\" is not a list");
    for (const Json& o : json["secretPlanets"]) {
        if (!o.is_object()) throw std::runtime_error("a secret planet is not an object");
        SecretPlanetRecord r;
        r.planet = member<std::string>(o, "planet", "secret planet");
        const std::string where = "secret planet " + r.planet;
        r.achievement = member<std::string>(o, "achievement", where);
        r.icon = member<std::string>(o, "icon", where);
        // Needs the complete uid set, which is why the secret planets are read after the
        // achievements.
        if (!uids.count(r.achievement))
            throw std::runtime_error(fmt::format("{}: no achievement \"{}\"", where, r.achievement));
        out.secretPlanets.push_back(std::move(r));
    }
}

void readLevels(const Json& json, ProgressRecords& out) {
    out.levels.clear();
    std::int32_t expected = 1;
    for (const Json& o : json["levels"]) {
        const std::string where = fmt::format("level entry {}", expected);
        if (!o.is_object()) throw std::runtime_error(where + " is not an object");
        auto l = std::make_shared<Orvane::Level>();
        l->level = member<std::int32_t>(o, "level", where);
        // Numbers must run without gaps or repeats from 1. For 1, 2, 4 the third entry fails with
        // "level entry 3: numbered 4".
        if (l->level != expected) throw std::runtime_error(fmt::format("{}: numbered {}", where, l->level));
        l->completionExperience = member<std::int32_t>(o, "completionExperience", where);
        if (l->completionExperience < 1)
            throw std::runtime_error(where + ": completionExperience must be 1 or more");
        out.levels.push_back(std::move(l));
        ++expected;
    }
}

}  // namespace

wb::Status ProgressCatalogue::ParseAchievements(std::string_view json, ProgressRecords& out) {
    return parseWith(json, "achievements", readAchievements, out);
}

wb::Status ProgressCatalogue::ParseLevels(std::string_view json, ProgressRecords& out) {
    return parseWith(json, "levels", readLevels, out);
}

wb::Result<ProgressRecords> ProgressCatalogue::Load() {
    ProgressRecords records;
    // Both parsers fill the same records in turn, which works because each replaces just its own
    // lists. The first failure ends the load.
    for (auto [path, parse] :
         {std::pair{kAchievementsPath, &ParseAchievements}, std::pair{kLevelsPath, &ParseLevels}}) {
        std::string text;
        if (!wb::Resources::loadText(path, text))
            return wb::Result<ProgressRecords>::fail(fmt::format("{}.json cannot be read", path));
        if (const wb::Status s = parse(text, records); !s)
            return wb::Result<ProgressRecords>::fail(fmt::format("{}.json: {}", path, s.error()));
    }
    return wb::Result<ProgressRecords>::ok(std::move(records));
}

const ProgressRecords& ProgressCatalogue::Shared() {
    // A function-local static is initialised once, on the first call. A failed load is remembered
    // as well: later calls get the same empty records and do not try again.
    static const ProgressRecords records = [] {
        auto r = Load();
        if (!r) {
            wb::Resources::reportFailure("the progress records cannot be loaded: " + r.error());
            return ProgressRecords{};
        }
        return std::move(r).value();
    }();
    return records;
}

// The match is exact and case-sensitive.
std::optional<AchievementType> ProgressCatalogue::TypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kTypeNames); ++i)
        if (name == kTypeNames[i]) return static_cast<AchievementType>(i);
    return std::nullopt;
}

const char* ProgressCatalogue::TypeName(AchievementType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(kTypeNames) ? kTypeNames[i] : "";
}

void ProgressCatalogue::AddControllers(wb::GameObject& persistent) {
    const ProgressRecords& records = Shared();
    persistent.addComponent<AchievementsController>();
    persistent.addComponent<Orvane::StatisticsController>();
    // The controllers receive copies of the lists but share the objects behind the pointers, so
    // progress written to an Achievement or Level is visible through Shared as well.
    persistent.addComponent<Orvane::AchievementsController>().achievements = records.achievements;
    persistent.addComponent<Orvane::LevelController>().levels = records.levels;
}
