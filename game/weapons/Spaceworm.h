// The space worm: a chain of armoured segments led by a jawed head. Summoned with a tap, it flies in
// from the weapon spawn point along a generated path, burrows through the planet biting out terrain
// wherever its head touches rock (chomping while it is within 15 units of the centre), and flies off
// again; the segments follow the head one after another and switch off where it switched off, and the
// worm is gone when its last segment is. A shield in the way turns it back; a shield switching on
// across its body cuts it apart there. A planet reset removes it at once.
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
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace wb

/// The space worm (a spawned creature that removes itself).
class Spaceworm : public WeaponBase, public SummonedCreature {
  public:
    // Designer data and state, in the game's order.
    std::vector<wb::Ref<wb::GameObject>> _spacewormPieces;      ///< segments; 0 is the head
    std::int32_t _attackPoints = 6;                             ///< path points inside the planet
    float _pointDistance = 5.0f;                                ///< spacing of the approach points
    wb::Ref<wb::ParticleSystem> _particles;                     ///< played when a bite carves terrain
    wb::Template _pieceDestroyedParticles;                      ///< spawned at each segment cut off
    std::shared_ptr<const wb::AudioClip> _pieceDestroyedSound;  ///< played when segments are cut off
    std::shared_ptr<const wb::AudioClip> _wormSound;            ///< the worm's call
    bool _applyDamage = false;                                  ///< the head is within 15 units of the centre
    std::vector<glm::vec3> _controlPointsPos;                   ///< the path
    std::int32_t _controlPoint = 0;                             ///< the last path point reached
    std::int32_t _length = 0;                                   ///< number of segments
    float _speedModifier = 2.5f;           ///< flight speed, units per second; also scales turning
    float _soundDelay = 2.0f;              ///< seconds to the next call
    float _searchDelay = 0.0f;             ///< seconds to the next forward probe
    std::vector<wb::Collider*> colliders;  ///< overlap buffer (5)
    wb::Ref<wb::Rigidbody> _headBody;      ///< the head's physics body, taken at spawn
    wb::Ref<wb::Animator> _headAnimator;   ///< the head's animation controller, taken at spawn

    /// Distance from the centre inside which the head bites.
    static constexpr float kBiteDistance = 15.0f;
    /// Radius around the centre the burrow points stay within.
    static constexpr float kBurrowRadius = 16.0f;
    /// Least distance between consecutive path points.
    static constexpr float kMinPointSpacing = 6.0f;
    /// Integrity a bite takes from a shield.
    static constexpr float kShieldBite = 4.0f;
    /// Hit points a bite takes from a shield power source.
    static constexpr float kPowerSourceBite = 100.0f;

    /// Lays out the body behind the head, counts the summoning, and plans the whole path.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// The head touched o: a shield turns it back, a power source loses hit points, terrain is bitten.
    void ApplyDamage(wb::GameObject& o);
    /// Bites the terrain, the gas giant and the surface shell around p.
    void DamagePlanet(const glm::vec3& p);
    /// Steps the head away from every shield within a unit of it.
    void MoveAwayFromShield();
    /// Replaces the path with a twelve-point retreat behind the head.
    void ShieldImpactLeave();
    /// At most every half second, probes 3 units ahead of the head for a shield and turns back from it.
    void SearchForFood();
    /// A shield came up: the worm is cut at the first segment it touches.
    void ShieldActivated();
    /// Removes segment s and every segment behind it (the whole worm when s is 0).
    void RemoveSegments(std::int32_t s);

    /// Steers the head along the path and the segments after it; calls now and then.
    void fixedUpdate() override;
    /// Listens for shields coming up (and the base's planet reset).
    void onEnable() override;
    /// Stops listening.
    void onDisable() override;

  private:
    void planApproach(const glm::vec3& start, const glm::vec3& forward);
    void planBurrow();
    void planExit();
    void setApplyDamage(bool on);
    wb::GameObject* piece(std::int32_t k) const;

    wb::EventToken shieldToken_ = 0;
};

/// The head's contact sense (on the head, beside its trigger and physics body).
class SpacewormHead : public wb::Component {
  public:
    wb::Ref<Spaceworm> _spaceworm;                        ///< the owner
    std::shared_ptr<const wb::AudioClip> _spacewormBite;  ///< a bite

    /// A physical contact: the owner's ApplyDamage with the other object, then the bite.
    void onCollisionEnter(const wb::Collision& c) override;
    /// A solid collider entering the head's trigger: the same.
    void onTriggerEnter(wb::Collider& other) override;
    /// A chomp of the jaws (the bite animation calls it): the head's sense lets go of what it touches
    /// for one physics step, so the rock still in its jaws is met, and bitten, afresh.
    void Chomp();
    /// Takes hold again after a chomp.
    void fixedUpdate() override;

  private:
    void bite(wb::GameObject& other);
    bool rearm_ = false;
};
