// Sections: a held frame and its tick; the beam's look; creation and switching.
#include "game/weapons/BeamWeapon.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleForceField.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/core/GameController.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponHelpers.h"
#include "game/weapons/WeaponInterfaces.h"

using weapons::findInParent;

namespace {

// Real seconds between ticks once a burst is running.
constexpr float kTickInterval = 0.05f;
// Without anything under the pointer the beam runs this far along the view.
constexpr float kAimDistance = 500.0f;
// Width factor gained and lost per real second.
constexpr float kGrowRate = 5.0f;
constexpr float kFadeRate = 3.0f;
// Layer number the beams hand the voxel asteroid as the striker's.
constexpr std::int32_t kBeamStrikerLayer = 11;
// Heat-shimmer particles born per second for each unit of beam.
constexpr float kShimmerPerUnit = 1.5f;
// The haze around the glow, as a multiple of the beam's width.
constexpr float kHaloScale = 4.0f;

}  // namespace

// ---- A held frame and its tick ----

bool BeamWeapon::Fire(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    const glm::vec3 emitter = transform().position();
    wb::GameObject* target = _target.get();
    glm::vec3 end = hitPos;
    if (target) {
        if (wb::Transform* pivot = _forcefieldTransform.get()) pivot->lookAt(hitPos);
    } else {
        wb::Camera* camera = _camera.get();
        if (!camera) camera = wb::Camera::main();
        end = camera ? camera->transform().forward() * kAimDistance : hitPos;
    }
    SetEnds(emitter, end);

    ApplySettings(weaponSettings);
    if (wb::LineRenderer* halo = halo_.get()) halo->startWidth = halo->endWidth = _targetWidth * kHaloScale;
    if (haloMat_ && _glowMat) haloMat_->setColor("_Color", _glowMat->getColor("_Color"));

    if (_firstFire) {
        _impactPos = hitPos;
        _firstFire = false;
    }
    transform().lookAt(hitPos);
    if (wb::AudioSource* sound = _beamAudioSource.get()) {
        const GameController* game = GameController::Control.get();
        const wb::AudioSource* shared = game ? game->_audioSource.get() : nullptr;
        sound->setMute(shared && shared->mute());
    }
    if (!_firing) FireBeam(true);

    // With time standing still no real time passes for the tick clock; the clock is left as it was
    // rather than poisoned, so ticks resume at the same rhythm when time runs again.
    const float step = TickStep();
    if (step <= 0.0f) return false;
    _delay -= step;
    if (_delay > 0.0f) return false;

    _delay = kTickInterval;
    const float length = glm::distance(emitter, hitPos);
    if (wb::ParticleForceField* field = _forcefield.get()) {
        field->transform().setPosition((emitter + hitPos) * 0.5f);
        field->length = length;
    }
    StretchShimmer(length);
    if (wb::ParticleSystem* sparks = _impactParticles.get()) {
        sparks->transform().setPosition(hitPos);
        sparks->play();
    }
    DetonateBall(_impactPos);

    if (!target) return false;
    StrikeTarget(hitPos, *target);
    _impactPos = hitPos;
    return true;
}

void BeamWeapon::StrikeTarget(const glm::vec3& hitPos, wb::GameObject& target) {
    const int layer = target.layer();
    if (layer == _voxelAsteroidLayer) {
        if (auto* rock = findInParent<VoxelAsteroidTarget>(&target))
            rock->RemoveTerrain(_impactPos, _damageRange * 1.5f, _damageIntensity, kBeamStrikerLayer);
    } else if (layer == _shieldLayer) {
        if (auto* shield = findInParent<ShieldTarget>(&target))
            shield->ShieldImpact(_impactPos, _damageRange);
    } else if (layer == _powerSource) {
        if (auto* source = findInParent<PowerSourceTarget>(&target)) source->Damage(_hpDamage);
    } else if (layer == _starLayer) {
        if (auto* star = findInParent<StarTarget>(&target)) star->RemoveHealth();
    } else if (layer == _debris) {
        if (auto* piece = findInParent<DebrisTarget>(&target))
            piece->ApplyForce(hitPos, DebrisIntensity(), _damageRange, _amplitude);
    } else {
        StrikeGround();
    }
}

void BeamWeapon::StopFiring() {
    FireBeam(false);
    _firstFire = true;
}

void BeamWeapon::FireBeam(bool fire) {
    _firing = fire;
    if (wb::AudioSource* sound = _beamAudioSource.get()) {
        if (fire && !sound->isPlaying()) sound->play();
        if (!fire && sound->isPlaying()) sound->stop();
    }
    if (wb::ParticleForceField* field = _forcefield.get()) field->gameObject().setActive(fire);
}

float BeamWeapon::TickStep() {
    const float scale = wb::Time::timeScale();
    return scale > 0.0f ? wb::Time::deltaTime() / scale : 0.0f;
}

float BeamWeapon::VisualStep() {
    const float scale = wb::Time::timeScale();
    return scale > 0.0f ? wb::Time::deltaTime() / scale : wb::Time::unscaledDeltaTime();
}

// ---- The beam's look ----

void BeamWeapon::SetEnds(const glm::vec3& start, const glm::vec3& end) {
    for (wb::LineRenderer* line : {_beam.get(), _beamGlow.get(), halo_.get()}) {
        if (!line) continue;
        if (line->positionCount() != 2) line->setPositionCount(2);
        line->setPosition(0, start);
        line->setPosition(1, end);
    }
}

void BeamWeapon::StretchShimmer(float length) {
    wb::ParticleForceField* field = _forcefield.get();
    if (!field) return;
    // The shimmer rides inside the field, so it lies along the whole beam whatever its length.
    for (wb::ParticleSystem* shimmer :
         field->gameObject().getComponentsInChildren<wb::ParticleSystem>(true)) {
        shimmer->shape.length = length;
        shimmer->emission.rateOverTime = wb::MinMax<float>(length * kShimmerPerUnit);
    }
}

void BeamWeapon::UpdateBeam() {
    for (const auto& material : {_beamMat, _glowMat, haloMat_})
        if (material) material->setFloat("_BeamSize", _beamWidth);
    if (_beamWidth <= 0.0f) {
        const glm::vec3 emitter = transform().position();
        SetEnds(emitter, emitter);
    }
}

void BeamWeapon::update() {
    const float step = VisualStep();
    if (_firing)
        _beamWidth += kGrowRate * step;
    else if (_beamWidth > 0.0f)
        _beamWidth -= kFadeRate * step;
    _beamWidth = std::clamp(_beamWidth, 0.0f, 1.0f);
    UpdateBeam();
}

void BeamWeapon::lateUpdate() {
    if (!_firing && _beamWidth <= 0.0f) return;
    const glm::vec3 emitter = transform().position();
    for (wb::LineRenderer* line : {_beam.get(), _beamGlow.get(), halo_.get()})
        if (line && line->positionCount() > 0) line->setPosition(0, emitter);
}

// ---- Creation and switching ----

void BeamWeapon::awake() {
    WeaponBase::awake();
    if (!_beamAudioSource) _beamAudioSource = gameObject().getComponent<wb::AudioSource>();
    if (!_camera) _camera = wb::Camera::main();
    if (!_beamMat && _beam) _beamMat = _beam->material;
    if (!_glowMat && _beamGlow) _glowMat = _beamGlow->material;
    if (wb::Transform* haze = transform().find("BeamHalo")) {
        halo_ = haze->gameObject().getComponent<wb::LineRenderer>();
        if (halo_) haloMat_ = halo_->material;
    }
    _audioPitch = _pitch;
    if (_beamAudioSource &&
        std::find(_loopingSources.begin(), _loopingSources.end(), _beamAudioSource) == _loopingSources.end())
        _loopingSources.push_back(_beamAudioSource);
    // The field stays off until the first held frame.
    if (wb::ParticleForceField* field = _forcefield.get()) field->gameObject().setActive(false);
}

void MoveToWeaponSpawn(WeaponBase& weapon) {
    wb::Transform* parent = weapon.transform().parent();
    WeaponController* controller = parent ? parent->gameObject().getComponent<WeaponController>() : nullptr;
    wb::Transform* spawn = controller ? controller->_weaponSpawn.get() : nullptr;
    if (!spawn || spawn == parent) return;
    weapon.transform().setParent(spawn, false);
}

void BeamWeapon::start() {
    MoveToWeaponSpawn(*this);
}

void BeamWeapon::onEnable() {
    WeaponBase::onEnable();
    // A weapon made during slow motion starts at the pitch the rest of the scene plays at.
    if (const GameController* game = GameController::Control.get()) ChangeAudioPitch(game->pitch);
}

void BeamWeapon::onDisable() {
    if (_firing) StopFiring();
    WeaponBase::onDisable();
}
