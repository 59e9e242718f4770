#include "game/weapons/FreezeRay.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/effects/LineRenderer.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

// The surface shell only frosts: the same light damage whatever the intensity.
constexpr float kShellDamage = 0.2f;
// Volume the crackle loses per game second once the beam has gone.
constexpr float kCrackleFade = 2.0f;

}  // namespace

void FreezeRay::ApplySettings(const WeaponList& weaponSettings) {
    const float intensity = weaponSettings.WeaponIntensity;
    _targetWidth = intensity * 0.25f;
    if (wb::LineRenderer* core = _beam.get()) core->startWidth = core->endWidth = _targetWidth * 0.5f;
    if (wb::LineRenderer* glow = _beamGlow.get()) glow->startWidth = glow->endWidth = _targetWidth;
    _hpDamage = intensity * 0.5f;
    _damageIntensity = intensity * 0.5f;
    _damageRange = intensity;
}

void FreezeRay::StrikeGround() {
    FreezeArea(_impactPos, _damageIntensity * 0.4f, _damageRange * 2.0f, false, true);
    if (wb::AudioSource* crackle = _impactSource.get()) {
        crackle->setVolume(1.0f);
        if (!crackle->isPlaying()) crackle->play();
    }
}

float FreezeRay::DebrisIntensity() const {
    return _damageIntensity;
}

bool FreezeRay::FreezeArea(const glm::vec3& hitPos, float intensity, float range, bool hitShield,
                           bool checkShield) {
    bool result = false;
    if (!hitShield) {
        // Frost carves with half the range and never makes the gas giant throw debris or glow.
        const float brush = range * 0.5f;
        const BlastResult r =
            BlastTargets(hitPos, intensity, range, checkShield, AreaBlast{brush, brush, false, false});
        if (r.absorbed) return false;
        result = r.removedTerrain;
        // The frost lands on the shell whether or not it is showing; a hidden shell counts no people.
        if (auto* earth = dynamic_cast<EarthShellTarget*>(PlanetController::_planetShell.get()))
            earth->ApplyDamage(kShellDamage, brush + kShellDamage, hitPos, false);
    }
    DetonateBall(hitPos);
    return result;
}

void FreezeRay::awake() {
    BeamWeapon::awake();
    if (_impactSource &&
        std::find(_loopingSources.begin(), _loopingSources.end(), _impactSource) == _loopingSources.end())
        _loopingSources.push_back(_impactSource);
}

void FreezeRay::lateUpdate() {
    BeamWeapon::lateUpdate();
    if (_firing || _beamWidth > 0.0f) return;
    wb::AudioSource* crackle = _impactSource.get();
    if (!crackle || crackle->volume() <= 0.0f) return;
    const float volume = std::max(crackle->volume() - kCrackleFade * wb::Time::deltaTime(), 0.0f);
    crackle->setVolume(volume);
    if (volume <= 0.0f) crackle->stop();
}
