// The progress events the game raises, and the handler shape every raising class uses for its static
// onValidateAchievementE event. The progress controllers subscribe and validate the achievements.
#pragma once

#include <cstdint>

#include "engine/core/Event.h"

/// Kinds of progress event; stored as a 32-bit integer.
enum class AchievementType : std::int32_t {
    PlanetDestroyed = 0,
    PopulationSaved = 1,
    MissilesFired = 2,
    DefenceWashington = 3,
    DefenceMoscow = 4,
    ShieldDisabled = 5,
    StarDestroyed = 6,
    WeaponCustomised = 7,
    WeaponsFired = 8,
    SystemVorraxPlanetDestroyed = 9,
    SystemVorraxSunDisappeared = 10,
    EarthFrozen = 11,
    EarthFlat = 12,
    EarthGhost = 13,
    EarthDonut = 14,
    EarthCube = 15,
};

/// A progress event: a value (1 for one-off events, else a count) and what it counts.
using AchievementValidationHandler = wb::Event<std::int32_t, AchievementType>;
