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
    /// Seconds a struck meteor stays hidden in place while its tail fades out, before it returns to its
    /// pool (0: at once, and the tail vanishes with it).
    float _tailFade = 0.0f;

    /// Beyond this distance from the planet centre it returns to its pool, units.
    static constexpr float kLeaveDistance = 101.0f;

    /// Remembers the designer's speed, around which every launch draws its own.
    void awake() override;
    /// Launches towards hitPos, sized and damaging by intensity, with the shared impact effect.
    void OnSpawn(const glm::vec3& hitPos, float intensity, wb::ParticleSystem* particles);
    /// Leaves beyond the play volume; otherwise falls towards the planet centre.
    void fixedUpdate() override;
    /// Damage, the shared effect at the contact point, the sound, back to the pool (after the tail fade).
    void onCollisionEnter(const wb::Collision& c) override;
    /// Counts down the tail fade of a struck meteor and then returns it to its pool.
    void update() override;
    /// True while a struck meteor waits for its tail to fade.
    bool fading() const { return fadeLeft_ >= 0.0f; }
    /// The designer's launch speed every launch draws around.
    float baseSpeed() const { return baseSpeed_; }

  private:
    /// Hides the struck rock and its glow, stops it, and lets its tail age out.
    void BeginFade();
    /// Shows the rock, its glow and its collider again, ready for a launch.
    void Restore();

    float baseSpeed_ = 1.0f;
    bool speedKnown_ = false;
    float fadeLeft_ = -1.0f;
};
