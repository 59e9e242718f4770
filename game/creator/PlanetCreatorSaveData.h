// One custom planet as a record, and its file form: the record as one JSON object on a single line,
// written as one length-prefixed UTF-8 string (BinaryString) and nothing else. Reading takes the keys
// it knows; a missing key leaves its field at zero, false or empty, while a key of the wrong JSON type
// makes the whole file unreadable. Dates are 100-nanosecond ticks since midnight, 1 January of year 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/platform/Result.h"

/// A custom planet: terrain and people per shell vertex, the palette, the climate and the switches.
struct PlanetCreatorSaveData {
    std::int32_t SaveVersion = 0;        ///< record version; written as 1
    std::int32_t population = 0;         ///< the shell's population (millions)
    std::vector<glm::vec2> vertColours;  ///< per shell vertex: x terrain level 0..2, y people 0..0.1
    glm::vec4 groundColour{0.0f};        ///< "_GroundColour"
    glm::vec4 desertColour{0.0f};        ///< "_DesertColour"
    glm::vec4 waterColour{0.0f};         ///< "_WaterColour"
    glm::vec4 lightColour{0.0f};         ///< "_LightColour"
    float temperature = 0.0f;            ///< "_Temperature"
    float cloudEdge = 0.0f;              ///< "_CloudEdge"
    glm::vec4 atmosphereColour{0.0f};    ///< "_AtmosphereColour"
    bool ringEnabled = false;            ///< ring on
    bool shieldEnabled = false;          ///< shield on
    std::int64_t saveDateTicks = 0;      ///< the day it was saved, universal time, as ticks

    bool operator==(const PlanetCreatorSaveData&) const = default;

    /// The record's JSON text: one object, keys in field order, no line breaks.
    std::string ToJson() const;
    /// The slot file's bytes: ToJson() behind its length prefix; std::nullopt when far too long.
    std::optional<std::string> ToFileBytes() const;
    /// Parses a JSON text; fails (with the reason) on bad JSON, a non-object or a field of the wrong type.
    static wb::Result<PlanetCreatorSaveData> FromJson(std::string_view json);
    /// Reads a slot file's bytes: one length-prefixed string holding the JSON text. Fails on a bad or
    /// truncated prefix and on whatever FromJson refuses.
    static wb::Result<PlanetCreatorSaveData> FromFileBytes(std::string_view bytes);
};

/// Ticks (100 ns since 0001-01-01 00:00 UTC) and calendar dates.
namespace SaveDate {
/// Ticks in one day.
inline constexpr std::int64_t kTicksPerDay = 864000000000LL;
/// Ticks at 1970-01-01 00:00 UTC.
inline constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
/// The last tick of 9999-12-31, the latest date the format holds.
inline constexpr std::int64_t kMaxTicks = 3155378975999999999LL;

/// A calendar day.
struct Day {
    int year = 1, month = 1, day = 1;
};

/// Midnight (UTC) of the day holding unixSeconds, as ticks.
std::int64_t TicksAtMidnight(std::int64_t unixSeconds);
/// Today's date at midnight UTC, as ticks.
std::int64_t Today();
/// The UTC calendar day of ticks; std::nullopt outside 0..kMaxTicks.
std::optional<Day> DayOf(std::int64_t ticks);
/// The day written with a pattern: "yyyy" year, "MM" month and "dd" day, two digits each, and
/// "BBBB" the year of the Buddhist era; everything else is copied. An empty pattern means yyyy-MM-dd.
std::string Format(const Day& day, std::string_view pattern);
}  // namespace SaveDate
