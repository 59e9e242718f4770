// One experience level: a designer record (its number and the experience that completes it) with the
// experience gathered in it, stored under "level_" and the number.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"

namespace Orvane {

/// A designer-made level record; owned by the level controller's list.
class Level {
  public:
    /// Raised with the level whenever its experience changes.
    using LevelUpdatedHandler = wb::Event<Level&>;

    /// Level number (1 is the first).
    std::int32_t level = 1;
    /// Experience that completes the level (at least 1).
    std::int32_t completionExperience = 100;
    /// Experience gathered in it, 0..completionExperience.
    std::int32_t currentExperience = 0;
    /// Filled.
    bool levelCompleted = false;

    /// Raised after every change of a level's experience.
    static inline LevelUpdatedHandler onLevelUpdatedE;

    /// Settings key of the stored experience: "level_" and the number in decimal.
    std::string Key() const;
    /// The stored experience (default 0).
    std::int32_t LevelExperience() const;
    /// Stores the experience and saves the settings store at once.
    void SetLevelExperience(std::int32_t experience);

    /// Reads the stored experience; completed when it has reached completionExperience.
    void InitialiseLevel();
    /// Adds xp (negative counts as 0) and returns what is left over once the level is full; a full
    /// level passes all of xp on.
    std::int32_t ExperienceGained(std::int32_t xp);
};

}  // namespace Orvane
