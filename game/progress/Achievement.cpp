/*
 * Tracks one achievement's progress and completes it when a reported total reaches the target. The
 * flag stored under uid decides; IsUnlocked and currentCount are copies for display, refreshed by
 * InitialiseAchievement and ValidateAchievement.
 */
#include "game/progress/Achievement.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "game/progress/OrvaneAchievementsController.h"

namespace Orvane {

void Achievement::OnEnable() {
    IsUnlocked = false;
    currentCount = 0;
}

bool Achievement::Unlocked() const {
    return wb::Prefs::getInt(uid, 0) != 0;
}

void Achievement::SetUnlocked(bool unlocked) {
    wb::Prefs::setInt(uid, unlocked ? 1 : 0);
    if (!wb::Prefs::save()) wb::Log::error("Achievement " + uid + ": the unlocked flag could not be saved");
}

void Achievement::InitialiseAchievement() {
    IsUnlocked = Unlocked();
    if (IsUnlocked) {
        currentCount = completionCount;
        return;
    }
    // The inner max keeps the upper bound from dropping below 0, which std::clamp does not allow.
    currentCount = std::clamp(AchievementsController::GetAchievementStatistic(achievementType), 0,
                              std::max(completionCount, 0));
}

void Achievement::ValidateAchievement(std::int32_t value) {
    // Completion happens once: a stored flag means this record was already rewarded.
    if (Unlocked()) {
        IsUnlocked = true;
        currentCount = completionCount;
        return;
    }
    currentCount = std::clamp(value, 0, std::max(completionCount, 0));
    // Tests the raw value, not the clamped one: 12 against a target of 10 shows 10 and completes.
    // Completion is raised before the update event.
    if (value >= completionCount) AchievementCompleted();
    AchievementUpdated();
}

void Achievement::AchievementCompleted() {
    // Stored before the event, so listeners already find it unlocked.
    SetUnlocked(true);
    IsUnlocked = Unlocked();
    wb::Log::info("Achievement unlocked: " + uid);
    onAchievementCompletedE(*this);
}

void Achievement::AchievementUpdated() {
    onAchievementUpdatedE(*this);
}

}  // namespace Orvane
