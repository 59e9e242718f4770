// A rock thrown at the planet: sized by intensity, fast by speed, bursting with a shockwave on contact.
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

/// Spawned copy: flies straight at the hit point and explodes on the first contact.
class Asteroid : public WeaponBase {
  public:
    float _speed = 1.0f;                                   ///< flight speed, units/s
    wb::Ref<wb::Rigidbody> _rb;                            ///< the rock's body
    std::shared_ptr<const wb::AudioClip> _explosionSound;  ///< played on impact
    wb::Ref<wb::ParticleSystem> _particles;  ///< entry trail, started near the planet (may be absent)
    glm::vec3 _direction{0.0f};              ///< kept for the designer; nothing reads it

    /// Farther than this from the planet centre the rock leaves, units.
    static constexpr float kLeaveDistance = 100.0f;
    /// Closer than this the trail starts, units.
    static constexpr float kTrailDistance = 20.0f;

    /// Speed, scale and damage from the settings; aims at hitPos, pushes and spins the rock.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Leaves beyond the play volume; lights the trail on the way in.
    void fixedUpdate() override;
    /// Drops the trail, then (once) damages, shows the impact, plays the sound and leaves.
    void onCollisionEnter(const wb::Collision& c) override;
};
