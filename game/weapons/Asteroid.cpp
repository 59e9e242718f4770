/*
 * Sends a rock in a straight line at a chosen point and turns its first contact into one area hit.
 * OnSpawn must run first, because it sets the scale, speed and damage values that the later
 * callbacks read. Each fixed step then measures the distance to the world origin, which starts the
 * trail or drops a rock that has gone too far. The contact handler frees the trail before the rock
 * is removed, so the particles can outlive it.
 */
#include "game/weapons/Asteroid.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

void Asteroid::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    const float intensity = weaponSettings.WeaponIntensity;
    const float speed = weaponSettings.WeaponSpeed;
    _hitPos = hitPos;
    _speed = speed * 10.0f;
    transform().setLocalScale(transform().localScale() * intensity);
    // With intensity 1 and speed 3 the rock flies at 30 units/s with damage 0.6 and range 1.6; the
    // contact later passes on 0.06 and 2.6.
    _damageIntensity = intensity * speed / 5.0f;
    _damageRange = intensity + speed / 5.0f;
    transform().lookAt(hitPos);
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setRotation(transform().rotation());
        rb->setVelocity(transform().forward() * _speed);
        // Customisation keeps intensity at 0.5 or more; a zero from elsewhere gives no spin, not infinity.
        const float spin = intensity > 0.0f ? 0.01f / intensity : 0.0f;
        rb->addTorque(glm::vec3(spin, 0.0f, spin));
    }
}

void Asteroid::fixedUpdate() {
    const float distance = glm::length(transform().position());
    if (distance > kLeaveDistance) {
        Destroy();
        return;
    }
    wb::ParticleSystem* trail = _particles.get();
    if (trail && !trail->isPlaying() && distance < kTrailDistance) trail->play();
}

void Asteroid::onCollisionEnter(const wb::Collision& c) {
    const glm::vec3 scale = transform().localScale();
    if (wb::ParticleSystem* trail = _particles.get()) {
        // The trail stays behind to fade out on its own; its stop action removes it once empty.
        const bool played = trail->isPlaying() || trail->particleCount() > 0;
        trail->stop(true, wb::ParticleStopBehavior::StopEmitting);
        trail->transform().setParent(nullptr, true);
        trail->transform().setLocalScale(glm::vec3(1.0f) / scale);
        // One that never played has nothing to fade and its stop action would never come.
        if (!played) trail->gameObject().destroy();
        _particles.reset();
    }
    // Further contacts can arrive before the removal takes effect, so the flag is set ahead of the
    // damage and lets only one through.
    if (_destroyed) return;
    _destroyed = true;
    const int layer = c.gameObject ? c.gameObject->layer() : 0;
    const glm::vec3 pos = transform().position();
    DamageArea(pos, _damageIntensity / 10.0f, _damageRange + 1.0f, true, HitShield(layer), false);
    if (_impactEffect) {
        wb::GameObject* effect = _impactEffect.instantiate(gameObject().scene(), pos, wb::lookRotation(-pos));
        if (effect) effect->transform().setLocalScale(scale);
    }
    PlaySound(_explosionSound);
    RemoveObject();
}
