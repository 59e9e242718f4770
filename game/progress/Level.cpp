/*
 * Holds the experience of one level and stores it on every gain. ExperienceGained takes what fits
 * and returns the rest, which LevelController passes to the next level.
 */
#include "game/progress/Level.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

namespace Orvane {

std::string Level::Key() const {
    // The number is the storage identity: two records with the same number would share one value,
    // and renumbering detaches stored progress.
    return "level_" + std::to_string(level);
}

std::int32_t Level::LevelExperience() const {
    return wb::Prefs::getInt(Key(), 0);
}

void Level::SetLevelExperience(std::int32_t experience) {
    wb::Prefs::setInt(Key(), experience);
    if (!wb::Prefs::save())
        wb::Log::error("Level " + std::to_string(level) + ": experience could not be saved");
}

void Level::InitialiseLevel() {
    // A stored value above the target (the designer lowered it) counts as a full level, no more.
    currentExperience = std::clamp(LevelExperience(), 0, std::max(completionExperience, 0));
    levelCompleted = currentExperience == completionExperience;
}

std::int32_t Level::ExperienceGained(std::int32_t xp) {
    xp = std::max(xp, 0);
    // In 64 bits, so the sums below cannot overflow.
    const std::int64_t c = currentExperience, k = completionExperience;
    // With 80 of 100 gathered, 15 stays here and returns 0, while 50 fills the level and returns
    // 30.
    if (xp < k - c) {
        currentExperience = static_cast<std::int32_t>(c + xp);
        SetLevelExperience(currentExperience);
        onLevelUpdatedE(*this);
        return 0;
    }
    currentExperience = completionExperience;
    levelCompleted = true;
    SetLevelExperience(currentExperience);
    onLevelUpdatedE(*this);
    const std::int64_t left = static_cast<std::int64_t>(xp) + c - k;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(left, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace Orvane
