/*
 * Drives one visit from fixedUpdate, with the planet's centre taken as the world origin. OnSpawn
 * stores the parking point in _hitPos and resets the state; the arrival steps move the ship and
 * call FireBeam, which calls OpenBlades once the ship points at the planet. _chargerSpeed is both
 * spin rate and clock: charging raises it with time until it passes kChargeEnd, and the cooldown
 * lowers it again. _stateWait times the rest and the departure, so the transitions into those
 * states set it.
 */
#include "game/weapons/PlanetKiller.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/Animator.h"
#include "engine/effects/ParticleSystem.h"
#include "game/core/GameController.h"
#include "game/core/MasterController.h"

namespace {

// The parking point lies this far short of the tapped point; the beam starts within this of it.
constexpr float kParkShort = 6.0f;
constexpr float kFireRange = 5.0f;
// Aligned with the planet below this angle (degrees); turned away below this one.
constexpr float kAligned = 5.0f;
constexpr float kTurnedAway = 10.0f;
// Seconds of rest after the spin-down, and of the departure.
constexpr float kRest = 2.0f;
constexpr float kDeparture = 4.0f;

bool isZero(const glm::vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The rotation that looks along direction, or the current one when direction is zero.
glm::quat facing(const glm::vec3& direction, const glm::quat& current) {
    // A nearly zero direction has no usable heading, so the squared length is tested before a look
    // rotation is built from it.
    return glm::dot(direction, direction) > 1e-12f ? wb::lookRotation(direction) : current;
}

}  // namespace

void PlanetKiller::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    for (auto& ref : _colourParticles)
        if (wb::ParticleSystem* ps = ref.get()) ps->main.startColor = weaponSettings.WeaponColour;
    _stateWait = 0.0f;
    if (!_audiosource) _audiosource = gameObject().getComponent<wb::AudioSource>();
    if (wb::AudioSource* source = _audiosource.get()) {
        source->setMute(MasterController::_mute);
        source->setPitch(wb::Time::timeScale());
    }
    _state = PlanetKillerState::Arrive;
    _hitPos = hitPos;
    _playCharge = true;
    if (!_animator) _animator = gameObject().getComponentInChildren<wb::Animator>();
    wb::Transform& t = transform();
    t.lookAt(_hitPos);
    // The target is pulled back along the line of flight: a ship 100 m from the tapped point aims
    // for a spot 94 m away.
    _hitPos -= t.forward() * kParkShort;
    t.lookAt(_hitPos);
    t.setPosition(t.position() - t.up());
    // Recorded before any spin is applied, because the cooldown eases the charger back to this
    // orientation.
    if (wb::Transform* charger = _charger.get()) _chargerPos = charger->localRotation();
}

void PlanetKiller::onEnable() {
    WeaponBase::onEnable();
    pitchToken_ = GameController::onSlowMoClick.add(
        [this](float) {
            if (wb::AudioSource* source = _audiosource.get()) source->setPitch(wb::Time::timeScale());
        },
        this);
}

void PlanetKiller::onDisable() {
    WeaponBase::onDisable();
    if (pitchToken_) GameController::onSlowMoClick.remove(pitchToken_);
    // Zero means no subscription, so a repeated disable does not remove the handler twice.
    pitchToken_ = 0;
}

void PlanetKiller::spinCharger() {
    if (wb::Transform* charger = _charger.get()) charger->rotate(glm::vec3(0, 0, 1), _chargerSpeed);
}

void PlanetKiller::fixedUpdate() {
    // A zero _hitPos holds the state machine still, and removed_ keeps a ship that has already
    // left from being counted again.
    if (removed_ || isZero(_hitPos)) return;
    const float dt = wb::Time::deltaTime();
    wb::Transform& t = transform();
    switch (_state) {
        case PlanetKillerState::Arrive:
        case PlanetKillerState::Charge:
            // Each step closes dt / 3 of the remaining gap, so the ship slows down and never quite
            // arrives; hence the distance test below. From 94 m off it comes within 5 m after
            // about 9 s.
            t.setPosition(t.position() + (_hitPos - t.position()) * std::clamp(dt / 3.0f, 0.0f, 1.0f));
            if (glm::length(t.position() - _hitPos) < kFireRange) FireBeam();
            // The clock advances only in aligned steps within range, so the charge lasts a little
            // over 8.5 s of such time, not of the whole approach.
            if (_chargerSpeed > kChargeEnd) {
                _state = PlanetKillerState::Cooldown;
                _stateWait = kRest;
                // The beam runs for the charge; it ends with it however the steps fell.
                if (wb::ParticleSystem* beam = _particles.get()) beam->stop();
            }
            break;
        case PlanetKillerState::Cooldown:
            // Falling from about 8.5 to 1 takes some 7.5 s. Only then does the 2 s rest count
            // down, while the charger eases back to its recorded orientation and the blades close.
            _chargerSpeed -= dt;
            if (_chargerSpeed > 1.0f) {
                spinCharger();
            } else {
                _stateWait -= dt;
                if (wb::Transform* charger = _charger.get())
                    charger->setLocalRotation(wb::slerp(charger->localRotation(), _chargerPos, 2.0f * dt));
                if (wb::Animator* animator = _animator.get()) animator->setBool("OpenBlades", false);
            }
            if (_stateWait < 0.0f) _state = PlanetKillerState::Turn;
            break;
        case PlanetKillerState::Turn: {
            const glm::quat away = facing(t.position(), t.rotation());
            t.setRotation(wb::slerp(t.rotation(), away, 0.5f * dt));
            // The slerp approaches its goal without reaching it, so a tolerance ends the turn.
            if (wb::angleBetween(t.rotation(), away) < kTurnedAway) {
                PlaySound(_warpSound);
                if (wb::ParticleSystem* warp = _warpOutParticles.get()) warp->play();
                _stateWait = kDeparture;
                _state = PlanetKillerState::Leave;
            }
            break;
        }
        case PlanetKillerState::Leave:
            WarpOut();
            break;
    }
}

void PlanetKiller::FireBeam() {
    wb::Transform& t = transform();
    const glm::quat toPlanet = facing(-t.position(), t.rotation());
    t.setRotation(wb::slerp(t.rotation(), toPlanet, 0.5f * wb::Time::deltaTime()));
    // Until the ship is aligned, a step only turns it; the blades, the beam and the charge clock
    // all wait.
    if (wb::angleBetween(t.rotation(), toPlanet) >= kAligned) return;
    OpenBlades();
    if (_playCharge) {
        _playCharge = false;
        if (wb::AudioSource* source = _audiosource.get()) source->playOneShot(_chargeFire);
    }
}

void PlanetKiller::OpenBlades() {
    _chargerSpeed += wb::Time::deltaTime();
    if (wb::Animator* animator = _animator.get()) animator->setBool("OpenBlades", true);
    if (_startParticles) {
        _startParticles = false;
        _firePeriod = 5.0f;
        if (wb::ParticleSystem* beam = _particles.get()) beam->play();
    }
    spinCharger();
}

void PlanetKiller::WarpOut() {
    const float dt = wb::Time::deltaTime();
    wb::Transform& t = transform();
    // The step length itself grows. With 0.02 s steps the ship moves 0.04 m, then 0.08 m, and
    // about 8 m a step after 4 s, some 800 m in all.
    _warpOut += 2.0f * dt;
    t.setPosition(t.position() + t.forward() * _warpOut);
    _stateWait -= dt;
    if (_stateWait < 0.0f) {
        removed_ = true;
        ++Departed;
        Destroy();
    }
}
