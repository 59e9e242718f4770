/*
 * Runs a single rock: spawning gives it a random size, rotation and drift, each frame adds gravity
 * to its velocity, and a contact can end it through Burst, which hands it to the pool. A count
 * shared by all rocks follows enabling and disabling.
 */
#include "game/solar/AsteroidBelt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/solar/Body.h"
#include "game/solar/GravityController.h"
#include "game/solar/OrbitalGameController.h"

namespace {
int gAlive = 0;
}

int AsteroidBelt::Alive() {
    return gAlive;
}

// alive_ makes each rock count once, however often enable or disable repeats.
void AsteroidBelt::onEnable() {
    if (!alive_) ++gAlive;
    alive_ = true;
}

void AsteroidBelt::onDisable() {
    if (alive_) --gAlive;
    alive_ = false;
}

void AsteroidBelt::OnSpawn() {
    _rb = gameObject().getComponent<wb::Rigidbody>();
    transform().setLocalScale(glm::vec3(wb::Random::range(0.3f, 0.6f)));
    transform().setRotation(wb::Random::rotation());
    _velocity = wb::Random::insideUnitSphere() * 2.0f;
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setPosition(transform().position());
        rb->setVelocity(_velocity);
    }
}

void AsteroidBelt::update() {
    // Once a frame, with the gravity step's 0.01 s: rocks are light and many, so they get a cheap
    // integration. The sum skips a body the rock sits exactly on.
    const glm::vec3 pos = _rb ? _rb->position() : transform().position();
    // _velocity is the rock's own running value and overwrites the rigidbody's each frame.
    _velocity += GravityController::CalculateAcceleration(pos, nullptr) * GravityController::_physicsTimeStep;
    if (wb::Rigidbody* rb = _rb.get()) rb->setVelocity(_velocity);
}

void AsteroidBelt::Burst(bool withSound) {
    // One rock can report several contacts; after it is disabled or marked for destruction,
    // further ones have no effect.
    if (!alive_ || gameObject().destroyPending()) return;
    const glm::vec3 at = _rb ? _rb->position() : transform().position();
    if (_explosionEffect) scene().instantiate(_explosionEffect, at);
    if (withSound) OrbitalGameController::PlaySound(_explosionSound, false);
    TryPool(gameObject());
}

void AsteroidBelt::onCollisionEnter(const wb::Collision& /*collision*/) {
    Burst(false);
}

void AsteroidBelt::onTriggerEnter(wb::Collider& other) {
    Body* b = other.gameObject().getComponentInParent<Body>();
    // The collider may sit on a child, hence the search upwards. Black holes do not burst rocks
    // here.
    if (b && b->_bodyType != Body::BodyType::Blackhole) Burst(true);
}
