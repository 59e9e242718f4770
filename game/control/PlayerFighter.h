// Shoot mode's craft: the player's fighter (laser blasts) or, with a fire effect, the dragon. It flies
// forward at a steady speed, turns with the on-screen joystick, banks its model into the turn, pulls
// the camera behind itself, fires while the fire button is held, and explodes on contact, on a planet
// reset, or when it strays too far from the planet.
#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/control/InputController.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class AudioClip;
class Camera;
class Collider;
class ParticleSystem;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace wb

/// The player's craft; `fighter` (from PlayerFighterSlot) is the live one.
class PlayerFighter : public wb::Component, public PlayerFighterSlot, public PlayerFighterLink {
  public:
    float moveSpeed = 2.0f;                             ///< forward speed, units/s
    float turnSpeed = 0.4f;                             ///< degrees/s of turn per pixel of stick offset
    wb::Template laserBlast;                            ///< the bolt the fighter fires (designer)
    wb::Ref<wb::ParticleSystem> dragonFire;             ///< set on the dragon only: its breath
    wb::Template explode;                               ///< explosion effect (designer)
    std::shared_ptr<const wb::AudioClip> explodeAudio;  ///< explosion sound (designer)
    wb::Ref<wb::Transform> m_fighter;                   ///< the visible model, which banks (designer)
    glm::vec2 cameraOffset{6.0f, 1.5f};                 ///< x behind the craft, y above it (designer)
    glm::quat m_cameraRot{1, 0, 0, 0};                  ///< camera rotation when the craft appeared
    wb::Ref<wb::Camera> m_camera;                       ///< the main camera
    wb::Ref<wb::Rigidbody> m_rigidbody;                 ///< the craft's body
    glm::quat m_rotatePos{1, 0, 0, 0};                  ///< bank target of the model
    bool m_rotating = false;                            ///< steering arrived this frame
    bool m_destroyed = false;                           ///< the craft has exploded
    float m_wait = 0.0f;                                ///< game time before which it may not fire

    /// Colour of the fighter's bolts.
    static constexpr wb::Color kBlastColour{1.0f, 0.4f, 0.2f, 1.0f};
    /// Game seconds between two blasts.
    static constexpr float kFireInterval = 0.15f;
    /// Clock rounding tolerated when the fire wait is compared, game seconds.
    static constexpr float kTimeSlack = 1e-4f;
    /// Beyond this distance from the planet centre the craft is lost, units.
    static constexpr float kMaxDistance = 120.0f;
    /// Spawn clearance from the centre of a rocky planet, and of a gas giant, units.
    static constexpr float kClearance = 16.0f;
    static constexpr float kGasClearance = 30.0f;
    /// Layer of the star's trigger.
    static constexpr int kStarLayer = 16;

    /// A second craft removes itself; spawn clearance; takes over the camera, joystick and input.
    void awake() override;
    /// Subscribes Destroy to the planet reset.
    void onEnable() override;
    /// Unsubscribes.
    void onDisable() override;
    /// Camera follow, flight, bank, firing and the distance limit.
    void lateUpdate() override;
    /// Hands camera and controls back if the object goes without exploding (scene teardown).
    void onDestroy() override;
    /// Explodes on any solid contact.
    void onCollisionEnter(const wb::Collision& c) override;
    /// Explodes in the star.
    void onTriggerEnter(wb::Collider& other) override;

    /// One frame of steering by the stick offset (x, y) in pixels: bank target and turn.
    void ControlMovement(glm::vec2 posMovement);
    /// The fire button's press (true) and release (false).
    void SetShootState(bool state);
    /// Fires one laser blast along the craft's heading.
    void FireWeapon();
    /// Explodes: camera and controls handed back, effect and sound, object destroyed.
    void Destroy();
    /// The craft is a dragon (it has a fire effect).
    bool IsDragon() const { return static_cast<bool>(dragonFire); }

  private:
    void release();
    wb::EventToken resetToken_ = 0;
    bool owner_ = false;  // this object is the live craft
};
