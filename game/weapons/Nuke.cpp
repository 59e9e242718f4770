/*
 * Flies a pooled missile from launch to blast and keeps the shared count of missiles in flight.
 * OnSpawn resets what the last flight left behind, fixedUpdate steers and counts down, and a
 * collision or the timeout ends the flight through MissileBlast. _destroyed blocks steering and
 * further contacts after the blast, while inFlight_ keeps a flight from being counted twice.
 */
#include "game/weapons/Nuke.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameController.h"
#include "game/weapons/ParticlePooler.h"

void Nuke::OnSpawn(const glm::vec3& pos, const glm::vec3& hitPoint, const wb::Template& explosionEffect,
                   float damageIntensity, float damageRange) {
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    transform().setPosition(pos);
    if (wb::TrailRenderer* trail = _trail.get()) trail->clear();
    // A relaunch while still in flight must not add to the count again, because the blast takes
    // away only one.
    if (!inFlight_) ++AliveMissiles;
    inFlight_ = true;
    _alive = kLifetime;
    _hitPoint = hitPoint;
    _impactEffect = explosionEffect;
    _damageIntensity = damageIntensity;
    _damageRange = damageRange;
    // A launch at the very centre would divide by zero; a tiny distance just turns it at once.
    _rotateSpeed = 80.0f / std::max(glm::length(pos), 1e-3f);
    _destroyed = false;
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setPosition(pos);
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
}

// Velocity follows the current heading, not the target, so the missile flies an arc. The turn
// limit was fixed at launch: 40 units from the centre gives 80 / 40 = 2 degrees per step.
void Nuke::fixedUpdate() {
    if (_destroyed) return;
    wb::Transform& t = transform();
    const glm::vec3 pos = t.position();
    const glm::vec3 toTarget = _hitPoint - pos;
    if (glm::dot(toTarget, toTarget) > 1e-12f)
        t.setRotation(wb::rotateTowards(t.rotation(), wb::lookRotation(toTarget), _rotateSpeed));
    if (wb::Rigidbody* rb = _rb.get()) rb->setVelocity(t.forward() * _moveSpeed);
    // Past its point it dives on to the planet centre, so a near miss still lands.
    if (glm::length(toTarget) < 1.0f) _hitPoint = glm::vec3(0.0f);
    _alive -= wb::Time::deltaTime();
    // A timeout has no struck object to supply a layer, so 1 is passed.
    if (_alive < 0.0f) ApplyDamage(1, true);
}

void Nuke::onCollisionEnter(const wb::Collision& c) {
    if (_destroyed) return;
    const int layer = c.gameObject ? c.gameObject->layer() : 0;
    if (layer == GameController::_shieldLayer) {
        MissileBlast(false);
        Unspawn();
        return;
    }
    ApplyDamage(layer, false);
}

// MissileBlast comes first because it sets _destroyed, so a contact reported from then on returns
// early. Unspawn comes last, once the position has been read.
void Nuke::ApplyDamage(std::int32_t layer, bool selfDestruct) {
    MissileBlast(selfDestruct);
    DamageArea(transform().position(), _damageIntensity * 0.5f, _damageRange * 3.0f, false, HitShield(layer),
               false);
    Unspawn();
}

void Nuke::MissileBlast(bool selfDestruct) {
    if (inFlight_) --AliveMissiles;
    inFlight_ = false;
    _destroyed = true;
    const glm::vec3 pos = transform().position();
    if (selfDestruct) {
        if (_selfDestruct) _selfDestruct.instantiate(gameObject().scene(), pos, transform().rotation());
    } else if (ParticlePooler* pooler = ParticlePooler::Control.get()) {
        pooler->SpawnParticles(pos, transform().rotation(), _damageIntensity);
    }
    PlaySound(_explosionSound);
}

void Nuke::onDestroy() {
    // Pooled copies waiting for a launch were never counted.
    if (!inFlight_) return;
    inFlight_ = false;
    --AliveMissiles;
}
