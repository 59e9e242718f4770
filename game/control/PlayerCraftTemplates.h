// The shoot-mode craft templates the weapon controller summons: the player's fighter, and the recipe
// every craft shares (body, banking model, camera offset, explosion), so the dragon can be built as a
// craft whose model and breath its own family makes.
#pragma once

#include <functional>

#include "engine/core/Template.h"

namespace wb {
class GameObject;
class ParticleSystem;
}  // namespace wb

namespace PlayerCraftTemplates {

/// Builds a craft's visible model under model (the object that banks).
using ModelRecipe = std::function<void(wb::GameObject& model)>;
/// Builds the dragon's breath under model and returns it; a craft without one is a fighter.
using BreathRecipe = std::function<wb::ParticleSystem*(wb::GameObject& model)>;

/// A craft: a physics body on the projectile layer with the player-fighter component, its model built
/// by model, and (for the dragon) the breath built by breath.
wb::Template Craft(const char* name, ModelRecipe model, BreathRecipe breath = nullptr);

/// The player's fighter (made once; the weapon controller's `_playerFighter`).
const wb::Template& Fighter();

/// The player's dragon: the dragon's own model and fire breath on a craft (the weapon controller's
/// `_playerDragon`).
const wb::Template& Dragon();

}  // namespace PlayerCraftTemplates
