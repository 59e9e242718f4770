/*
 * Runs the orbital cannon's visit as a state machine that update advances once a frame. The
 * approach and the turn to the planet lead to CheckFire, where FireBeam does the damage and also
 * decides when to leave, by letting _attemptsBeforeLeave run out. The first beam frame hangs the
 * cannon under a pivot at the planet centre, and turning that pivot makes the orbit. From then on
 * whoever ends the visit must deal with the pivot as well: depart detaches the cannon first, while
 * DestroyObject removes both together.
 */
#include "game/weapons/OrbitalCannon.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/GameController.h"
#include "game/weapons/UFO.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

constexpr float kParkShort = 6.0f;
constexpr float kArrived = 0.1f;
// How far ahead counts as too close, and how far the beam reaches.
constexpr float kKeepOff = 5.0f;
constexpr float kBeamReach = 1000.0f;
// Facing the planet (or away from it) below this angle, degrees.
constexpr float kFacing = 5.0f;
// The orbit speeds up by this many degrees per second, each second.
constexpr float kOrbitAcceleration = 4.0f;
// Seconds between damage ticks, and how long a lost beam keeps looking once it has found the planet.
constexpr float kDamagePeriod = 0.15f;
constexpr float kLostBeamPatience = 5.0f;
// Widest beam line, units: line k is this over (k + 1).
constexpr float kWidestLine = 0.5f;

// Without a game controller the mask is 0 and selects no layer.
std::uint32_t selectableMask() {
    return GameController::Control ? GameController::Control->_selectableMask : 0u;
}
std::uint32_t bodyMask() {
    return GameController::Control ? GameController::Control->_bodyMask : 0u;
}

// A vector of almost no length has no direction, so the angle counts as 0 and the state waiting on
// it moves on. The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN.
float angleTo(const glm::vec3& a, const glm::vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

glm::quat facing(const glm::vec3& direction, const glm::quat& current) {
    return glm::dot(direction, direction) > 1e-12f ? wb::lookRotation(direction) : current;
}

}  // namespace

void OrbitalCannon::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    raycastHits.assign(1, wb::RaycastHit{});
    for (auto& ref : _lineRenderer)
        if (wb::LineRenderer* line = ref.get())
            line->startColor = line->endColor = weaponSettings.WeaponColour;
    // Both values are scaled in place, so a second call on the same cannon would multiply them
    // again.
    _damageIntensity *= weaponSettings.WeaponIntensity;
    _amplitude *= weaponSettings.WeaponIntensity;
    if (!_audioSource) _audioSource = gameObject().getComponent<wb::AudioSource>();
    // The hum takes the slow-motion pitch it would have been given had it been there when it was set.
    if (const GameController* game = GameController::Control.get()) ChangeAudioPitch(game->pitch);
    wb::Transform& t = transform();
    t.lookAt(hitPos);
    // Needs the heading set by lookAt just above. From (0, 0, 50) towards a point at (0, 0, 10)
    // the cannon parks at (0, 0, 16).
    _hitPos = hitPos - kParkShort * t.forward();
    _cannonState = CannonState::MoveToPlanet;
}

bool OrbitalCannon::MaintainDistance() {
    const wb::Transform& t = transform();
    const glm::vec3 origin = t.position();
    if (wb::Physics::raycast(origin, t.forward(), kKeepOff, selectableMask(),
                             wb::QueryTriggerInteraction::Ignore))
        return false;
    // The second ray points mostly to the left, about 11 degrees forward of it, since 0.2 of
    // forward is added to a full step sideways.
    return !wb::Physics::raycast(origin, t.forward() / 5.0f - t.right(), kKeepOff, selectableMask(),
                                 wb::QueryTriggerInteraction::Ignore);
}

void OrbitalCannon::update() {
    if (removed_) return;
    const float dt = wb::Time::deltaTime();
    switch (_cannonState) {
        case CannonState::MoveToPlanet:
            moveToPlanet(dt);
            break;
        case CannonState::RotateToFace:
            rotateToFace(dt);
            break;
        case CannonState::CheckFire:
            checkFire(dt);
            break;
        case CannonState::Depart:
            depart(dt);
            break;
    }
}

// The heading stays as OnSpawn set it, so this is a straight flight. At 60 frames per second a
// step is about 0.033 units, well inside the 0.1 that counts as arrived; an obstacle ahead ends
// the approach early.
void OrbitalCannon::moveToPlanet(float dt) {
    wb::Transform& t = transform();
    t.setPosition(t.position() + t.forward() * kFlySpeed * dt);
    if (glm::length(t.position() - _hitPos) < kArrived || !MaintainDistance()) {
        // _hitPos changes its meaning here: it becomes a point one unit ahead, which rotateToFace
        // drifts towards.
        _hitPos = t.position() + t.forward();
        _cannonState = CannonState::RotateToFace;
    }
}

void OrbitalCannon::rotateToFace(float dt) {
    wb::Transform& t = transform();
    // Each frame covers the fraction dt of what is left, 2% for a 0.02 s frame, so the drift slows
    // as it nears the point. The turn below eases in the same way, which is why the state ends at
    // a small angle and not at an exact match.
    t.setPosition(t.position() + (_hitPos - t.position()) * std::clamp(dt, 0.0f, 1.0f));
    t.setRotation(wb::slerp(t.rotation(), facing(-t.position(), t.rotation()), dt));
    if (angleTo(t.forward(), -t.position()) < kFacing) _cannonState = CannonState::CheckFire;
}

void OrbitalCannon::checkFire(float dt) {
    wb::Transform& t = transform();
    if (!MaintainDistance()) t.setPosition(t.position() - t.forward() * kBackOff * dt);
    // There is no pivot in the first frame of this state, because FireBeam makes it further down,
    // so the orbit starts one frame later. From rest, 4 degrees per second gained each second
    // reaches the default maximum of 5 after 1.25 s.
    if (wb::GameObject* pivot = _rotParent.get()) {
        pivot->transform().rotate(glm::vec3(0, 1, 0), _orbitSpeed * dt);
        orbited_ += _orbitSpeed * dt;
        _orbitSpeed = std::min(_orbitSpeed + kOrbitAcceleration * dt, maxOrbitSpeed);
    }
    FireBeam();
}

void OrbitalCannon::FireBeam() {
    const float dt = wb::Time::deltaTime();
    wb::Transform& t = transform();
    if (!_rotParent) {
        wb::GameObject& pivot = gameObject().scene().createObject("Orbital Cannon Rot");
        // The pivot stands at the planet centre, so turning it carries the cannon round the
        // planet.
        pivot.transform().setPositionAndRotation(glm::vec3(0.0f), t.rotation());
        t.setParent(&pivot.transform(), true);
        _rotParent = pivot;
    }
    _ray.origin = t.position();
    _ray.direction = t.forward();
    glm::vec3 end;
    if (wb::Physics::raycast(_ray.origin, _ray.direction, _raycastHit, kBeamReach, bodyMask(),
                             wb::QueryTriggerInteraction::Ignore)) {
        if (!raycastHits.empty()) raycastHits[0] = _raycastHit;
        // Each hit refills the patience, so only an unbroken 5 s without a hit ends the visit.
        _attemptsBeforeLeave = kLostBeamPatience;
        end = _raycastHit.point;
        // The countdown runs only in frames where the beam hits, and the tick falls in the frame
        // after it drops below zero. With 0.04 s frames, 0.15 reaches -0.01 after four hits and
        // the fifth does the damage.
        if (_waitToDamage < 0.0f) {
            wb::GameObject* struck = _raycastHit.gameObject();
            const int layer = struck ? struck->layer() : 0;
            if (layer == _shieldLayer) {
                if (auto* shield = struck->getComponentInParent<ShieldTarget>())
                    shield->ShieldImpact(end, _damageIntensity * _damageRange / 5.0f);
            } else {
                DamageArea(end, _damageIntensity, _damageRange * 2.5f, false, HitShield(layer), true);
            }
            if (wb::ParticleSystem* sparks = _particles.get()) {
                sparks->transform().setPosition(end);
                sparks->play();
            }
            _waitToDamage = kDamagePeriod;
        } else {
            _waitToDamage -= dt;
        }
    } else {
        _attemptsBeforeLeave -= dt;
        end = t.forward() * kBeamReach;
    }

    for (std::size_t k = 0; k < _lineRenderer.size(); ++k) {
        wb::LineRenderer* line = _lineRenderer[k].get();
        if (!line) continue;
        const float cap = kWidestLine / static_cast<float>(k + 1);
        // While patience lasts, the lines widen up to their caps of 0.5, 0.25, 0.167 and so on,
        // even when the beam finds nothing. Once it has run out, the clamp gives 0 and the lines
        // vanish.
        if (_attemptsBeforeLeave > 0.0f) {
            line->startWidth = std::clamp(line->startWidth + dt, 0.0f, cap);
            line->endWidth = std::clamp(line->startWidth + dt, 0.0f, cap);
        } else {
            line->startWidth = line->endWidth = std::clamp(_attemptsBeforeLeave, 0.0f, cap);
        }
        // The line needs two points before positions 0 and 1 can be set.
        if (line->positionCount() < 2) line->setPositionCount(2);
        line->setPosition(0, t.position());
        line->setPosition(1, end);
    }

    wb::AudioSource* hum = _audioSource.get();
    if (_attemptsBeforeLeave > 0.0f) {
        if (hum && !hum->isPlaying()) hum->play();
    } else {
        if (hum) hum->stop();
        _cannonState = CannonState::Depart;
    }
}

void OrbitalCannon::depart(float dt) {
    wb::Transform& t = transform();
    // The cannon leaves the pivot before the pivot is destroyed, or it would be destroyed along
    // with its parent. With the reference cleared, this runs only once.
    if (wb::GameObject* pivot = _rotParent.get()) {
        t.setParent(nullptr, true);
        pivot->destroy();
        _rotParent.reset();
    }
    const glm::quat away = facing(t.position(), t.rotation());
    t.setRotation(wb::slerp(t.rotation(), away, dt));
    // It flies only while it faces within 5 degrees of straight out, so it turns on the spot
    // first.
    if (angleTo(t.forward(), t.position()) < kFacing)
        t.setPosition(t.position() + t.forward() * kFlySpeed * dt);
    if (glm::length(t.position()) > kGoneDistance) {
        // Stops update from running again and counting the same departure twice if the object
        // lasts a little longer.
        removed_ = true;
        ++Departed;
        RemoveObject();
    }
}

void OrbitalCannon::DestroyObject() {
    // Several contacts can arrive for one cannon, and this guard lets only the first count a ship
    // and play the effect.
    if (_destroyed) return;
    _destroyed = true;
    removed_ = true;
    UFO::CountShipDestroyed();
    if (_impactEffect) _impactEffect.instantiate(gameObject().scene(), transform().position());
    PlaySound(_impactSound);
    // Destroying the pivot takes the cannon with it as its child. Before the first beam frame and
    // after depart there is no pivot, so the cannon is removed directly.
    if (wb::GameObject* pivot = _rotParent.get())
        pivot->destroy();
    else
        RemoveObject();
}

void OrbitalCannon::onCollisionEnter(const wb::Collision& /*c*/) {
    DestroyObject();
}

void OrbitalCannon::onTriggerEnter(wb::Collider& other) {
    // Only the star counts among triggers; other trigger volumes are passed through unharmed.
    if (other.gameObject().layer() == _starLayer) DestroyObject();
}

void OrbitalCannon::onDestroy() {
    // A planet reset removes the cannon alone; its empty pivot goes with it.
    if (wb::GameObject* pivot = _rotParent.get())
        if (!pivot->destroyPending()) pivot->destroy();
}
