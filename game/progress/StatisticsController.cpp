/*
 * Keeps one persistent set of lifetime counters and mirrors it in the settings store. The first
 * instance to wake claims the static controller and fills its fields from the keys; update then
 * counts unscaled seconds and writes the fields back through SaveData, as quitting and pausing do.
 * The later callbacks act only while controller points at this object, because a copy that never
 * loaded would write its zeros over the saved figures.
 */
#include "game/progress/StatisticsController.h"

#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"

namespace Orvane {

void StatisticsController::SetPopulationKilled(std::int64_t value) {
    // 999999999 has nine characters and is kept, 1234567890 has ten and is capped. What passes has
    // at most nine characters, so the cast below cannot overflow.
    if (std::to_string(value).size() >= 10) {
        _populationKilled = kPopulationCap;
        return;
    }
    _populationKilled = static_cast<std::int32_t>(value);
}

void StatisticsController::awake() {
    if (StatisticsController* first = controller.get(); first && first != this) {
        gameObject().destroy();
        return;
    }
    controller = this;
    wb::SceneManager::dontDestroyOnLoad(gameObject());
    using wb::Prefs;
    PlanetsDestroyed = Prefs::getInt(kPlanetsDestroyedKey, 0);
    StarsDestroyed = Prefs::getInt(kStarsDestroyedKey, 0);
    MonstersSummoned = Prefs::getInt(kMonstersSummonedKey, 0);
    // Goes through the setter, so a stored figure that is too long is capped on loading too.
    SetPopulationKilled(Prefs::getInt(kPopulationKilledKey, 0));
    WeaponsFired = Prefs::getInt(kWeaponsFiredKey, 0);
    ShipsDestroyed = Prefs::getInt(kShipsDestroyedKey, 0);
    TimePlayed = Prefs::getInt(kTimePlayedKey, TimePlayed);
}

void StatisticsController::update() {
    if (controller.get() != this) return;
    const float dt = wb::Time::unscaledDeltaTime();
    _waitToSave -= dt;
    _timeCounter += dt;
    if (_timeCounter > 1.0f) {
        _timeCounter = 0.0f;
        // Stops at the largest 32-bit value, since one more increment would overflow.
        if (TimePlayed < std::numeric_limits<std::int32_t>::max()) ++TimePlayed;
        SaveData();
        onTimePlayedUpdatedE(TimePlayed);
    } else if (_waitToSave <= 0.0f) {
        SaveData();
    }
}

void StatisticsController::onApplicationQuit() {
    if (controller.get() == this) SaveData();
}

void StatisticsController::onApplicationPause(bool paused) {
    if (paused && controller.get() == this) SaveData();
}

void StatisticsController::onDestroy() {
    if (controller.get() == this) controller.reset();
}

void StatisticsController::SaveData() {
    using wb::Prefs;
    Prefs::setInt(kPlanetsDestroyedKey, PlanetsDestroyed);
    Prefs::setInt(kStarsDestroyedKey, StarsDestroyed);
    Prefs::setInt(kMonstersSummonedKey, MonstersSummoned);
    Prefs::setInt(kPopulationKilledKey, _populationKilled);
    Prefs::setInt(kWeaponsFiredKey, WeaponsFired);
    Prefs::setInt(kShipsDestroyedKey, ShipsDestroyed);
    Prefs::setInt(kTimePlayedKey, TimePlayed);
    if (!Prefs::save()) wb::Log::error("StatisticsController: the statistics could not be saved");
    _waitToSave = 60.0f;
}

}  // namespace Orvane
