/*
 * Turns progress events raised by the game's classes into statistics and validated achievements.
 * awake settles which copy owns controller, onEnable binds the event sources to
 * ValidateAchievement, and each event then walks the achievements list for locked entries of its
 * type. Planet, star and weapon events first add to StatisticsController and are judged by the
 * running total; the other types are judged by the event's own value. updatedStatistics links the
 * passes of one walk, so it has to be false again before the next event.
 */
#include "game/progress/OrvaneAchievementsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/core/Achievements.h"
#include "game/planet/MissilePlatform.h"
#include "game/planet/PlanetController.h"
#include "game/planet/Shield.h"
#include "game/planet/Star.h"
#include "game/progress/StatisticsController.h"
#include "game/solar/Body.h"
#include "game/solar/OrbitalGameController.h"
#include "game/weapons/NukeSpawner.h"
#include "game/weapons/UICustomisedWeapon.h"
#include "game/weapons/WeaponController.h"

namespace Orvane {

namespace {

// Every class that declares a progress event. A class that starts raising one is added here.
template <class F>
void forEachSource(F&& f) {
    // onEnable and onDisable both walk this list, so an event subscribed through it is also
    // unsubscribed through it.
    f(PlanetController::onValidateAchievementE);
    f(NukeSpawner::onValidateAchievementE);
    f(UICustomisedWeapon::onValidateAchievementE);
    f(WeaponController::onValidateAchievementE);
    f(Shield::onValidateAchievementE);
    f(MissilePlatform::onValidateAchievementE);
    f(Body::onValidateAchievementE);
    f(Star::onValidateAchievementE);
    f(OrbitalGameController::onValidateAchievementE);
}

// Clears the flag however the loop is left, an escaping error included.
struct ClearOnExit {
    bool& flag;
    ~ClearOnExit() { flag = false; }
};

}  // namespace

void AchievementsController::awake() {
    if (AchievementsController* first = controller.get(); first && first != this) {
        gameObject().destroy();
        return;
    }
    controller = this;
    wb::SceneManager::dontDestroyOnLoad(gameObject());
    // Entries are dereferenced here and in the other methods without a null test, so the list must
    // hold no null pointers.
    for (const auto& a : achievements) {
        a->OnEnable();
        a->InitialiseAchievement();
    }
}

void AchievementsController::onEnable() {
    // A later copy must not subscribe, and a second enable must not either: two handlers would
    // count each event twice.
    if (controller.get() != this || subscribed_) return;
    subscribed_ = true;
    forEachSource([this](AchievementValidationHandler& e) {
        e.add([this](std::int32_t value, AchievementType type) { ValidateAchievement(value, type); }, this);
    });
}

void AchievementsController::onDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    // removeOwner goes by the this pointer that onEnable passed as the second argument of add.
    forEachSource([this](AchievementValidationHandler& e) { e.removeOwner(this); });
}

void AchievementsController::onDestroy() {
    // A later copy also ends here, and must leave the first one's reference in place.
    if (controller.get() == this) controller.reset();
}

// One event counts once in its statistic, however many achievements of its type are open, and only
// while one of them is still locked. PopulationSaved and MissilesFired match their target exactly;
// the other types pass their value on as it is.
void AchievementsController::ValidateAchievement(std::int32_t value, AchievementType achievementType) {
    ClearOnExit clear{updatedStatistics};
    StatisticsController* stats = StatisticsController::controller.get();
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        Achievement& a = *achievements[i];
        if (a.achievementType != achievementType || a.IsUnlocked) continue;
        auto validate = [&a](std::int32_t v) {
            if (!a.Unlocked()) a.ValidateAchievement(v);
        };
        switch (achievementType) {
            case AchievementType::PlanetDestroyed:
            case AchievementType::StarDestroyed:
            case AchievementType::WeaponsFired: {
                std::int32_t* statistic = nullptr;
                if (stats) {
                    statistic = achievementType == AchievementType::PlanetDestroyed ? &stats->PlanetsDestroyed
                                : achievementType == AchievementType::StarDestroyed ? &stats->StarsDestroyed
                                                                                    : &stats->WeaponsFired;
                }
                // Example: a PlanetDestroyed event of 1 meets a total of 4 and two locked
                // achievements. The first pass raises the total to 5, the second finds the flag
                // set, and both are validated with 5.
                if (!updatedStatistics) {
                    updatedStatistics = true;
                    if (statistic) Achievements::AddSaturated(*statistic, value);
                }
                // Without a statistics controller the achievement is validated with 0.
                validate(statistic ? *statistic : 0);
                break;
            }
            case AchievementType::PopulationSaved:
            case AchievementType::MissilesFired:
                // A value of 10 reaches an achievement with completionCount 10 and passes by those
                // with 5 or 20.
                if (value == a.completionCount) validate(value);
                break;
            default:
                validate(value);
                break;
        }
    }
}

std::int32_t AchievementsController::GetAchievementStatistic(AchievementType achievementType) {
    StatisticsController* stats = StatisticsController::controller.get();
    if (!stats) return 0;
    switch (achievementType) {
        case AchievementType::PlanetDestroyed:
            return stats->PlanetsDestroyed;
        case AchievementType::WeaponsFired:
            return stats->WeaponsFired;
        default:
            return 0;
    }
}

std::int32_t AchievementsController::UnlockedCount() const {
    std::int32_t n = 0;
    for (const auto& a : achievements)
        n += a->IsUnlocked ? 1 : 0;
    return n;
}

Achievement* AchievementsController::Find(const std::string& uid) const {
    for (const auto& a : achievements)
        if (a->uid == uid) return a.get();
    return nullptr;
}

}  // namespace Orvane
