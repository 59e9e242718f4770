// The seam through which every room counts lifetime progress: the totals record and the statistics
// that are bumped directly where something happens (population killed, ships destroyed, monsters
// summoned). The progress controllers install the one implementation; lower rooms only see this.
#pragma once

#include <cstdint>

#include "game/core/Achievements.h"

/// Where the game's lifetime counters go (the progress controllers install one).
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    /// The live lifetime totals record. Bump its counters with Achievements::AddSaturated.
    virtual Achievements& LifetimeTotals() = 0;
    /// Stores the totals record now (planet or star destroyed, monster spawned).
    virtual void SaveAchievements() = 0;
    /// Adds to the "population killed" statistic (negative when population came back).
    virtual void AddPopulationKilled(std::int32_t delta) = 0;
    /// Counts one attacker ship destroyed in the statistics.
    virtual void AddShipDestroyed() = 0;
    /// Counts one monster summoned in the statistics.
    virtual void AddMonsterSummoned() = 0;

    /// The installed sink, or null while no progress controller runs (then nothing is counted).
    static inline ProgressSink* current = nullptr;
};
