// The dragon: a winged attacker that flies at the tapped point at a steady 3 units/s, steers around
// whatever its whisker rays find, and breathes fire at anything ahead of it. The fire particles carve
// the planet where they land (DragonBreath). Only one dragon can be summoned every 2 s.
#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/effects/ParticleCollisionListener.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class AudioSource;
class Collider;
class Rigidbody;
class Transform;
}  // namespace wb

/// Spawned copy: flies forward, steers by whiskers, opens its jaw and breathes fire at what lies ahead.
class Dragon : public WeaponBase {
  public:
    wb::Ref<wb::GameObject> mesh;                ///< the visible body object
    wb::Ref<wb::Transform> eyes;                 ///< where the whisker rays start
    wb::Ref<wb::Transform> beamPos;              ///< the mouth (kept for the designer)
    wb::Ref<wb::Transform> head;                 ///< the head bone (kept for the designer)
    wb::Ref<wb::Transform> jaw;                  ///< the jaw bone
    wb::Ref<wb::Transform> jawOpenRot;           ///< its local rotation is the open jaw
    wb::Ref<wb::ParticleSystem> particles;       ///< the fire breath (carries a DragonBreath)
    std::shared_ptr<const wb::AudioClip> growl;  ///< played now and then while not breathing
    wb::Ref<wb::Rigidbody> rb;                   ///< found at spawn
    std::vector<wb::Ref<wb::Collider>> colliders = std::vector<wb::Ref<wb::Collider>>(1);  ///< unused buffer
    wb::RaycastHit raycastHit;           ///< the last whisker hit
    wb::Ray ray;                         ///< the last whisker ray
    glm::quat jawRotClosed{1, 0, 0, 0};  ///< saved at spawn
    glm::quat jawRotOpen{1, 0, 0, 0};    ///< saved at spawn
    glm::vec3 evadeDirection{0.0f};      ///< the steering spin, radians/s
    bool shooting = false;               ///< breathing fire
    bool dead = false;                   ///< Kill has run
    float growlWait = 0.0f;              ///< seconds to the next growl
    float distance = 8.0f;               ///< whisker length, units
    float hitDist = 0.0f;                ///< closeness of the last whisker hit, 0..8

    /// Flight speed, units/s.
    static constexpr float kSpeed = 3.0f;
    /// Seconds of game time before the same record summons another dragon.
    static constexpr float kRespawnDelay = 2.0f;

    /// The enabled dragons (the scene reports how many there are and how many breathe fire).
    static inline std::vector<const Dragon*> _live;

    /// Joins _live (and the base's subscriptions).
    void onEnable() override;
    /// Leaves _live.
    void onDisable() override;
    /// Holds the record back for 2 s, saves the jaw poses, faces hitPos and sets the first growl.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Growls, eases the steering, breathes at what lies ahead, steers by whiskers and flies on.
    void update() override;
    /// Casts a whisker along dir (see the file comment); true on a hit, which sets hitDist.
    bool CheckObstacle(const glm::vec3& dir, bool shoot);
    /// Starts breathing fire unless already breathing.
    void ShootBeam();
    /// Once: destroys the visible body and marks the dragon dead.
    void Kill();
    /// Fire landing on impactObject at position: carves and scorches there.
    void ParticleImpact(const glm::vec3& position, wb::GameObject* impactObject);
};

/// The dragon's fire: its particles carve where they land; the roar swells while it breathes and its
/// pitch follows slow motion (the roar is one of the base's looping sources).
class DragonBreath : public WeaponBase, public wb::ParticleCollisionListener {
  public:
    wb::Ref<wb::ParticleSystem> part;                         ///< its own particle system
    std::vector<wb::ParticleCollisionEvent> collisionEvents;  ///< scratch list of the last strikes
    wb::Ref<wb::AudioSource> audioSource;                     ///< the roar (looping)
    /// Fire strikes handled since the game started, every dragon together (the scene reports it).
    static inline int _strikes = 0;

    /// Finds the particles and the roar; the roar starts at the current time scale.
    void awake() override;
    /// Plays the roar while the fire burns, fading it in and out.
    void update() override;
    /// Every strike on other carves and scorches at its point.
    void onParticleCollision(wb::GameObject& other) override;
};
