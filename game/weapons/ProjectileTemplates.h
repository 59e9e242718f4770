// The designer templates of the missile family, as recipes: the six weapons the weapon list names
// (asteroid, missile salvo, laser bolt, antimatter torpedo, railgun, meteor shower), the bodies they
// launch (missile, fighter, railgun shell, meteor), their explosion and impact effects, and the
// scene's blast-effect pooler. Register() puts the weapons into WeaponTemplates under the names the
// weapon list gives, so WeaponController::LoadWeapons binds them.
//
// Every template returned here is made once and then handed out as the same value, because pools and
// weapon records tell templates apart by identity.
#pragma once

#include "engine/core/Template.h"

namespace wb {
class GameObject;
class Scene;
}  // namespace wb

namespace ProjectileTemplates {

/// Layer of this family's flying bodies; it does not collide with itself, so a salvo's missiles and a
/// fighter's own bolts never set each other off.
constexpr int kProjectileLayer = 9;
/// Layer of the planet's pull on effect particles (rock thrown out of craters); only ejecta feel it.
constexpr int kEffectPullLayer = 29;
/// Name of the scene object that carries that pull.
constexpr const char* kEffectPullName = "EffectPlanetPull";

/// Names the weapon list binds (assets/weapons/weapons.json).
inline constexpr const char* kAsteroidName = "Weapons/Asteroid";
inline constexpr const char* kMissileSalvoName = "Weapons/MissileSalvo";
inline constexpr const char* kLaserBlastName = "Weapons/LaserBlast";
inline constexpr const char* kAntimatterName = "Weapons/Antimatter";
inline constexpr const char* kRailgunName = "Weapons/Railgun";
inline constexpr const char* kMeteorShowerName = "Weapons/MeteorShower";

/// Registers the six weapon templates with WeaponTemplates (replacing earlier ones of those names).
void Register();

/// Adds what the family needs in a scene that fires it: the blast-effect pooler, and a pool manager
/// when the scene has none. Returns the pooler's object (the existing one when already there).
wb::GameObject& AddSceneServices(wb::Scene& scene);

/// The asteroid weapon.
const wb::Template& asteroid();
/// The missile salvo weapon (NukeSpawner).
const wb::Template& missileSalvo();
/// A pooled missile.
const wb::Template& nuke();
/// A squadron fighter.
const wb::Template& fighter();
/// The laser bolt (weapon and fighter shot).
const wb::Template& laserBlast();
/// The antimatter torpedo.
const wb::Template& antimatter();
/// The railgun (fired in place).
const wb::Template& railgun();
/// A pooled railgun shell.
const wb::Template& railgunProjectile();
/// The meteor shower spawner (fired in place).
const wb::Template& meteorShowerSpawner();
/// A pooled meteor.
const wb::Template& meteorShower();
/// The scene's blast-effect pooler.
const wb::Template& particlePooler();

/// Explosion sizes of the one-shot effects.
enum class Blast { Bolt, SelfDestruct, Asteroid, Antimatter };
/// A one-shot explosion (flash, fireball, sparks, drifting smoke) that removes itself when done.
const wb::Template& explosion(Blast size);
/// The missile blast the pooler reuses: the same explosion, kept when done and restarted on demand.
const wb::Template& missileBlast();
/// The railgun's shared impact effect (sparks, a small flash and dust); starts only when played.
const wb::Template& railgunImpact();
/// The meteor shower's shared impact effect (fire, sparks, smoke); starts only when played.
const wb::Template& meteorImpact();

}  // namespace ProjectileTemplates
