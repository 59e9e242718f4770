// The missile salvo: a spawned copy that launches its cluster of pooled missiles (or, with the cluster
// value 66, a squadron of five fighters) and removes itself at once.
#pragma once

#include "engine/core/Template.h"
#include "game/planet/AchievementType.h"
#include "game/weapons/WeaponBase.h"

/// Spawned copy that launches a salvo.
class NukeSpawner : public WeaponBase {
  public:
    /// Progress events of the salvo (missiles fired).
    static inline AchievementValidationHandler onValidateAchievementE;

    wb::Template _nukeObject;  ///< the missile's pool template
    wb::Template _fighter;     ///< the fighter template

    /// The cluster value that sends fighters instead of missiles.
    static constexpr std::int32_t kFighterCluster = 66;
    /// Fighters in a squadron.
    static constexpr int kSquadron = 5;
    /// With this many missiles in flight a salvo is dropped on a slow device.
    static constexpr std::int32_t kMissileCap = 100;
    /// Real frames per second at or below which the cap applies.
    static constexpr float kSlowFrameRate = 20.0f;

    /// Raises the event, then launches the salvo (or drops it under the cap) and removes itself.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
};
