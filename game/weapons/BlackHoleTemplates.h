// The designer template of the black hole, as a recipe: the weapon with its horizon, rim glow,
// accretion disc, infalling dust, the field that draws ejecta in, its sounds and damage fields.
// Register() puts it into WeaponTemplates under the name the weapon list gives.
//
// The template is made once and then handed out as the same value, because weapon records tell
// templates apart by identity.
#pragma once

#include "engine/core/Template.h"

namespace BlackHoleTemplates {

/// Name the weapon list binds (assets/weapons/weapons.json).
inline constexpr const char* kBlackHoleName = "Weapons/BlackHole";

/// Registers the black hole with WeaponTemplates (replacing an earlier one of that name).
void Register();

/// The black hole.
const wb::Template& blackHole();

}  // namespace BlackHoleTemplates
