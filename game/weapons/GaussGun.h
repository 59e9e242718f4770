// The gauss gun: one shot per tap that punches a narrow tunnel, up to 200 m long, through the planet
// along the line of fire. A shield in the way takes the shot instead and shortens the tunnel by the
// distance to the tap point, so a shielded planet is left whole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class Camera;
class GameObject;
class ParticleForceField;
class ParticleSystem;
class Transform;
}  // namespace wb
class GasGiantBody;

/// The gauss gun turret (a permanent child of the weapon controller, fired once per tap).
class GaussGun : public WeaponBase {
  public:
    // Designer data and state, in the game's order.
    wb::Ref<wb::Camera> camera;                                ///< the main camera, found at creation
    std::uint32_t shieldMask = 0;                              ///< layers that stop the shot (shields)
    wb::Ref<wb::Transform> gaussRotate;                        ///< the turret, turned towards the target
    wb::Ref<wb::Transform> gaussPoint;                         ///< where the tunnel's line is measured from
    wb::Ref<wb::Transform> gaussEnd;                           ///< far end of the firing line past no shield
    wb::Ref<wb::ParticleSystem> shootEffect;                   ///< muzzle flash; its position is the muzzle
    std::vector<wb::Ref<wb::ParticleSystem>> particlesLength;  ///< effects stretched along the shot
    std::vector<float> particlesBurst;  ///< burst particles per metre, one per particlesLength entry
    std::shared_ptr<const wb::AudioClip> fireSound;  ///< the shot
    wb::Ref<wb::GameObject> projectile;              ///< kept for the designer; not read
    wb::Ref<GasGiantBody> gasGiant;                  ///< the scene's gas giant (may be empty)
    wb::Ref<wb::ParticleForceField> forceField;      ///< pushes particles along the shot for 2 frames
    glm::vec3 endPos{0.0f};                          ///< kept for the designer; not read
    std::int32_t forceFieldTick = 0;                 ///< frames left before the force field closes

    /// One shot at hitPos; true when the planet was in the line of fire (and was tunnelled).
    bool Fire(const glm::vec3& hitPos, WeaponList& weaponSettings) override;

    /// Finds the camera.
    void awake() override;
    /// Takes its place at the weapon spawn point.
    void start() override;
    /// Closes the force field once its two frames are over.
    void lateUpdate() override;

  private:
    glm::vec3 muzzle() const;
};
