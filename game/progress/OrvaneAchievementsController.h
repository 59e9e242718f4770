// The achievement validator: subscribes to the progress event of every class that declares one,
// counts the planets, stars and weapons statistics once per event, and validates the matching
// achievements. It survives scene loads; a later copy removes itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/planet/AchievementType.h"
#include "game/progress/Achievement.h"

namespace Orvane {

/// The persistent validator; reached through controller.
class AchievementsController : public wb::Component {
  public:
    /// The persistent instance (empty before the first scene).
    static inline wb::Ref<AchievementsController> controller;
    /// The designer list, in validation order (set before creation; see ProgressCatalogue).
    std::vector<std::shared_ptr<Achievement>> achievements;
    /// Set while one event has already grown its statistic.
    bool updatedStatistics = false;

    /// Takes controller and survives loads, then reads every achievement's stored state; a later copy
    /// destroys its object and does nothing else.
    void awake() override;
    /// Subscribes ValidateAchievement to every declaring class's onValidateAchievementE.
    void onEnable() override;
    /// Unsubscribes.
    void onDisable() override;
    /// Releases controller.
    void onDestroy() override;

    /// Validates the locked achievements of a type with an event's value (see the .cpp).
    void ValidateAchievement(std::int32_t value, AchievementType achievementType);
    /// The statistic an achievement of this type starts from: planets destroyed, weapons fired, else 0.
    static std::int32_t GetAchievementStatistic(AchievementType achievementType);

    /// Number of unlocked achievements in the list.
    std::int32_t UnlockedCount() const;
    /// The achievement with a uid, or null.
    Achievement* Find(const std::string& uid) const;

  private:
    bool subscribed_ = false;
};

}  // namespace Orvane
