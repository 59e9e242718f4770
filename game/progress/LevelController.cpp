/*
 * Turns achievement rewards into level progress. Completed achievements arrive through a static
 * event, and AddExperience pours their reward into the stored current level and onwards. The
 * current level number lives only in the settings store, so GetLevel looks it up afresh each time.
 */
#include "game/progress/LevelController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "game/progress/Achievement.h"

namespace Orvane {

void LevelController::awake() {
    if (LevelController* first = controller.get(); first && first != this) {
        gameObject().destroy();
        return;
    }
    controller = this;
    wb::SceneManager::dontDestroyOnLoad(gameObject());
    for (const auto& l : levels)
        l->InitialiseLevel();
}

void LevelController::onEnable() {
    // Only the keeper subscribes, and only once; otherwise a reward would be counted twice.
    if (controller.get() != this || subscribed_) return;
    subscribed_ = true;
    Achievement::onAchievementCompletedE.add([this](Achievement& a) { OnAchievementCompleted(a); }, this);
}

void LevelController::onDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    Achievement::onAchievementCompletedE.removeOwner(this);
}

void LevelController::onDestroy() {
    if (controller.get() == this) controller.reset();
}

void LevelController::OnAchievementCompleted(Achievement& achievement) {
    AddExperience(achievement.rewardedXp);
}

std::int32_t LevelController::Level() {
    return wb::Prefs::getInt(kCurrentLevelKey, 1);
}

void LevelController::SetLevel(std::int32_t level) {
    wb::Prefs::setInt(kCurrentLevelKey, level);
    if (!wb::Prefs::save()) wb::Log::error("LevelController: the level could not be saved");
}

Orvane::Level* LevelController::GetLevel() const {
    const std::int32_t current = Level();
    for (const auto& l : levels)
        if (l->level == current) return l.get();
    return nullptr;
}

// Each pass fills the current level and moves on when it is full, so one large reward can fill several
// levels. Past the last level no entry matches and the rest is dropped rather than carried forward.
void LevelController::AddExperience(std::int32_t experence) {
    availableExperience = experence > 0 ? experence : 0;
    // With levels of 100 and 80 already in the first, 250 leaves 230, then 130, then 30, which
    // stays in the fourth. The body runs at least once, so even a reward of 0 moves on from a full
    // level.
    do {
        Orvane::Level* level = GetLevel();
        if (!level) break;
        availableExperience = level->ExperienceGained(availableExperience);
        if (!level->levelCompleted) break;
        const std::int32_t next = Level() + 1;
        // Stored before the event, so listeners calling Level() get the new number.
        SetLevel(next);
        wb::Log::info("Levelled Up: " + std::to_string(next));
        onLevelUpdatedE(next);
    } while (availableExperience > 0);
}

std::int64_t LevelController::TotalExperience() const {
    // Summed in 64 bits, as many large levels together can exceed 32.
    std::int64_t sum = 0;
    for (const auto& l : levels)
        sum += l->currentExperience;
    return sum;
}

}  // namespace Orvane
