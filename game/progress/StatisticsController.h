// The lifetime statistics the statistics screen shows, stored in seven plain settings keys: planets,
// stars, monsters, population killed, weapons fired, ships and seconds played. It counts real seconds
// of play and stores everything after each one and when the game quits.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Orvane {

/// The persistent statistics; reached through controller.
class StatisticsController : public wb::Component {
  public:
    /// Raised with the new TimePlayed after every counted second.
    using TimePlayedUpdateHandler = wb::Event<std::int32_t>;

    /// Settings keys, in the order of the properties.
    static constexpr const char* kPlanetsDestroyedKey = "StatisticPlanetsDestroyed";
    static constexpr const char* kStarsDestroyedKey = "StatisticStarsDestroyed";
    static constexpr const char* kMonstersSummonedKey = "StatisticMonstersSummoned";
    static constexpr const char* kPopulationKilledKey = "StatisticPopulationKilled";
    static constexpr const char* kWeaponsFiredKey = "StatisticWeaponsFired";
    static constexpr const char* kShipsDestroyedKey = "StatisticShipsDestroyed";
    static constexpr const char* kTimePlayedKey = "StatisticTimePlayed";
    /// The largest population figure stored; a value of ten characters or more becomes this.
    static constexpr std::int32_t kPopulationCap = 999999999;

    /// The persistent instance (empty before the first scene).
    static inline wb::Ref<StatisticsController> controller;
    /// Raised after every counted second.
    static inline TimePlayedUpdateHandler onTimePlayedUpdatedE;

    /// Planets destroyed (grown by achievement validation).
    std::int32_t PlanetsDestroyed = 0;
    /// Stars destroyed (grown by achievement validation).
    std::int32_t StarsDestroyed = 0;
    /// Monsters summoned.
    std::int32_t MonstersSummoned = 0;
    /// Weapons fired (grown by achievement validation while a weapons achievement is locked).
    std::int32_t WeaponsFired = 0;
    /// Attacker ships destroyed.
    std::int32_t ShipsDestroyed = 0;
    /// Seconds played.
    std::int32_t TimePlayed = 0;
    /// Real seconds since the last counted second.
    float _timeCounter = 0.0f;
    /// Real seconds until the next timed save.
    float _waitToSave = 60.0f;

    /// Population killed, millions.
    std::int32_t PopulationKilled() const { return _populationKilled; }
    /// Sets population killed; a value whose decimal text (minus sign included) has 10 characters or
    /// more is stored as kPopulationCap.
    void SetPopulationKilled(std::int64_t value);

    /// Takes controller (a later copy destroys its object) and loads the seven keys.
    void awake() override;
    /// Counts real seconds of play; saves after each one.
    void update() override;
    /// Saves.
    void onApplicationQuit() override;
    /// Saves when the game goes to the background (a phone may end it there).
    void onApplicationPause(bool paused) override;
    /// Releases controller.
    void onDestroy() override;

    /// Stores the seven keys, saves the settings store and restarts the 60-second timer.
    void SaveData();

  private:
    std::int32_t _populationKilled = 0;
};

}  // namespace Orvane
