#include "game/weapons/Antimatter.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/weapons/WeaponInterfaces.h"

void Antimatter::OnSpawn(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    if (wb::TrailRenderer* trail = _trail.get()) trail->clear();
    _hitPos = hitPos;
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    transform().setRotation(wb::Random::rotation());
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        rb->setRotation(transform().rotation());
    }
}

void Antimatter::fixedUpdate() {
    wb::Transform& t = transform();
    if (!_destroyed) {
        // Near its point the point runs on ahead, so the torpedo keeps going until it strikes.
        if (glm::length(t.position() - _hitPos) < 2.0f) _hitPos += t.forward();
        const glm::vec3 toAim = _hitPos - t.position();
        if (glm::dot(toAim, toAim) > 1e-12f)
            t.setRotation(wb::rotateTowards(t.rotation(), wb::lookRotation(toAim), _rotateSpeed));
        if (wb::Rigidbody* rb = _rb.get()) rb->setVelocity(t.forward() * _moveSpeed);
        return;
    }
    // Several fixed steps can fall in one frame, and removal waits for the frame's end.
    if (blown_) return;
    _waitToBlow -= wb::Time::fixedDeltaTime();
    if (_waitToBlow > 0.0f) return;
    blown_ = true;
    const glm::vec3 pos = t.position();
    if (_impactEffect) _impactEffect.instantiate(gameObject().scene(), pos, t.rotation());
    PlaySound(_explosionSound2);
    DamageArea(pos, kBlastIntensity, kBlastRange, true, false, true);
    // The ring of the blast's shockwave, drawn across the shell and the rock by their shaders: its
    // centre and the game time it set off (never 0, which means no ring). A shield takes the blast, so
    // nothing runs across the planet under it.
    if (!_shield)
        wb::Shader::setGlobalVector("_ShockRing",
                                    glm::vec4(pos, std::max(static_cast<float>(wb::Time::time()), 1e-3f)));
    if (auto* shield = dynamic_cast<ShieldTarget*>(_shield.get()))
        shield->ShieldImpact(pos, kShieldBlastSize);
    RemoveObject();
}

void Antimatter::onCollisionEnter(const wb::Collision& c) {
    if (_destroyed) return;
    const int layer = c.gameObject ? c.gameObject->layer() : 0;
    if (layer == _shieldLayer && c.gameObject)
        if (auto* shield = c.gameObject->getComponent<ShieldTarget>())
            _shield = dynamic_cast<wb::Component*>(shield);
    const glm::vec3 pos = transform().position();
    DamageArea(pos, _damageIntensity, _damageRange / 3.0f, true, HitShield(layer), false);
    for (wb::Collider* collider : gameObject().getComponentsInChildren<wb::Collider>())
        collider->setEnabled(false);
    for (wb::MeshRenderer* mesh : gameObject().getComponentsInChildren<wb::MeshRenderer>())
        mesh->setEnabled(false);
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        rb->setIsKinematic(true);
    }
    _destroyed = true;
    if (wb::ParticleSystem* glow = _antimatterParticles.get()) glow->play();
    PlaySound(_explosionSound);
}
