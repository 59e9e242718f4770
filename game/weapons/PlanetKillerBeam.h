// The planet killer's beam: wherever its particles strike, at most four times a second, it burns the
// planet (or drains a shield), and it counts its hits on the planet's body: the ninth sets off the
// apocalypse.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/effects/ParticleCollisionListener.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class GameObject;
}  // namespace wb

/// On the planet killer's beam particle system.
class PlanetKillerBeam : public WeaponBase, public wb::ParticleCollisionListener {
  public:
    std::shared_ptr<const wb::AudioClip> _impactSound;  ///< the first strike
    std::int32_t _impacts = 0;                          ///< beam hits on the planet's body
    float _damageDelay = 0.0f;                          ///< game time of the next allowed damage
    bool _hit = false;                                  ///< the impact effect has been shown

    /// Hits on the body past which the apocalypse starts.
    static constexpr std::int32_t kApocalypseHits = 8;
    /// Game seconds between damage ticks.
    static constexpr float kDamagePeriod = 0.25f;

    /// A damage tick where the particles struck other (see PlanetKillerBeam.cpp).
    void onParticleCollision(wb::GameObject& other) override;
};
