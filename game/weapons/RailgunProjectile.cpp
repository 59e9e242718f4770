/*
 * Flies a pooled shell from launch to its return. OnSpawn wipes what the last flight left and
 * pushes the shell towards its target; then either a collision or the distance check in
 * fixedUpdate ends the flight. _destroyed is shared by both endings, so the shell is handed back
 * once per launch.
 */
#include "game/weapons/RailgunProjectile.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/WeaponHelpers.h"

using weapons::replayAt;

void RailgunProjectile::OnSpawn(const glm::vec3& hitPos, float /*intensity*/, wb::ParticleSystem* particles) {
    _particles = particles;
    _destroyed = false;
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    // The trail of a reused shell would otherwise streak from its last impact to the muzzle.
    for (wb::TrailRenderer* trail : gameObject().getComponentsInChildren<wb::TrailRenderer>())
        trail->clear();
    transform().lookAt(hitPos);
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setPosition(transform().position());
        rb->setRotation(transform().rotation());
        // A reused body may still be moving, so it is stopped first and the push starts from rest.
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        rb->addForce(transform().forward() * kLaunchForce);
    }
}

void RailgunProjectile::fixedUpdate() {
    if (!_destroyed && glm::length(transform().position()) > kLeaveDistance) {
        _destroyed = true;
        Unspawn();
    }
}

void RailgunProjectile::onCollisionEnter(const wb::Collision& c) {
    if (_destroyed) return;
    const int layer = c.gameObject ? c.gameObject->layer() : 0;
    const glm::vec3 point = c.contactCount() > 0 ? c.getContact(0).point : transform().position();
    // Half the intensity over one and a half times the range: 4 and 2 become 2 and 3.
    DamageArea(point, _damageIntensity * 0.5f, _damageRange * 1.5f, false, HitShield(layer), false);
    _destroyed = true;
    replayAt(_particles.get(), point);
    PlaySound(_explosionSound);
    Unspawn();
}
