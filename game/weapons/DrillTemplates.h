// The designer template of the drill, as a recipe: the boring machine with its body, spinning bit,
// look-ahead point, grinding loop, contact sparks and damage fields. Register() puts it into
// WeaponTemplates under the name the weapon list gives.
//
// Every template returned here is made once and then handed out as the same value, because weapon
// records tell templates apart by identity.
#pragma once

#include "engine/core/Template.h"

namespace DrillTemplates {

/// Name the weapon list binds (assets/weapons/weapons.json).
inline constexpr const char* kDrillName = "Weapons/Drill";

/// Registers the drill with WeaponTemplates (replacing an earlier one of that name).
void Register();

/// The drill.
const wb::Template& drill();
/// Sparks, hot grit and a puff of rock dust where the bit bites; starts only when played, and is
/// played again at every contact.
const wb::Template& grindSparks();

}  // namespace DrillTemplates
