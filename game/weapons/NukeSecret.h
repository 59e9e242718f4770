// The Earth's defence interceptor: launched by a missile platform at a saucer, it homes on its target,
// blows up on contact (only a flash on a shield), at once when its target is gone, or when its fuel
// runs out after eight seconds.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/planet/MissilePlatform.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class Rigidbody;
class TrailRenderer;
struct Collision;
}  // namespace wb

/// The defence missile a platform launches.
class NukeSecret : public WeaponBase, public DefenceInterceptor {
  public:
    float _rotateSpeed = 5.0f;                             ///< turn limit, degrees per physics step
    float _moveSpeed = 5.0f;                               ///< flight speed, units/s
    wb::Ref<wb::Rigidbody> _rb;                            ///< the missile's body
    std::shared_ptr<const wb::AudioClip> _explosionSound;  ///< played on detonation
    wb::Template _selfDestruct;                            ///< the blast effect
    wb::Ref<wb::TrailRenderer> _trail;                     ///< cleared at launch
    float _alive = 8.0f;                                   ///< seconds of flight left

    /// Seconds of flight an interceptor has.
    static constexpr float kFlightTime = 8.0f;

    /// Launches from pos towards target.
    void OnSpawn(const glm::vec3& pos, wb::GameObject& target) override;
    /// Steers towards the target and counts the flight down; detonates when the target is gone.
    void fixedUpdate() override;
    /// A shield takes only the flash; anything else sets the missile off.
    void onCollisionEnter(const wb::Collision& c) override;
    /// The blast, area damage with a shockwave, and removal.
    void Detonate();

    /// The interceptor template the platforms launch.
    static const wb::Template& Template();

  private:
    void Blast();
};
