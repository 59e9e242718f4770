// The attacker ships as designer templates: the saucer with its beam, the planet killer with its blades,
// charger and beam, the orbital cannon with its stacked beam lines, and the shield ship with its gyro
// rings; their warp-in and warp-out flashes, engine glows, running lights, blasts and sounds. Register()
// puts the four weapons into WeaponTemplates under the names the weapon list gives.
//
// Every template returned here is made once and then handed out as the same value, because pools and
// weapon records tell templates apart by identity.
#pragma once

#include "engine/core/Template.h"

namespace ShipTemplates {

/// Layer of the ships that are not saucers while they fly (outside every mask the weapons query).
constexpr int kShipLayer = 20;

/// Names the weapon list binds (assets/weapons/weapons.json).
inline constexpr const char* kUFOName = "Weapons/UFO";
inline constexpr const char* kPlanetKillerName = "Weapons/PlanetKiller";
inline constexpr const char* kOrbitalCannonName = "Weapons/OrbitalCannon";
inline constexpr const char* kShieldShipName = "Weapons/ShieldShip";

/// Registers the four ship templates with WeaponTemplates (replacing earlier ones of those names).
void Register();

/// The saucer.
const wb::Template& ufo();
/// The planet killer.
const wb::Template& planetKiller();
/// The orbital cannon.
const wb::Template& orbitalCannon();
/// The shield ship.
const wb::Template& shieldShip();
/// The flash and streaks a ship leaves when it warps out; removes itself when done.
const wb::Template& warpOut();
/// The saucer beam's blast: a green-white flash, a ring of sparks and dust; removes itself when done.
const wb::Template& saucerBlast();

}  // namespace ShipTemplates
