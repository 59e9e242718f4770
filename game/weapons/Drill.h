// The drill: a boring machine that flies at the planet, spins its bit up once the planet is in front of
// it, and carves a crater at every contact while it grinds its way in. Each contact slows it to a
// crawl, and it picks up speed again until the next bite, so it bores a tunnel through the rock; its
// bit glows with the heat of grinding, sparks fly at each contact and its motor whines with the spin.
// It leaves by itself once it is 100 units out (through the far side or having missed), or on a reset.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class AudioSource;
class Material;
class ParticleSystem;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace wb

/// The drill weapon (a spawned copy with a rigid body).
class Drill : public WeaponBase {
  public:
    // Designer data and state, in the game's order.
    std::shared_ptr<const wb::AudioClip> _impactSound;  ///< played at each contact
    wb::Ref<wb::Transform> _rotateDrill;                ///< the spinning part; the drill itself when empty
    wb::Ref<wb::Transform> _rayPoint;  ///< where the look-ahead ray starts; the drill itself when empty
    std::shared_ptr<wb::Material> _material;  ///< the spinning part's own material (found at creation)
    wb::Ref<wb::Rigidbody> _rb;               ///< found at creation
    float _origDamageRange = 0.0f;            ///< the template's _damageRange (saved at creation)
    float _velocityMultiplier = 3.0f;         ///< forward speed, units/s
    float _drillFactor = 0.0f;                ///< spin-up, 0..1
    float _drillSpeed = 700.0f;               ///< spin at full speed, degrees/s
    wb::Ref<wb::AudioSource> _audioSource;    ///< the grinding loop (found at creation)
    wb::Ref<wb::ParticleSystem> _impact;  ///< the copy of _impactEffect played at contacts (made at creation)
    float _damageDelay = 0.0f;            ///< time to the next shield flash while pressed on a shield, s
    float _drillCooldown = 0.0f;          ///< heat glow of the bit, 0..1

    /// Length of the look-ahead ray, units.
    static constexpr float kRayLength = 4.0f;
    /// Distance from the world origin beyond which the drill removes itself, units.
    static constexpr float kLeaveDistance = 100.0f;

    /// Stores hitPos and turns to face it (the body too).
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Spin and sound: spins up while the planet lies ahead, winds down while it flies free.
    void DrillControl();

    /// Finds its parts, saves the damage range and makes its impact effect.
    void awake() override;
    /// Spin, forward speed, steadying and leaving.
    void update() override;
    /// A bite (or a blow to a power source) at each new contact.
    void onCollisionEnter(const wb::Collision& c) override;
    /// Flashes a shield it presses on; keeps the bit hot.
    void onCollisionStay(const wb::Collision& c) override;
    void onEnable() override;
    void onDisable() override;

    /// How deep the drill has bored: how much nearer the centre it came than its first contact, units.
    float Depth() const { return depth_; }
    /// Contacts that bit into something so far.
    int Bites() const { return bites_; }

    /// Drills alive.
    static int Alive();
    /// The newest live drill, or null.
    static Drill* Latest();
    /// The deepest any drill has bored since the game started, units (reports and tests).
    static inline float Deepest = 0.0f;
    /// Bites every drill has taken since the game started.
    static inline int TotalBites = 0;

  private:
    bool touched_ = false;
    float firstContactRadius_ = 0.0f;
    float depth_ = 0.0f;
    int bites_ = 0;
};
