/*
 * Flies a bolt from launch to one burst. Both spawn routes tint it, set its damage and push it
 * along its forward axis; update then pins its speed each frame, and a collision or a stall leads
 * to ApplyDamage. The _destroyed flag is shared by the burst and the distance check, so the bolt
 * is removed once.
 */
#include "game/weapons/LaserBlast.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

wb::Rigidbody* LaserBlast::body() {
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    return _rb.get();
}

void LaserBlast::tint(wb::Color colour) {
    for (auto& ref : _particles)
        if (wb::ParticleSystem* ps = ref.get()) ps->main.startColor = wb::MinMax<wb::Color>(colour);
}

void LaserBlast::launch() {
    if (wb::Rigidbody* rb = body()) {
        rb->setRotation(transform().rotation());
        rb->addForce(transform().forward() * kLaunchForce);
    }
}

void LaserBlast::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    _hitPos = hitPos;
    tint(weaponSettings.WeaponColour);
    _damageIntensity = weaponSettings.WeaponIntensity + 2.0f;
    _damageRange = weaponSettings.WeaponIntensity + 1.0f;
    transform().lookAt(hitPos);
    launch();
    PlaySound(_fireSound);
}

void LaserBlast::FighterSpawn(const glm::vec3& /*direction*/, wb::Color blastColor) {
    tint(blastColor);
    transform().setLocalScale(glm::vec3(0.5f));
    _damageIntensity = 1.0f;
    _damageRange = 1.0f;
    // Scales the value already held, so a second call on the same bolt would divide it again.
    _hpDamage = _hpDamage / 10.0f;
    launch();
    PlaySound(_fighterSound);
}

void LaserBlast::update() {
    wb::Rigidbody* rb = body();
    if (!rb) return;
    // Must read the speed before the cruise velocity is written below, or a stopped bolt would not
    // show as stalled.
    if (glm::length(rb->velocity()) < kStallSpeed && !_firstSpawn) ApplyDamage(gameObject());
    rb->setVelocity(transform().forward() * kCruiseSpeed);
    rb->setAngularVelocity(glm::vec3(0.0f));
    _firstSpawn = false;
    // A bolt that missed everything would otherwise fly on for ever.
    if (!_destroyed && glm::length(transform().position()) > kLeaveDistance) {
        _destroyed = true;
        RemoveObject();
    }
}

void LaserBlast::onCollisionEnter(const wb::Collision& c) {
    if (c.gameObject) ApplyDamage(*c.gameObject);
}

void LaserBlast::ApplyDamage(wb::GameObject& obj) {
    // A shield contact leaves the bolt flying and _destroyed unset.
    if (_destroyed || obj.layer() == _shieldLayer) return;
    _destroyed = true;
    const glm::vec3 pos = transform().position();
    if (&obj != &gameObject())
        DamageArea(pos, _damageIntensity * 0.5f, _damageRange, true, HitShield(obj.layer()), false);
    if (_impactEffect) {
        // Turned towards the planet centre at the origin; a player's bolt of intensity 3 has
        // damage 5 and an effect scale of 2, a fighter's 0.4.
        wb::GameObject* effect = _impactEffect.instantiate(gameObject().scene(), pos, wb::lookRotation(-pos));
        if (effect) effect->transform().setLocalScale(glm::vec3(_damageIntensity / 2.5f));
    }
    PlaySound(_explosionSound);
    RemoveObject();
}
