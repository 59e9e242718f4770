// The meteor shower: a live weapon held on the planet that throws a volley of pooled meteors at most
// every 0.1 s of game time, every meteor sharing one impact effect.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class ParticleSystem;
class Transform;
}  // namespace wb

/// Fired in place every frame while held.
class MeteorShowerSpawner : public WeaponBase {
  public:
    wb::Template _meteorShower;              ///< the meteor's pool template
    wb::Ref<wb::Transform> _spawnPos;        ///< where meteors appear (the weapon spawn point when unset)
    wb::Ref<wb::ParticleSystem> _particles;  ///< the shared impact effect, made at creation
    float wait = 0.0f;                       ///< game time of the next allowed volley

    /// Game seconds between volleys.
    static constexpr float kVolleyInterval = 0.1f;
    /// Radius of the scatter at the spawn point and at the target, units.
    static constexpr float kScatter = 4.0f;

    /// Makes the shared impact effect from _impactEffect.
    void awake() override;
    /// Takes the weapon spawn point when no spawn node was given.
    void start() override;
    /// One volley of WeaponCluster meteors when the rate limit allows; true when it left.
    bool Fire(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
};
