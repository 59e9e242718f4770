// Which customisation window the HUD opens for the selected weapon.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

/// Holds the customisation kinds; the component itself keeps no state.
class WeaponCustomisationController : public wb::Component {
  public:
    /// The customisation window a weapon uses; Disabled opens none and hides the panel.
    enum class WeaponCustomisationType : std::int32_t {
        Beam = 0,
        Projectile = 1,
        Cluster = 2,
        NPC = 3,
        Disabled = 4
    };
};

/// Shorthand used across the weapons.
using WeaponCustomisationType = WeaponCustomisationController::WeaponCustomisationType;
