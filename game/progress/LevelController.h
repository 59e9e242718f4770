// Experience levels: completed achievements award their experience, which fills the levels one after
// another; a reward can fill several in a row. Experience earned once the last level is full is
// dropped. It survives scene loads; a later copy removes itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/progress/Level.h"

namespace Orvane {

class Achievement;

/// The persistent level keeper; reached through controller.
class LevelController : public wb::Component {
  public:
    /// Raised with the new level number on every level-up.
    using LevelUpdatedHandler = wb::Event<std::int32_t>;
    /// Settings key of the current level.
    static constexpr const char* kCurrentLevelKey = "currentLevel";

    /// The persistent instance (empty before the first scene).
    static inline wb::Ref<LevelController> controller;
    /// Raised on every level-up.
    static inline LevelUpdatedHandler onLevelUpdatedE;
    /// The designer list, numbered 1, 2, 3... (set before creation; see ProgressCatalogue).
    std::vector<std::shared_ptr<Orvane::Level>> levels;
    /// Experience of the last reward still to place (what the last level could not take).
    std::int32_t availableExperience = 0;

    /// Takes controller and survives loads, then reads every level's stored experience; a later copy
    /// destroys its object and does nothing else.
    void awake() override;
    /// Listens for completed achievements.
    void onEnable() override;
    /// Stops listening.
    void onDisable() override;
    /// Releases controller.
    void onDestroy() override;

    /// The stored current level (default 1).
    static std::int32_t Level();
    /// Stores the current level and saves the settings store at once.
    static void SetLevel(std::int32_t level);

    /// Places experience into the current level and on into the next ones while some is left.
    void AddExperience(std::int32_t experence);
    /// The entry of levels for the stored current level, or null (after the last one).
    Orvane::Level* GetLevel() const;
    /// Experience gathered over all levels.
    std::int64_t TotalExperience() const;

  private:
    void OnAchievementCompleted(Achievement& achievement);
    bool subscribed_ = false;
};

}  // namespace Orvane
