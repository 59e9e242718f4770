// The designer templates of the attacker creatures, as recipes: the space worm (a jawed head on a
// kinematic body with a trigger, fifteen armoured segments, the head's chomping animation) and the
// tentacle creature (a swirling portal, four skinned arms on bone chains with striking tips, the torn
// chunk it carries off, and the attack animation that calls its strikes), with their effects and
// sounds. Register() puts both into WeaponTemplates under the names the weapon list gives.
//
// Every template returned here is made once and then handed out as the same value, because weapon
// records tell templates apart by identity.
#pragma once

#include "engine/core/Template.h"

namespace CreatureTemplates {

/// Layer of the creatures' own colliders (the head, the arm tips): off the selectable mask, so the
/// player's taps and the creatures' own placement rays never find them.
constexpr int kCreatureLayer = 9;
/// Segments of a worm, the head included.
constexpr int kWormSegments = 16;
/// Arms of the tentacle creature.
constexpr int kArms = 4;

/// Names the weapon list binds (assets/weapons/weapons.json).
inline constexpr const char* kSpacewormName = "Weapons/Spaceworm";
inline constexpr const char* kTentaclesName = "Weapons/Tentacles";

/// Registers both creature templates with WeaponTemplates (replacing earlier ones of those names).
void Register();

/// The space worm.
const wb::Template& spaceworm();
/// The tentacle creature.
const wb::Template& tentacles();
/// The splash of a worm segment cut off by a shield.
const wb::Template& wormGore();
/// The rock and dust a big tentacle strike throws.
const wb::Template& tentacleRip();
/// The burst at each arm point when a shield kills the tentacle creature.
const wb::Template& tentacleDeath();

}  // namespace CreatureTemplates
