// The freeze ray: the laser's beam mechanics in ice. Its ticks cool the planet's temperature field where
// they land (the boolean terrain removal with the weapon's negative amplitude), frost the surface shell
// lightly, freeze debris, and crackle at the impact until the beam has faded.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/BeamWeapon.h"

namespace wb {
class AudioSource;
}

/// The freeze ray beam emitter (a permanent child of the weapon controller, fired while held).
class FreezeRay : public BeamWeapon {
  public:
    /// The impact crackle: started at each ground tick, faded out once the beam is gone.
    wb::Ref<wb::AudioSource> _impactSource;

    /// The freeze ray's own area damage at hitPos (brush range / 2, light fixed surface damage); true
    /// when terrain was removed. hitShield skips to the ball detonation; checkShield lets the first
    /// shield in the sphere take the whole hit.
    bool FreezeArea(const glm::vec3& hitPos, float intensity, float range, bool hitShield, bool checkShield);

    /// Adds the impact crackle to the sounds that follow slow motion.
    void awake() override;
    /// The beam's follow-up, then the crackle's fade once the beam has gone.
    void lateUpdate() override;

  protected:
    /// Widths and damage from the intensity; the ray keeps its own icy colour.
    void ApplySettings(const WeaponList& weaponSettings) override;
    /// Cools the ground and starts the crackle.
    void StrikeGround() override;
    /// The full damage intensity: with the ray's negative amplitude it freezes the piece.
    float DebrisIntensity() const override;
};
