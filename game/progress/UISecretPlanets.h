// The planet menu's secret planets: the secret-planets button appears with the first secret planet
// unlocked, and each planet whose achievement is unlocked is revealed, when the scene starts and after
// every progress event of the planet controller.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/planet/AchievementType.h"

namespace wb {
class GameObject;
}
class UISecretPlanet;

/// Reveals secret planets once their achievements are unlocked.
class UISecretPlanets : public wb::Component {
  public:
    /// The planet menu's secret-planets button (kept at scale 0 until one planet is unlocked).
    wb::Ref<wb::GameObject> secretPlanetButton;
    /// The secret planets, in reveal order.
    std::vector<wb::Ref<UISecretPlanet>> secretPlanets;
    /// The button has been shown.
    bool buttonAvailable = false;

    /// Listens to the planet controller's progress events.
    void onEnable() override;
    /// Stops listening.
    void onDisable() override;
    /// Checks once, so planets unlocked in earlier sessions show without any event.
    void start() override;

    /// Reveals every locked secret planet whose achievement is unlocked (value and type are not read).
    void CheckAchievementsUnlocked(std::int32_t value, AchievementType achievementType);
};
