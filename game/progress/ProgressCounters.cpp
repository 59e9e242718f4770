/*
 * Forwards the game's counting calls to the lifetime totals and to the running statistics
 * controller. The statistics calls look the controller up each time and do nothing when there is
 * none.
 */
#include "game/progress/ProgressCounters.h"

#include "game/progress/AchievementsController.h"
#include "game/progress/StatisticsController.h"

Achievements& ProgressCounters::LifetimeTotals() {
    return AchievementsController::Achievements;
}

void ProgressCounters::SaveAchievements() {
    AchievementsController::SaveAchievements();
}

void ProgressCounters::AddPopulationKilled(std::int32_t delta) {
    // Widening to 64 bits before the addition keeps the sum from overflowing before
    // SetPopulationKilled receives it.
    if (Orvane::StatisticsController* s = Orvane::StatisticsController::controller.get())
        s->SetPopulationKilled(static_cast<std::int64_t>(s->PopulationKilled()) + delta);
}

void ProgressCounters::AddShipDestroyed() {
    if (Orvane::StatisticsController* s = Orvane::StatisticsController::controller.get())
        Achievements::AddSaturated(s->ShipsDestroyed, 1);
}

void ProgressCounters::AddMonsterSummoned() {
    if (Orvane::StatisticsController* s = Orvane::StatisticsController::controller.get())
        Achievements::AddSaturated(s->MonstersSummoned, 1);
}

ProgressCounters& ProgressCounters::instance() {
    static ProgressCounters counters;
    return counters;
}
