// The progress sink the game's rooms count through: the totals record of AchievementsController and
// the statistics of Orvane::StatisticsController.
#pragma once

#include "game/core/ProgressSink.h"

/// The one ProgressSink; AchievementsController installs it while it runs.
class ProgressCounters : public ProgressSink {
  public:
    /// AchievementsController::Achievements.
    Achievements& LifetimeTotals() override;
    /// AchievementsController::SaveAchievements().
    void SaveAchievements() override;
    /// Adds to the statistics' population killed (nothing while no statistics controller runs).
    void AddPopulationKilled(std::int32_t delta) override;
    /// Adds one to the statistics' ships destroyed.
    void AddShipDestroyed() override;
    /// Adds one to the statistics' monsters summoned.
    void AddMonsterSummoned() override;

    /// The process-wide instance.
    static ProgressCounters& instance();
};
