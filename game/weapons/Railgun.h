// The railgun: a live weapon held on the planet that fires a pooled shell at most every 0.03 s of game
// time, every shell sharing one impact effect.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class ParticleSystem;
class Transform;
}  // namespace wb

/// Fired in place every frame while held.
class Railgun : public WeaponBase {
  public:
    wb::Template _railgunProjectile;                   ///< the shell's pool template
    wb::Ref<wb::Transform> _spawnPos;                  ///< muzzle (the weapon spawn point when unset)
    std::shared_ptr<const wb::AudioClip> _shootSound;  ///< one per shot
    wb::Ref<wb::ParticleSystem> _particles;            ///< the shared impact effect, made at creation
    float wait = 0.0f;                                 ///< game time of the next allowed shot

    /// Game seconds between shots.
    static constexpr float kShotInterval = 0.03f;
    /// Radius of the scatter at the muzzle and at the target, units.
    static constexpr float kScatter = 0.5f;

    /// Makes the shared impact effect from _impactEffect.
    void awake() override;
    /// Takes the weapon spawn point as the muzzle when none was given.
    void start() override;
    /// One shell when the rate limit allows; true when it left.
    bool Fire(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
};
