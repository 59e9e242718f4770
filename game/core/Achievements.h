// The lifetime totals record: counters bumped across the game and stored encrypted under
// "Achievements" (see SaveGameData). Every room may bump it through ProgressSink.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/platform/Json.h"

/// Lifetime totals; a value type. Field order is the stored JSON order.
struct Achievements {
    std::int32_t PopulationDestroyed = 0;  ///< people killed, all planets together
    std::int32_t PlanetsDestroyed = 0;     ///< planets brought to death
    std::int32_t StarsDestroyed = 0;       ///< stars destroyed
    std::int32_t WeaponsFired = 0;         ///< weapons fired, counting each cluster member
    std::int32_t ShipsDestroyed = 0;       ///< attacker ships destroyed
    std::int32_t TimePlayed = 0;           ///< seconds played
    std::int32_t MonstersSummoned = 0;     ///< creatures summoned

    /// True when every counter is equal.
    bool operator==(const Achievements&) const = default;

    /// Adds delta to an int32 counter, stopping at the int32 limits instead of wrapping round.
    static void AddSaturated(std::int32_t& counter, std::int64_t delta) {
        const std::int64_t sum = static_cast<std::int64_t>(counter) + delta;
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        counter = static_cast<std::int32_t>(sum < lo ? lo : sum > hi ? hi : sum);
    }
};

WB_JSON_RECORD(Achievements, PopulationDestroyed, PlanetsDestroyed, StarsDestroyed, WeaponsFired,
               ShipsDestroyed, TimePlayed, MonstersSummoned)
