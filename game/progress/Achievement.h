// One achievement: a designer record (what drives it, its target, its reward, its texts and icon) with
// its progress in memory and its unlocked flag stored under its own uid.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "game/planet/AchievementType.h"

namespace Orvane {

/// A designer-made achievement record; owned by the achievements controller's list.
class Achievement {
  public:
    /// Raised with the achievement after its progress changed.
    using AchievementUpdatedHandler = wb::Event<Achievement&>;
    /// Raised with the achievement when it completes (once: the stored flag keeps it unlocked).
    using AchievementCompletedHandler = wb::Event<Achievement&>;

    /// Unique id; also the settings key of the unlocked flag.
    std::string uid;
    /// The progress event that drives it.
    AchievementType achievementType = AchievementType::PlanetDestroyed;
    /// Localisation key of the title.
    std::string localised_title_key;
    /// Localisation key of the description.
    std::string localised_desc_key;
    /// Name of its icon in the interface atlas.
    std::string icon;
    /// Progress shown, 0..completionCount.
    std::int32_t currentCount = 0;
    /// Target (at least 1).
    std::int32_t completionCount = 1;
    /// Experience awarded on completion (0 or more).
    std::int32_t rewardedXp = 0;
    /// Hidden on the achievements screen until unlocked.
    bool secret = false;
    /// Unlocked flag in memory (InitialiseAchievement reads the stored one).
    bool IsUnlocked = false;

    /// Raised after every validation.
    static inline AchievementUpdatedHandler onAchievementUpdatedE;
    /// Raised when an achievement completes.
    static inline AchievementCompletedHandler onAchievementCompletedE;

    /// The asset was enabled: locked, no progress.
    void OnEnable();
    /// The stored flag: the int under uid (default 0) read as a boolean.
    bool Unlocked() const;
    /// Stores the flag (1 or 0) and saves the settings store at once.
    void SetUnlocked(bool unlocked);

    /// Reads the stored flag; progress is the target when unlocked, else the matching statistic
    /// clamped to 0..completionCount.
    void InitialiseAchievement();
    /// Progress = value clamped to 0..completionCount; completes when value reaches the target. An
    /// achievement already unlocked in the store stays as it is.
    void ValidateAchievement(std::int32_t value);
    /// Stores the unlocked flag, reads it back into IsUnlocked and raises onAchievementCompletedE.
    void AchievementCompleted();
    /// Raises onAchievementUpdatedE.
    void AchievementUpdated();
};

}  // namespace Orvane
