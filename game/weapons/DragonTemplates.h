// The designer templates of the dragon family as recipes: the dragon (a skinned model built here with
// beating wings, a swaying tail and a jaw that opens to breathe fire), the celestial (a giant
// translucent figure whose punch animation calls its blows) and the dradpole. Register() puts the
// weapons into WeaponTemplates under the names the weapon list gives.
#pragma once

#include <memory>

#include "engine/core/Template.h"

namespace wb {
class GameObject;
class ParticleSystem;
}  // namespace wb

namespace DragonTemplates {

/// Names the weapon list binds (assets/weapons/weapons.json).
inline constexpr const char* kDragonName = "Weapons/Dragon";
inline constexpr const char* kCelestialName = "Weapons/Celestial";

/// Registers the dragon and celestial templates with WeaponTemplates.
void Register();

/// The dragon weapon.
const wb::Template& dragon();

/// Scale of the shoot-mode dragon's model (the weapon's is 1.5).
inline constexpr float kCraftScale = 0.6f;
/// Builds the dragon's skeleton, skinned model and wing beats under holder (the shoot-mode craft's
/// banking model object), scaled for a craft.
void BuildCraftModel(wb::GameObject& holder);
/// Builds the fire breath at the mouth of a model BuildCraftModel made under holder and returns its
/// particles (null when holder holds no dragon).
wb::ParticleSystem* BuildCraftBreath(wb::GameObject& holder);
/// The celestial weapon.
const wb::Template& celestial();
/// The dradpole, the hatchling a grown dragon egg leaves.
const wb::Template& dradpole();

}  // namespace DragonTemplates
