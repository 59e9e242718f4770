// A pooled railgun shell: pushed hard at its point, it damages where it strikes and returns to its pool.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class ParticleSystem;
class Rigidbody;
struct Collision;
}  // namespace wb

/// Pooled shell fired by Railgun.
class RailgunProjectile : public WeaponBase {
  public:
    wb::Ref<wb::Rigidbody> _rb;                            ///< the shell's body
    std::shared_ptr<const wb::AudioClip> _explosionSound;  ///< played where it strikes
    wb::Ref<wb::ParticleSystem> _particles;                ///< the railgun's shared impact effect

    /// Push given at launch, N.
    static constexpr float kLaunchForce = 6000.0f;
    /// Beyond this distance from the planet centre a shell that missed returns to its pool, units.
    static constexpr float kLeaveDistance = 101.0f;

    /// Launches towards hitPos (intensity is not read) with the shared impact effect.
    void OnSpawn(const glm::vec3& hitPos, float intensity, wb::ParticleSystem* particles);
    /// Returns a shell that missed the planet.
    void fixedUpdate() override;
    /// Damage at the contact point, the shared effect there, the sound, back to the pool.
    void onCollisionEnter(const wb::Collision& c) override;
};
