/*
 * Converts a custom planet record to JSON text and slot file bytes and back, and turns tick counts
 * into calendar dates. Reading runs from FromFileBytes to FromJson, whose small readers throw on a
 * value of the wrong kind; the catch there turns that, or a parse error, into a failed Result. A
 * missing key throws nothing and leaves the default. The date functions share one day count from
 * 1970-01-01, shifted by kEpochDays to the ticks' start in year 1.
 */
#include "game/creator/PlanetCreatorSaveData.h"

#include <fmt/format.h>

#include <chrono>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/platform/BinaryString.h"

namespace {

// Floats are kept as floats, so the text holds the shortest form that reads back to the same value.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// Throws instead of returning a status, so the readers need no error path of their own; FromJson
// passes the message on, for example "population" is not an integer.
[[noreturn]] void wrongType(const char* key, const char* expected) {
    throw std::invalid_argument(fmt::format("\"{}\" is not {}", key, expected));
}

Json colour(const glm::vec4& c) {
    Json j = Json::object();
    j["r"] = c.r;
    j["g"] = c.g;
    j["b"] = c.b;
    j["a"] = c.a;
    return j;
}

float number(const Json& object, const char* key) {
    const auto it = object.find(key);
    // A missing component is no fault: {"x":1.5} in vertColours becomes (1.5, 0).
    if (it == object.end()) return 0.0f;
    if (!it->is_number()) wrongType(key, "a number");
    return it->template get<float>();
}

void readColour(const Json& json, const char* key, glm::vec4& out) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_object()) wrongType(key, "a colour");
    // Once the key is present all four channels are replaced, so {"r":1} gives (1, 0, 0, 0), alpha
    // included.
    out = {number(*it, "r"), number(*it, "g"), number(*it, "b"), number(*it, "a")};
}

void readFloat(const Json& json, const char* key, float& out) {
    if (json.contains(key)) out = number(json, key);
}

void readBool(const Json& json, const char* key, bool& out) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_boolean()) wrongType(key, "true or false");
    out = it->template get<bool>();
}

template <class Int>
void readInt(const Json& json, const char* key, Int& out) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // too, so this test must come first. Both branches compare in 64 bits before narrowing: a
    // population of 3000000000 exceeds the int32 limit 2147483647 and is refused, not wrapped.
    if (it->is_number_unsigned()) {
        const auto v = it->template get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) wrongType(key, "in range");
        out = static_cast<Int>(v);
    } else if (it->is_number_integer()) {
        const auto v = it->template get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<Int>::max()))
            wrongType(key, "in range");
        out = static_cast<Int>(v);
    } else {
        wrongType(key, "an integer");
    }
}

}  // namespace

std::string PlanetCreatorSaveData::ToJson() const {
    Json j = Json::object();
    j["SaveVersion"] = SaveVersion;
    j["population"] = population;
    Json verts = Json::array();
    verts.get_ref<Json::array_t&>().reserve(vertColours.size());
    for (const glm::vec2& v : vertColours) {
        Json e = Json::object();
        e["x"] = v.x;
        e["y"] = v.y;
        verts.push_back(std::move(e));
    }
    j["vertColours"] = std::move(verts);
    j["groundColour"] = colour(groundColour);
    j["desertColour"] = colour(desertColour);
    j["waterColour"] = colour(waterColour);
    j["lightColour"] = colour(lightColour);
    j["temperature"] = temperature;
    j["cloudEdge"] = cloudEdge;
    j["atmosphereColour"] = colour(atmosphereColour);
    j["ringEnabled"] = ringEnabled;
    j["shieldEnabled"] = shieldEnabled;
    j["saveDateTicks"] = saveDateTicks;
    // Non-finite numbers have no JSON form; nlohmann writes them as null, which reads back as a fault.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> PlanetCreatorSaveData::ToFileBytes() const {
    return wb::BinaryString::encode(ToJson());
}

wb::Result<PlanetCreatorSaveData> PlanetCreatorSaveData::FromJson(std::string_view text) {
    using R = wb::Result<PlanetCreatorSaveData>;
    try {
        const Json json = Json::parse(text.begin(), text.end());
        // find on a non-object returns end(), so without this check a text such as [] would pass
        // as a record full of defaults.
        if (!json.is_object()) return R::fail("the text is not a JSON object");
        PlanetCreatorSaveData d;
        readInt(json, "SaveVersion", d.SaveVersion);
        readInt(json, "population", d.population);
        if (const auto it = json.find("vertColours"); it != json.end()) {
            if (!it->is_array()) wrongType("vertColours", "an array");
            d.vertColours.reserve(it->size());
            for (const Json& e : *it) {
                if (!e.is_object()) wrongType("vertColours", "an array of 2-vectors");
                d.vertColours.emplace_back(number(e, "x"), number(e, "y"));
            }
        }
        readColour(json, "groundColour", d.groundColour);
        readColour(json, "desertColour", d.desertColour);
        readColour(json, "waterColour", d.waterColour);
        readColour(json, "lightColour", d.lightColour);
        readFloat(json, "temperature", d.temperature);
        readFloat(json, "cloudEdge", d.cloudEdge);
        readColour(json, "atmosphereColour", d.atmosphereColour);
        readBool(json, "ringEnabled", d.ringEnabled);
        readBool(json, "shieldEnabled", d.shieldEnabled);
        readInt(json, "saveDateTicks", d.saveDateTicks);
        return R::ok(std::move(d));
    } catch (const std::exception& e) {
        return R::fail(e.what());
    }
}

wb::Result<PlanetCreatorSaveData> PlanetCreatorSaveData::FromFileBytes(std::string_view bytes) {
    using R = wb::Result<PlanetCreatorSaveData>;
    if (bytes.empty()) return R::fail("the file is empty");
    std::size_t offset = 0;
    const auto text = wb::BinaryString::read(bytes, offset);
    if (!text) return R::fail("the file is cut short or its length prefix is damaged");
    return FromJson(*text);
}

// ---- Dates ----

namespace SaveDate {

namespace {
// Days from 1970-01-01 to a civil date and back (proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the year before, which puts the leap day at
    // the very end of the counting year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: for April, (153 * 1 + 2) / 5 = 31, the length of March.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

Day civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. On the era's last day, 146096, this gives
    // (146096 - 100 + 4 - 1) / 365 = 399, where plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March, so 10 and 11 are January and February; the next line moves those into
    // the following calendar year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Day{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Days from 0001-01-01 to 1970-01-01.
const std::int64_t kEpochDays = -daysFromCivil(1, 1, 1);
}  // namespace

std::int64_t TicksAtMidnight(std::int64_t unixSeconds) {
    std::int64_t days = unixSeconds / 86400;
    // Integer division rounds toward zero, so times before 1970 need one day less: -1 second gives
    // 0 with remainder -1, hence day -1, 1969-12-31.
    if (unixSeconds % 86400 < 0) --days;
    return (days + kEpochDays) * kTicksPerDay;
}

std::int64_t Today() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return TicksAtMidnight(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::optional<Day> DayOf(std::int64_t ticks) {
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    // The division drops the time of day; tick 0 comes out as 0001-01-01.
    return civilFromDays(ticks / kTicksPerDay - kEpochDays);
}

std::string Format(const Day& day, std::string_view pattern) {
    if (pattern.empty()) pattern = "yyyy-MM-dd";
    std::string out;
    // Tokens are matched from the left and anything else is copied one character at a time:
    // "dd/MM/BBBB" for 2024-03-05 gives 05/03/2567, and "MMM" gives 03M.
    for (std::size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (rest.substr(0, 4) == "yyyy") {
            out += fmt::format("{:04}", day.year);
            i += 4;
        } else if (rest.substr(0, 4) == "BBBB") {
            out += fmt::format("{}", day.year + 543);
            i += 4;
        } else if (rest.substr(0, 2) == "MM") {
            out += fmt::format("{:02}", day.month);
            i += 2;
        } else if (rest.substr(0, 2) == "dd") {
            out += fmt::format("{:02}", day.day);
            i += 2;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace SaveDate
