/*
 * Scans the whole planet list at the start and again on each validation event, and unlocks the
 * planets whose achievement is unlocked by then. The planetUnlocked flag keeps a planet from being
 * revealed twice.
 */
#include "game/progress/UISecretPlanets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/planet/PlanetController.h"
#include "game/progress/UISecretPlanet.h"

void UISecretPlanets::onEnable() {
    // Registered with this as its owner, which is how onDisable finds the lambda to remove it.
    PlanetController::onValidateAchievementE.add(
        [this](std::int32_t value, AchievementType type) { CheckAchievementsUnlocked(value, type); }, this);
}

void UISecretPlanets::onDisable() {
    PlanetController::onValidateAchievementE.removeOwner(this);
}

void UISecretPlanets::start() {
    CheckAchievementsUnlocked(0, AchievementType::PlanetDestroyed);
}

void UISecretPlanets::CheckAchievementsUnlocked(std::int32_t, AchievementType) {
    for (const auto& ref : secretPlanets) {
        UISecretPlanet* planet = ref.get();
        if (!planet || planet->planetUnlocked || !planet->achievement || !planet->achievement->IsUnlocked)
            continue;
        // Done once, before the first reveal; later planets find the flag set.
        if (!buttonAvailable) {
            buttonAvailable = true;
            if (wb::GameObject* button = secretPlanetButton.get())
                button->transform().setLocalScale(glm::vec3(1.0f));
        }
        planet->Unlock();
    }
}
