// The orbital cannon: flies in towards the tapped point, parks near the planet, faces its centre and
// fires a continuous beam while it circles the planet faster and faster, carving a trench around it,
// until the beam has found nothing for 5 s (1 s before it first finds anything); then it turns away and
// leaves. Anything that touches it, or the star, destroys it, and that counts as a ship destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class LineRenderer;
class ParticleSystem;
struct Collision;
}  // namespace wb

/// Spawned copy; runs its state machine each frame.
class OrbitalCannon : public WeaponBase {
  public:
    /// The steps of a visit.
    enum class CannonState : std::int32_t { MoveToPlanet = 0, RotateToFace = 1, CheckFire = 2, Depart = 3 };

    // Designer data and state, in the game's order.
    std::vector<wb::Ref<wb::LineRenderer>> _lineRenderer;  ///< beam lines on top of each other, thinner each
    wb::Ref<wb::ParticleSystem> _particles;                ///< the impact effect, moved to each hit
    std::shared_ptr<const wb::AudioClip> _impactSound;     ///< shot down
    float maxOrbitSpeed = 5.0f;                            ///< degrees per second
    CannonState _cannonState = CannonState::MoveToPlanet;  ///< current step
    float _orbitSpeed = 0.0f;                              ///< degrees per second, now
    wb::Ref<wb::AudioSource> _audioSource;                 ///< the beam hum, found at spawn
    wb::Ray _ray;                                          ///< the beam's ray
    wb::RaycastHit _raycastHit;                            ///< and what it hit
    wb::Ref<wb::GameObject> _rotParent;                    ///< the orbit pivot, made at the first beam frame
    std::vector<wb::RaycastHit> raycastHits;               ///< a one-hit buffer, made at spawn
    float _waitToDamage = 0.0f;                            ///< seconds to the next damage tick
    float _attemptsBeforeLeave = 1.0f;                     ///< seconds left while the beam finds nothing

    /// Cannons that left (flew out past kGoneDistance) since the game started.
    static inline int Departed = 0;
    /// Degrees this cannon has circled the planet.
    float orbited() const { return orbited_; }

    /// Speeds, metres per second: flying in and out, and backing off.
    static constexpr float kFlySpeed = 2.0f;
    static constexpr float kBackOff = 1.0f;
    /// Removed beyond this distance from the planet centre.
    static constexpr float kGoneDistance = 100.0f;

    /// Colours the lines, scales its damage by the intensity, parks 6 m short of hitPos, flies in.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// One frame of the state machine (see OrbitalCannon.cpp).
    void update() override;
    /// Shot down by whatever touched it.
    void onCollisionEnter(const wb::Collision& c) override;
    /// The star destroys it.
    void onTriggerEnter(wb::Collider& other) override;
    /// Takes its orbit pivot with it.
    void onDestroy() override;

    /// False when the planet (or anything selectable) lies within 5 m ahead, or ahead and to the left.
    bool MaintainDistance();
    /// One frame of the beam: the pivot, the ray, the damage tick, the lines and the hum.
    void FireBeam();
    /// Shot down (once): counted, the effect and the sound, then removed with its pivot.
    void DestroyObject();

  private:
    void moveToPlanet(float dt);
    void rotateToFace(float dt);
    void checkFire(float dt);
    void depart(float dt);
    bool removed_ = false;
    float orbited_ = 0.0f;
};
