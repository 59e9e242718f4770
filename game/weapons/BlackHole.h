// The black hole: a sphere that forms 2 units above the tapped point, grows to full size, eats everything
// inside a slowly widening radius for a few seconds and collapses. Each bite (every 0.15 s) carves the
// terrain or the gas giant, chips voxel asteroids, swallows debris that comes too close and drags the
// rest in, scorches the Earth shell and sets off the balls it reaches; a shield in reach takes the bite
// instead and nothing behind it is touched.
//
// Its look: a dark horizon with an accretion disc; on the high graphics profile the frame bends round it
// (a lens in the post-processing chain), and the cloud deck and the crater ejecta are drawn into it.
#pragma once

#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class AudioSource;
class GameObject;
class ParticleForceField;
}  // namespace wb

/// The black hole weapon (a spawned copy).
class BlackHole : public WeaponBase {
  public:
    // Designer data and state, in the game's order.
    float _scale = 10.0f;                             ///< full size (the object's uniform scale)
    float _length = 5.0f;                             ///< how long it eats at full size, s
    std::shared_ptr<const wb::AudioClip> _fireSound;  ///< played when it forms
    glm::vec3 _direction{0.0f, 0.0f, 1.0f};           ///< unit vector from the world origin to the tap
    float _scaleCurrent = 0.0f;                       ///< current size
    float _timer = 0.0f;                              ///< time spent at full size, s
    float _damageInterval = 0.2f;                     ///< time to the next bite, s
    float _rangeCurrent = 0.0f;                       ///< current bite radius, world units
    bool _fireOnce = false;                           ///< cleared at spawn; nothing reads it

    // The look (designer data).
    float _horizonRadius = 0.2f;  ///< radius of the dark horizon in local units (times the size in the world)
    float _ringFactor = 1.7f;     ///< radius of the lens's light ring over the horizon's
    float _pullReach = 1.6f;      ///< how far the cloud deck feels the pull, in local units
    wb::Ref<wb::AudioSource> _humSource;           ///< the low hum while it lives (volume follows the size)
    wb::Ref<wb::ParticleForceField> _infallField;  ///< draws ejecta and its own dust in

    /// Starts the black hole above hitPos: its direction, timers, place (2 units out), facing, sound.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    using WeaponBase::DamageArea;
    /// One bite, when its interval has run out (see the file comment).
    void DamageArea();

    /// Growth, eating, shrinking and removal.
    void update() override;
    /// Places its lens on screen and its pull on the clouds.
    void lateUpdate() override;
    void onEnable() override;
    void onDisable() override;

    /// Breaks a debris piece the black hole has swallowed (the debris room's DestroyObject); the scene
    /// fills it in. Empty removes the object as it is.
    static inline std::function<void(wb::GameObject& piece)> swallowDebris;
    /// A voxel asteroid's push away from a point (the voxel asteroid's ApplyForce); the scene fills it
    /// in. Empty pushes nothing.
    static inline std::function<void(wb::GameObject& asteroid, const glm::vec3& from)> pushAsteroid;

    /// Black holes alive (not yet collapsed).
    static int Alive();
    /// The newest live black hole, or null.
    static BlackHole* Latest();
    /// Solid samples black holes have eaten since the game started (reports and tests).
    static inline double Eaten = 0.0;
    /// Debris pieces black holes have swallowed since the game started.
    static inline int Swallowed = 0;
    /// Bites black holes have taken since the game started (a shield's flash counts).
    static inline int Bites = 0;

  private:
    void releaseLens();
    bool hiddenFrom(const glm::vec3& eye, float horizon);
    int lensId_ = 0;
    bool collapsing_ = false;
};
