// The antimatter torpedo: homes in on its point, blows a small crater on contact, hides and glows,
// then 8.25 s later lets go a large blast that a shield takes whole.
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
struct Collision;
}  // namespace wb

/// Spawned copy: flying, then stuck (hidden, glowing, counting down), then the blast.
class Antimatter : public WeaponBase {
  public:
    float _rotateSpeed = 5.0f;                              ///< turn rate, degrees per physics step
    float _moveSpeed = 5.0f;                                ///< flight speed, units/s
    wb::Ref<wb::Rigidbody> _rb;                             ///< the torpedo's body
    std::shared_ptr<const wb::AudioClip> _explosionSound;   ///< the impact
    std::shared_ptr<const wb::AudioClip> _explosionSound2;  ///< the delayed blast
    wb::Ref<wb::TrailRenderer> _trail;                      ///< cleared at spawn
    wb::Ref<wb::ParticleSystem> _antimatterParticles;       ///< glow played on impact
    float _waitToBlow = 8.25f;                              ///< seconds from impact to the blast
    wb::Ref<wb::Component> _shield;                         ///< the shield it struck (a ShieldTarget), if any

    /// Intensity, range and shield size of the delayed blast.
    static constexpr float kBlastIntensity = 10.0f;
    static constexpr float kBlastRange = 7.0f;
    static constexpr float kShieldBlastSize = 300.0f;

    /// Clears the trail, keeps the target, stops and turns at random.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Homes while flying; counts down and blasts once stuck.
    void fixedUpdate() override;
    /// The impact: small crater, hide, stop, glow.
    void onCollisionEnter(const wb::Collision& c) override;

  private:
    bool blown_ = false;  // the blast has gone off; the object leaves at the end of the frame
};
