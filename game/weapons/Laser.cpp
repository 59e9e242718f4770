/*
 * Turns the chosen intensity and colour into line widths, tint and damage numbers, which the
 * ground strike and the debris push then read.
 */
#include "game/weapons/Laser.h"

#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Material.h"

void Laser::ApplySettings(const WeaponList& weaponSettings) {
    const float intensity = weaponSettings.WeaponIntensity;
    // Intensity 4 gives a glow 1 wide and a core 0.5 wide.
    _targetWidth = intensity * 0.25f;
    for (const auto& material : {_beamMat, _glowMat})
        if (material) material->setColor("_Color", weaponSettings.WeaponColour);
    if (wb::LineRenderer* core = _beam.get()) core->startWidth = core->endWidth = _targetWidth * 0.5f;
    if (wb::LineRenderer* glow = _beamGlow.get()) glow->startWidth = glow->endWidth = _targetWidth;

    _hpDamage = intensity * 0.5f;
    _damageIntensity = intensity;
    _damageRange = intensity;

    for (const auto& ref : _colourParticles)
        if (wb::ParticleSystem* system = ref.get()) system->main.startColor = weaponSettings.WeaponColour;
}

void Laser::StrikeGround() {
    // At intensity 4 this is strength 1.6 over a range of 8.
    DamageArea(_impactPos, _damageIntensity * 0.4f, _damageRange * 2.0f, false, false, true);
}

float Laser::DebrisIntensity() const {
    return _damageIntensity / 5.0f;
}
