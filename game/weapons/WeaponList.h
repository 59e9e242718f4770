// The settings of one weapon slot: which weapon, and the player's colour, intensity, speed and cluster.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

class WeaponBase;

/// One weapon's settings (reached as WeaponController::WeaponList). A plain record.
struct WeaponList {
    /// The weapon this record configures: for spawned weapons the dormant prototype of the template
    /// that is copied, for in-place weapons the live weapon that is fired. Empty while not available.
    wb::Ref<WeaponBase> _weaponObject;
    wb::Color WeaponColour = wb::Color::white();  ///< chosen colour, copied from the palette
    std::int32_t WeaponColourIndex = 0;           ///< index of the chosen palette entry
    float WeaponIntensity = 1.0f;                 ///< 0.5..5 under customisation
    float WeaponSpeed = 1.0f;                     ///< 1..10 under customisation
    /// Copies per shot, 1..100 under customisation; negative: not customisable; 66 in Shoot mode: the
    /// record that summons the player fighter.
    std::int32_t WeaponCluster = 1;
    std::int32_t PausedWeapons = 0;  ///< shots taken while the time scale is below 0.1
    float NextSpawn = 0.0f;          ///< game seconds; a copy is spawned only once this has passed

    /// The designer's name of the weapon (log lines and the HUD).
    std::string name;
    /// The template a spawned weapon's copies are made from (empty for in-place weapons).
    wb::Template _weaponTemplate;
};
