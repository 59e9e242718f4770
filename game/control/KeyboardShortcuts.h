// The desktop keyboard, for players with one: 1-9 and 0 pick weapons, - and = step through them, [ and ]
// change the planet, R resets it, M mutes, G steps the graphics quality. Space, the Shoot-mode fire key,
// is read by the input controller with the pointer.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PlanetController;
class WeaponController;

/// The planet scene's keyboard shortcuts.
class KeyboardShortcuts : public wb::Component {
  public:
    wb::Ref<PlanetController> planetController;  ///< the planet [ ] and R act on
    wb::Ref<WeaponController> weaponController;  ///< the weapons the digits and - = pick

    /// Reads this frame's key presses.
    void update() override;

    /// Selects the weapon record at index (only records whose weapon exists); false when none.
    bool SelectWeapon(int index);
    /// Steps to the next (+1) or previous (-1) available weapon.
    void StepWeapon(int direction);
    /// Steps to the next (+1) or previous (-1) catalogue planet.
    void StepPlanet(int direction);
};
