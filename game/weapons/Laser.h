// The laser: a continuous beam held on the planet that burns the terrain in short ticks where it points,
// in the player's colour and as wide and strong as the chosen intensity.
#pragma once

#include "game/weapons/BeamWeapon.h"

/// The laser beam emitter (a permanent child of the weapon controller, fired while held).
class Laser : public BeamWeapon {
  protected:
    /// Widths, colour (both lines and the tinted particles) and damage from the intensity and colour.
    void ApplySettings(const WeaponList& weaponSettings) override;
    /// Area damage: brush of the intensity, surface damage 0.4 x intensity over twice it.
    void StrikeGround() override;
    /// A fifth of the damage intensity: the laser nudges debris rather than hurls it.
    float DebrisIntensity() const override;
};
