// A pooled homing missile of a salvo: turns towards its point, dives on to the planet centre once it
// gets there, and blows up on contact or after its time runs out.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class Rigidbody;
class TrailRenderer;
struct Collision;
}  // namespace wb

/// Pooled missile launched by NukeSpawner.
class Nuke : public WeaponBase {
  public:
    /// Missiles in flight (launched, not yet exploded or removed).
    static inline std::int32_t AliveMissiles = 0;

    float _rotateSpeed = 5.0f;                             ///< turn rate, degrees per physics step
    float _moveSpeed = 5.0f;                               ///< flight speed, units/s
    wb::Ref<wb::Rigidbody> _rb;                            ///< the missile's body
    std::shared_ptr<const wb::AudioClip> _explosionSound;  ///< detonation (also the self-destruct)
    wb::Template _selfDestruct;                            ///< effect of the timed self-destruct
    wb::Ref<wb::TrailRenderer> _trail;                     ///< flame trail, cleared at launch
    float _alive = 8.0f;                                   ///< seconds left before self-destruct
    glm::vec3 _hitPoint{0.0f};                             ///< the point it steers to

    /// Seconds a launched missile flies before it destroys itself.
    static constexpr float kLifetime = 16.0f;

    /// Launches from pos towards hitPoint with the given blast effect and damage.
    void OnSpawn(const glm::vec3& pos, const glm::vec3& hitPoint, const wb::Template& explosionEffect,
                 float damageIntensity, float damageRange);
    /// Steers, flies and counts down while in flight.
    void fixedUpdate() override;
    /// A shield only takes the blast; anything else takes the damage too.
    void onCollisionEnter(const wb::Collision& c) override;
    /// The blast, area damage on layer's terms, and the return to the pool.
    void ApplyDamage(std::int32_t layer, bool selfDestruct);
    /// Leaves the flight count, shows the blast (or the self-destruct effect) and plays the sound.
    void MissileBlast(bool selfDestruct);
    /// A missile removed while still in flight (planet reset, scene end) leaves the flight count.
    void onDestroy() override;
    /// True between a launch and the blast (or removal).
    bool inFlight() const { return inFlight_; }

  private:
    bool inFlight_ = false;
};
