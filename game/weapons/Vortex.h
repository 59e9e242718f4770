// The vortex: a storm cloud spawned half as far again from the planet's centre as the tapped point. For
// the first 9 s of its 12 s life it throws a lightning bolt every 0.15 to 0.4 s at whatever part of the
// planet lies below it; each bolt scorches the ground and the surface shell where it strikes.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class LineRenderer;
}  // namespace wb

/// The storm cloud (a spawned copy that removes itself).
class Vortex : public WeaponBase {
  public:
    // Designer data and state, in the game's order.
    std::shared_ptr<const wb::AudioClip> _shockSound;  ///< a bolt's crack
    wb::Ref<wb::LineRenderer> _lineRenderer;           ///< the bolt (found at spawn on this object)
    float _aliveTime = 12.0f;                          ///< game seconds left to live
    float _wait = 1.0f;                                ///< game seconds until the next bolt
    glm::vec3 _rand{0.0f};                             ///< running random offset of the bolt's path

    /// Hangs the cloud at 1.5 x hitPos, facing the planet's centre.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// One lightning bolt from a random point of the cloud to the first body below it (skipped when ten
    /// tries find nothing).
    void ShootBeam();

    /// Joins slow motion at the current pitch (the cloud's swirl loops).
    void onEnable() override;
    /// Counts down to the next bolt and to the end of the storm; fades the last bolt.
    void update() override;
};
