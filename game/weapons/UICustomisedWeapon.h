// A button on the customisation windows: pressing it counts as customising a weapon.
#pragma once

#include "engine/core/Component.h"
#include "game/planet/AchievementType.h"

/// Raises the weapon-customised progress event when pressed.
class UICustomisedWeapon : public wb::Component {
  public:
    /// Progress events of the customisation buttons.
    static inline AchievementValidationHandler onValidateAchievementE;
    /// Raises (1, WeaponCustomised).
    void OnButtonPress();
};
