// The designer templates of the ball family, as recipes: the bouncing ball and the present the weapon
// list names, the egg variant of the ball, the dragon egg, and their effects (the hit sparks, the bounce
// dust, the explosion and the present's confetti). Register() puts the two weapons into WeaponTemplates
// under the names the weapon list gives, so WeaponController::LoadWeapons binds them.
//
// Every template returned here is made once and then handed out as the same value, because pools and
// weapon records tell templates apart by identity.
#pragma once

#include "engine/core/Template.h"

namespace BallTemplates {

/// Layer of balls and presents (the game controller's ball mask).
constexpr int kBallLayer = 15;

/// Names the weapon list binds (assets/weapons/weapons.json).
inline constexpr const char* kBallName = "Weapons/Ball";
inline constexpr const char* kPresentName = "Weapons/Present";

/// Registers the ball and the present with WeaponTemplates (replacing earlier ones of those names).
void Register();

/// The bouncing ball.
const wb::Template& ball();
/// The present.
const wb::Template& present();
/// The egg variant of the ball: dropped, grows and bursts, leaving a present when it grew big enough.
const wb::Template& ballEgg();
/// The dragon egg.
const wb::Template& dragonEgg();
/// The ball's explosion.
const wb::Template& explosion();
/// The present bursting open: the ball's explosion and confetti.
const wb::Template& confetti();
/// Sparks in the ball's colours where a blast strikes it.
const wb::Template& hitSparks();
/// A puff of dust where a ball bounces hard.
const wb::Template& bounceDust();

}  // namespace BallTemplates
