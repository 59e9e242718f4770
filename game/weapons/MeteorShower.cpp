/*
 * Carries a pooled meteor through launch, fall, strike and return. OnSpawn must reset what the
 * last flight left, since the same object is launched again; fixedUpdate pulls it to the centre,
 * and a collision deals the damage once, guarded by _destroyed. With a tail fade, the strike hides
 * the rock and update finishes the return when fadeLeft_ runs out; without one it returns at once.
 */
#include "game/weapons/MeteorShower.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/WeaponHelpers.h"

using weapons::replayAt;

void MeteorShower::awake() {
    WeaponBase::awake();
    // OnSpawn makes the same capture, so the designer's speed is kept whichever runs first; it
    // must happen before _speed is overwritten.
    if (!speedKnown_) {
        baseSpeed_ = _speed;
        speedKnown_ = true;
    }
}

void MeteorShower::OnSpawn(const glm::vec3& hitPos, float intensity, wb::ParticleSystem* particles) {
    _particles = particles;
    _destroyed = false;
    Restore();
    if (!speedKnown_) {
        baseSpeed_ = _speed;
        speedKnown_ = true;
    }
    // Drawn around the designer's speed: drawing around the last draw would drift towards zero over a
    // pooled meteor's many launches.
    _speed = wb::Random::range(baseSpeed_ - baseSpeed_ / 1.5f, baseSpeed_ + baseSpeed_ / 1.5f);
    transform().setLocalScale(glm::vec3(wb::Random::range(0.1f, 0.3f) * intensity));
    _damageIntensity = intensity;
    _damageRange = intensity;
    for (wb::TrailRenderer* trail : gameObject().getComponentsInChildren<wb::TrailRenderer>())
        trail->clear();
    // The velocity is taken while the forward axis still points at the target; the random rotation
    // after it only sets the tumble's starting pose.
    transform().lookAt(hitPos);
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    const glm::vec3 velocity = transform().forward() * _speed;
    transform().setRotation(wb::Random::rotation());
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setPosition(transform().position());
        rb->setRotation(transform().rotation());
        rb->setAngularVelocity(glm::vec3(0.0f));
        rb->setVelocity(velocity);
        rb->addTorque(glm::vec3(0.01f, 0.0f, 0.01f));
    }
}

void MeteorShower::fixedUpdate() {
    const glm::vec3 pos = transform().position();
    const float distance = glm::length(pos);
    if (distance > kLeaveDistance) {
        // Keeps later collisions from counting until the next launch clears the flag.
        _destroyed = true;
        Unspawn();
        return;
    }
    // At the centre itself there is no direction, and the division below would be by zero.
    if (_destroyed || distance < 1e-6f) return;
    // The pull has the same strength at any distance: a planet mass of 10000 gives a force of 1.
    if (wb::Rigidbody* rb = _rb.get())
        rb->addForce(-pos / distance * (PlanetController::_planetMass / 200.0f / 50.0f));
}

void MeteorShower::onCollisionEnter(const wb::Collision& c) {
    if (_destroyed) return;
    const int layer = c.gameObject ? c.gameObject->layer() : 0;
    // Intensity 4 deals strength 2 over a range of 12.
    DamageArea(transform().position(), _damageIntensity * 0.5f, _damageRange * 3.0f, false, HitShield(layer),
               false);
    _destroyed = true;
    replayAt(_particles.get(), c.contactCount() > 0 ? c.getContact(0).point : transform().position());
    PlaySound(_explosionSound);
    if (_tailFade > 0.0f) {
        BeginFade();
        return;
    }
    Unspawn();
}

void MeteorShower::update() {
    // Negative means no fade is running, which is why the timer is set back to -1 before the
    // return.
    if (fadeLeft_ < 0.0f) return;
    fadeLeft_ -= wb::Time::deltaTime();
    if (fadeLeft_ > 0.0f) return;
    fadeLeft_ = -1.0f;
    Unspawn();  // shown again at its next launch
}

void MeteorShower::BeginFade() {
    fadeLeft_ = _tailFade;
    for (wb::MeshRenderer* r : gameObject().getComponentsInChildren<wb::MeshRenderer>())
        r->setEnabled(false);
    for (wb::Collider* collider : gameObject().getComponentsInChildren<wb::Collider>())
        collider->setEnabled(false);
    for (wb::ParticleSystem* ps : gameObject().getComponentsInChildren<wb::ParticleSystem>())
        ps->stop(true, wb::ParticleStopBehavior::StopEmitting);
    for (wb::TrailRenderer* trail : gameObject().getComponentsInChildren<wb::TrailRenderer>())
        trail->emitting = false;
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
}

void MeteorShower::Restore() {
    fadeLeft_ = -1.0f;
    for (wb::MeshRenderer* r : gameObject().getComponentsInChildren<wb::MeshRenderer>(true))
        r->setEnabled(true);
    for (wb::Collider* collider : gameObject().getComponentsInChildren<wb::Collider>(true))
        collider->setEnabled(true);
    for (wb::TrailRenderer* trail : gameObject().getComponentsInChildren<wb::TrailRenderer>(true))
        trail->emitting = true;
    // Runs at every launch, faded or not, so systems still playing are left alone rather than
    // started again.
    for (wb::ParticleSystem* ps : gameObject().getComponentsInChildren<wb::ParticleSystem>(true))
        if (!ps->isPlaying()) ps->play();
}
