// The lifetime totals record: counters bumped across the game and stored encrypted under
// "Achievements" (see SaveGameData).
#pragma once

#include <cstdint>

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
};

WB_JSON_RECORD(Achievements, PopulationDestroyed, PlanetsDestroyed, StarsDestroyed, WeaponsFired,
               ShipsDestroyed, TimePlayed, MonstersSummoned)
