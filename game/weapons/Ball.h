// Bouncing balls: soft projectiles that pile up on the planet instead of exploding at once. A ball is
// thrown at the tapped point, falls under the planet's pull and bounces; every hard bounce carves a small
// crater and wears it down. When its hit points run out, or weapon blasts wear it down (every blast calls
// DetonateBall), it explodes and takes its neighbours along: close balls are swallowed into a bigger
// blast, farther ones are set off in a chain. The egg variant is dropped rather than thrown and grows
// until it bursts, leaving its eggSpawn behind when it has grown big enough.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/planet/PlanetInterfaces.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class AudioClip;
class Collider;
class Material;
class Rigidbody;
struct Collision;
}  // namespace wb

/// A bouncing ball (spawned copy on the ball layer).
class Ball : public WeaponBase, public BallTarget, public ApocalypseBall {
  public:
    // Designer data and state, in the game's order.
    bool egg = false;       ///< egg variant: no launch force, grows, no hit colours or hit sounds
    wb::Template eggSpawn;  ///< what an egg leaves when it bursts at a scale above 2 (may be empty)
    float _speed = 1.0f;    ///< kept for the designer; not read
    std::shared_ptr<const wb::AudioClip> _explosionSound;  ///< the ball's explosion
    std::shared_ptr<const wb::AudioClip> _impactSound;     ///< a hard bounce on the planet
    std::shared_ptr<const wb::AudioClip> _fireSound;       ///< the throw
    wb::Template _particlesBallHit;                        ///< shown when the ball is struck by a blast
    wb::Template _explosionBall;                           ///< the ball's explosion effect
    /// Entry 0: colour at 0 hit points; entry 1: colour at full hit points.
    std::vector<wb::Color> _damageColour;
    wb::Ref<wb::Rigidbody> _rb;               ///< found at spawn
    wb::Ref<wb::GameObject> _gasGiantObject;  ///< the gas giant whose volume the ball entered (kept once set)
    std::shared_ptr<wb::Material> _mat;       ///< the ball's own material instance
    float _hp = 1.0f;                         ///< hit points
    bool _neigbourDestroy = false;            ///< swallowed by a neighbour's explosion
    bool _touchingShield = false;             ///< in contact with a shield
    bool _repel = false;                      ///< inside the gas giant's matter: pushed outwards
    float _wait = 0.1f;                       ///< fuse between being marked destroyed and exploding, s
    float _bounce = 0.85f;                    ///< share of the speed into a surface it bounces back with

    /// Wear a contact of at least this speed causes on the planet's rock (units/s).
    static constexpr float kHardContact = 4.0f;
    /// The same on the gas giant.
    static constexpr float kHardContactGas = 8.0f;
    /// Wear of one hard contact.
    static constexpr float kContactWear = 0.01f;

    /// Density of the gas giant's matter at a world position (below 0.5 is inside it); filled in by the
    /// voxel room. Empty reads as outside.
    static inline std::function<float(wb::GameObject& gasGiant, const glm::vec3& pos)> gasDensityAt;

    /// Faces hitPos, throws the ball (unless an egg) and gives it its own look.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Wears the ball by damage; objectHit is what struck it (the ball itself for blasts).
    void Damage(wb::GameObject& objectHit, float damage) override;
    /// Effects and sound for a hit (or the explosion when destroyed), then the ball's area damage.
    void ApplyDamage(wb::GameObject& objectHit, bool destroyed);
    /// Carves the terrain and scorches the shell around the ball, unless a shield is near.
    void DamageArea(wb::GameObject& objectHit);
    /// The explosion: neighbours, the blast, the egg's leftover, removal (once).
    virtual void DestroyObject();
    /// Swallows close balls and sets farther ones off; grows the blast.
    void DetonateNeighbours();
    /// Swallowed by a neighbour: removed without an explosion of its own. False when already swallowed.
    bool NeighbourDestroy();
    /// The apocalypse's removal.
    void Destroy() override;

    /// Fuse, pull and (eggs) growth.
    void fixedUpdate() override;
    /// Hard contacts wear the ball; shields are remembered while touched.
    void onCollisionEnter(const wb::Collision& c) override;
    /// Forgets a shield it no longer touches.
    void onCollisionExit(const wb::Collision& c) override;
    /// Remembers the gas giant it entered.
    void onTriggerEnter(wb::Collider& other) override;
    /// Leaving the gas giant ends the push outwards.
    void onTriggerExit(wb::Collider& other) override;

    /// Balls alive in the scene (not yet exploded or swallowed).
    static int Alive();
    /// Explosions so far (reports and tests).
    static inline int Explosions = 0;

  protected:
    /// Gives back the rebound of a contact with a surface that does not move itself.
    void Bounce(const wb::Collision& c);
    /// The planet's pull (and the gas giant's push) on the ball.
    void Pull();
    /// Called once when the ball leaves the game by explosion, swallowing or reset; presents open here.
    virtual void OnRemoved() {}

    /// Remembers the designer's range, which each explosion grows from.
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    /// Runs OnRemoved the first time the ball leaves the game.
    void Removed();

    wb::EventToken resetToken_ = 0;
    float spawnRange_ = 0.0f;
    bool exploded_ = false;
    bool inGas_ = false;
    bool removed_ = false;
};
