// A fast glowing bolt: fired as a weapon of its own (coloured by the player), or by a fighter.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class GameObject;
class ParticleSystem;
class Rigidbody;
struct Collision;
}  // namespace wb

/// Spawned copy (or a fighter's shot) that explodes on contact or when it stalls.
class LaserBlast : public WeaponBase {
  public:
    float _speed = 1.0f;                                   ///< kept for the designer; nothing reads it
    std::shared_ptr<const wb::AudioClip> _explosionSound;  ///< played when it bursts
    std::shared_ptr<const wb::AudioClip> _fireSound;       ///< played when the player fires it
    std::shared_ptr<const wb::AudioClip> _fighterSound;    ///< played when a craft fires it
    std::vector<wb::Ref<wb::ParticleSystem>> _particles;   ///< glow systems tinted with the bolt colour
    wb::Ref<wb::Rigidbody> _rb;                            ///< found at spawn
    bool _firstSpawn = true;                               ///< the first frame after spawn

    /// Cruising speed, units/s.
    static constexpr float kCruiseSpeed = 50.0f;
    /// Below this speed (after the first frame) the bolt has stalled, units/s.
    static constexpr float kStallSpeed = 5.0f;
    /// Push given at launch, N.
    static constexpr float kLaunchForce = 5000.0f;
    /// Beyond this distance from the planet centre a bolt that missed leaves, units.
    static constexpr float kLeaveDistance = 160.0f;

    /// The player's bolt: tint, damage from intensity, aim, push, fire sound.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// A craft's bolt along its own forward axis (direction is not read): tint, small damage, push.
    void FighterSpawn(const glm::vec3& direction, wb::Color blastColor);
    /// Holds the cruising speed; a stalled bolt bursts where it is.
    void update() override;
    /// Bursts on what it struck.
    void onCollisionEnter(const wb::Collision& c) override;
    /// Bursts once on obj (not on shields); obj == its own object means no area damage.
    void ApplyDamage(wb::GameObject& obj);

  private:
    void tint(wb::Color colour);
    void launch();
    wb::Rigidbody* body();
};
