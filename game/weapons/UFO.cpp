/*
 * Flies the saucer through its visit as a small state machine stepped by fixedUpdate. OnSpawn
 * either gives up its place or stores the target in _hitPos; after that _beamFired separates the
 * descent from the hover, and _waitToMove, running below zero, times the climb and departure.
 * gone_ closes every path out, so a saucer leaves or is shot down once only.
 */
#include "game/weapons/UFO.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/core/ProgressSink.h"

namespace {

// How far the saucer hovers above its point, and how close counts as arrived.
constexpr float kHoverHeight = 3.0f;
constexpr float kArrived = 0.1f;
// Below this much hover time left it climbs; below this it warps out.
constexpr float kClimbAt = 0.0f;
constexpr float kWarpAt = -2.0f;

bool isZero(const glm::vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace

void UFO::CountShipDestroyed() {
    ProgressSink* sink = ProgressSink::current;
    if (!sink) return;
    Achievements::AddSaturated(sink->LifetimeTotals().ShipsDestroyed, 1);
    sink->AddShipDestroyed();
}

void UFO::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    wb::Transform& t = transform();
    t.setPosition(t.position() + t.up());
    // Physics must learn of the move before the overlap query runs.
    wb::Physics::syncTransforms();
    // Another ship already hovering here: this one is not needed, and the shot it cost is given back.
    for (wb::Collider* c : wb::Physics::overlapSphere(t.position(), 1.0f, 1u << gameObject().layer())) {
        if (!c || c->gameObject().transform().isChildOf(t) || &c->gameObject() == &gameObject()) continue;
        --weaponSettings.PausedWeapons;
        gone_ = true;
        RemoveObject();
        return;
    }
    _hitPos = hitPos;
    t.lookAt(glm::vec3(0.0f));
    PlaySound(_warpInSound);
}

void UFO::fixedUpdate() {
    if (gone_) return;
    const float dt = wb::Time::deltaTime();
    wb::Transform& t = transform();
    // With no target point the saucer stays put, waits out _waitToMove and leaves without firing
    // or climbing.
    if (isZero(_hitPos)) {
        _waitToMove -= dt;
        if (_waitToMove < kClimbAt) WarpOut();
        return;
    }
    // Forward points at the planet's centre, so subtracting it moves outward: a target at radius
    // 10 gives a hover point near radius 13.
    const glm::vec3 hover = _hitPos - kHoverHeight * t.forward();
    // Each step covers a fraction dt of the remaining gap, so the approach slows and never quite
    // ends; hence the kArrived tolerance.
    t.setPosition(t.position() + (hover - t.position()) * std::clamp(dt, 0.0f, 1.0f));
    if (!_beamFired) {
        if (glm::length(t.position() - hover) < kArrived) FireBeam();
        // Checked again because FireBeam may just have set the flag, in which case the countdown
        // starts in this same step.
        if (!_beamFired) {
            t.lookAt(glm::vec3(0.0f));
            return;
        }
    }
    _waitToMove -= dt;
    if (_waitToMove < kWarpAt) {
        WarpOut();
        return;
    }
    if (_waitToMove < kClimbAt) {
        // The pull towards the hover point above still acts at twice this rate, so the climb
        // levels off near (3 + 0.5 * 10) / 1.5, about 5.3 units out, rather than at 10.
        const glm::vec3 away = _hitPos + t.up() - 10.0f * t.forward();
        t.setPosition(t.position() + (away - t.position()) * std::clamp(0.5f * dt, 0.0f, 1.0f));
    }
    t.lookAt(glm::vec3(0.0f));
}

void UFO::FireBeam() {
    _beamFired = true;
    ++BeamsFired;
    if (wb::ParticleSystem* beam = _beam.get()) beam->play();
    PlaySound(_shootSound);
}

void UFO::WarpOut() {
    if (gone_) return;
    gone_ = true;
    const wb::Transform& t = transform();
    if (_warpOut) _warpOut.instantiate(gameObject().scene(), t.position(), t.rotation());
    PlaySound(_warpOutSound);
    ++WarpedOut;
    Destroy();
}

void UFO::onCollisionEnter(const wb::Collision& /*c*/) {
    if (gone_) return;
    // Set first, so a second contact before removal does not count the ship twice.
    gone_ = true;
    PlaySound(_destroySound);
    if (_ufoExplode) _ufoExplode.instantiate(gameObject().scene(), transform().position());
    CountShipDestroyed();
    RemoveObject();
}
