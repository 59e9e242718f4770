// The tentacle creature: a swirling portal opens seven units above the tapped point and arms reach out
// of it to strike the surface. Its attack animation drives the strikes: each one calls DamagePlanet,
// which rips terrain out under the arms into the chunk of planet the creature holds, and the last
// call of PlayAnimation ends the attack; the creature is removed five seconds later. Arms that touch
// the planet on the way also tear at it (TentacleArm). A shield switching on through its arms kills it
// at once; tapping a shield to summon it plays the strike against the shield instead.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class Animator;
class AudioClip;
class Collider;
class MeshRenderer;
class ParticleSystem;
class Transform;
}  // namespace wb

/// The tentacle creature (a spawned creature that removes itself).
class Tentacles : public WeaponBase, public SummonedCreature {
  public:
    // Designer data and state, in the game's order.
    wb::Ref<wb::Transform> _planetPiece;              ///< the chunk held; its scale is how much was torn out
    std::vector<wb::Ref<wb::MeshRenderer>> _shaders;  ///< visible parts; "_PortalPos" is the portal
    wb::Ref<wb::ParticleSystem> _particles;           ///< the portal
    wb::Template _deathParticles;                     ///< spawned at each arm point on a shield kill
    std::vector<wb::Ref<wb::Transform>> _tentaclePoints;  ///< probe points along the arms
    float _timeToKill = 5.0f;                             ///< seconds from death to removal
    std::shared_ptr<const wb::AudioClip> _spawnSound;     ///< the portal opening
    std::shared_ptr<const wb::AudioClip> _attackSound;    ///< a strike that tears out a chunk
    std::vector<wb::Ref<wb::Collider>> _colliders;        ///< every collider of the creature, at spawn
    bool _dead = false;                                   ///< the attack is over or the creature was killed
    bool _shieldImpact = false;                           ///< killed by a shield; no more damage
    std::vector<wb::Collider*> colliders;                 ///< overlap buffer (5)
    wb::Ref<wb::Animator> _animator;                      ///< the creature's animation controller
    wb::Ref<wb::Transform> _portal;                       ///< the portal disc, closed as the creature goes

    /// Height of the portal over the struck surface.
    static constexpr float kPortalHeight = 7.0f;
    /// Samples turned to air at which the held chunk reaches full size.
    static constexpr float kFullPiece = 63.0f;
    /// Samples a strike must turn to air to throw the impact effect and roar.
    static constexpr float kBigStrike = 20.0f;

    /// Opens the portal over the surface below hitPos (or leaves at once when there is none) and
    /// starts the attack.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Toggles the attack; against a shield target it picks the shield strike. Off means dead.
    void PlayAnimation();
    /// One strike: tears terrain out under the held chunk and grows the chunk.
    void DamagePlanet();
    /// A shield came up: killed when it runs through an arm point.
    void ShieldActivated();
    /// Killed (once): hidden, death effects at the arm points.
    void KillCreature();
    /// Samples the last strike turned to air.
    float lastStrike() const { return lastStrike_; }

    /// Takes the animator and registers the animation's calls.
    void awake() override;
    /// Counts down to removal once dead; closes the portal on the way.
    void update() override;
    /// Listens for shields coming up (and the base's planet reset).
    void onEnable() override;
    /// Stops listening.
    void onDisable() override;

  private:
    wb::EventToken shieldToken_ = 0;
    float lastStrike_ = 0.0f;
    glm::vec3 portalScale_{1.0f};
};

/// One arm's striking tip (a trigger on a kinematic body that the animation moves).
class TentacleArm : public WeaponBase {
  public:
    wb::Ref<Tentacles> _tentacles;                      ///< the owner
    std::shared_ptr<const wb::AudioClip> _impactSound;  ///< a slap on the rock
    wb::Ref<wb::ParticleSystem> _impactParticles;       ///< the arm's own impact effect

    /// A solid body or gas touched: tears at it where the tip is.
    void onTriggerEnter(wb::Collider& other) override;
    /// A physical contact: the same, at the first contact point.
    void onCollisionEnter(const wb::Collision& c) override;

    /// The strike at point on an object of layer.
    void Strike(const glm::vec3& point, std::int32_t layer);
};
