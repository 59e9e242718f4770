// A pooled meteor: falls under the planet's pull, damages where it strikes and returns to its pool.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
struct Collision;
}  // namespace wb

/// Pooled meteor thrown by MeteorShowerSpawner.
class MeteorShower : public WeaponBase {
  public:
    float _speed = 1.0f;                                   ///< launch speed, units/s (drawn at each launch)
    wb::Ref<wb::Rigidbody> _rb;                            ///< the meteor's body
    std::shared_ptr<const wb::AudioClip> _explosionSound;  ///< played where it strikes
    glm::vec3 _direction{0.0f};                            ///< kept for the designer; nothing reads it
    wb::Ref<wb::ParticleSystem> _particles;                ///< the spawner's shared impact effect

    /// Beyond this distance from the planet centre it returns to its pool, units.
    static constexpr float kLeaveDistance = 101.0f;

    /// Remembers the designer's speed, around which every launch draws its own.
    void awake() override;
    /// Launches towards hitPos, sized and damaging by intensity, with the shared impact effect.
    void OnSpawn(const glm::vec3& hitPos, float intensity, wb::ParticleSystem* particles);
    /// Leaves beyond the play volume; otherwise falls towards the planet centre.
    void fixedUpdate() override;
    /// Damage, the shared effect at the contact point, the sound, back to the pool.
    void onCollisionEnter(const wb::Collision& c) override;
    /// The designer's launch speed every launch draws around.
    float baseSpeed() const { return baseSpeed_; }

  private:
    float baseSpeed_ = 1.0f;
    bool speedKnown_ = false;
};
