// The designer templates of the dragon family as recipes: the dragon (a skinned model built here with
// beating wings, a swaying tail and a jaw that opens to breathe fire), the celestial (a giant
// translucent figure whose punch animation calls its blows) and the dradpole. Register() puts the
// weapons into WeaponTemplates under the names the weapon list gives.
#pragma once

#include <memory>

#include "engine/core/Template.h"

namespace wb {
class Mesh;
class SkinnedMeshRenderer;
}  // namespace wb

namespace DragonTemplates {

/// Names the weapon list binds (assets/weapons/weapons.json).
inline constexpr const char* kDragonName = "Weapons/Dragon";
inline constexpr const char* kCelestialName = "Weapons/Celestial";

/// Registers the dragon and celestial templates with WeaponTemplates.
void Register();

/// The dragon weapon (also the Shoot-mode craft's body once that craft exists).
const wb::Template& dragon();
/// The celestial weapon.
const wb::Template& celestial();

}  // namespace DragonTemplates
