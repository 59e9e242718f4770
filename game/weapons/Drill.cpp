// Sections: the registry; creation and spawn; each frame; contacts.
#include "game/weapons/Drill.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/WeaponHelpers.h"
#include "game/weapons/WeaponInterfaces.h"

namespace {

// Flies a drill forward, bites at what it strikes and keeps count of the live drills. Each frame
// update() runs DrillControl() for spin, sound and glow, then rewrites the body's velocity and
// measures depth. The contact handlers feed the next frames: they cut the forward speed, add heat
// and mark the first touch from which depth counts. The registry holds raw pointers, added in
// onEnable() and removed in onDisable(), and serves Alive() and Latest().
std::vector<Drill*>& registry() {
    static std::vector<Drill*> live;
    return live;
}

}  // namespace

// ---- The registry ----

int Drill::Alive() {
    int n = 0;
    for (Drill* d : registry())
        if (!d->gameObject().destroyPending()) ++n;
    return n;
}

// Newest means last enabled: a drill that is disabled and enabled again moves to the end of the
// registry. Drills already marked for destruction are passed over.
Drill* Drill::Latest() {
    auto& r = registry();
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if (!(*it)->gameObject().destroyPending()) return *it;
    return nullptr;
}

void Drill::onEnable() {
    // The empty check keeps a second enable from listing the source twice.
    if (_audioSource && _loopingSources.empty()) _loopingSources.push_back(_audioSource);
    WeaponBase::onEnable();
    registry().push_back(this);
}

void Drill::onDisable() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    WeaponBase::onDisable();
}

// ---- Creation and spawn ----

void Drill::awake() {
    WeaponBase::awake();
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    if (!_audioSource) _audioSource = gameObject().getComponent<wb::AudioSource>();
    wb::Transform& spinning = _rotateDrill ? *_rotateDrill.get() : transform();
    if (!_material)
        if (auto* renderer = spinning.gameObject().getComponent<wb::MeshRenderer>()) {
            renderer->material();  // its own copy, so one drill's glow is not every drill's
            _material = renderer->sharedMaterial();
        }
    // Saved because each bite overwrites _damageRange.
    _origDamageRange = _damageRange;
    if (!_impact && _impactEffect)
        if (wb::GameObject* effect = _impactEffect.instantiateUnder(transform()))
            _impact = effect->getComponent<wb::ParticleSystem>();
}

void Drill::OnSpawn(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    _hitPos = hitPos;
    transform().lookAt(hitPos);
    if (wb::Rigidbody* rb = _rb.get()) {
        // The body takes the rotation lookAt() has just set, so both face hitPos before forward()
        // gives the velocity.
        rb->setRotation(transform().rotation());
        rb->setVelocity(transform().forward() * _velocityMultiplier);
    }
}

// ---- Each frame ----

void Drill::DrillControl() {
    const float dt = wb::Time::deltaTime();
    const wb::Transform& from = _rayPoint ? *_rayPoint.get() : transform();
    wb::RaycastHit hit;
    const bool ahead = gameObject().scene().system<wb::PhysicsWorld>().raycast(
        from.position(), transform().forward(), hit, kRayLength, weapons::bodyMask(),
        wb::QueryTriggerInteraction::Ignore);
    wb::AudioSource* sound = _audioSource.get();
    if (ahead) {
        if (sound && !sound->isPlaying()) sound->play();
        _drillFactor = wb::clamp01(_drillFactor + dt);
    } else {
        // A drill stuck in its hole keeps its spin; one flying free winds down slowly.
        const wb::Rigidbody* rb = _rb.get();
        // This reads the speed physics left, since update() writes the new velocity only after
        // DrillControl(). Spin-up from rest takes one second, winding down from full ten.
        if (rb && glm::length(rb->velocity()) > 1.0f) _drillFactor = wb::clamp01(_drillFactor - dt / 10.0f);
    }
    if (sound) {
        // Tested after the spin-up above, so a loop started this frame at zero spin is not stopped
        // at once, provided time has advanced.
        if (_drillFactor <= 0.0f && sound->isPlaying()) sound->stop();
        sound->setVolume(_drillFactor);
        sound->setPitch(_drillFactor);
    }
    if (wb::Material* m = _material.get()) m->setFloat("_DrillGlow", wb::clamp01(_drillCooldown));
    _drillCooldown = std::max(0.0f, _drillCooldown - dt / 10.0f);
    wb::Transform& spinning = _rotateDrill ? *_rotateDrill.get() : transform();
    spinning.rotate(glm::vec3(0.0f, 0.0f, 1.0f), dt * _drillSpeed * _drillFactor);
}

void Drill::update() {
    const float dt = wb::Time::deltaTime();
    DrillControl();
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setVelocity(transform().forward() * _velocityMultiplier);
        // Tumbling fades by a fraction dt a frame: at dt 0.02 it loses 2 percent.
        rb->setAngularVelocity(glm::mix(rb->angularVelocity(), glm::vec3(0.0f), wb::clamp01(dt)));
    }
    // A bite drops the speed to 1, so regaining 3 takes about two seconds.
    if (_velocityMultiplier < 3.0f) _velocityMultiplier += dt;
    const float distance = glm::length(transform().position());
    if (touched_) {
        // Depth compares the drill's own position with the radius of the first contact point:
        // first contact at 10 and the drill now at 8.5 gives 1.5. The max keeps the deepest value
        // once it moves outwards again.
        depth_ = std::max(depth_, firstContactRadius_ - distance);
        Deepest = std::max(Deepest, depth_);
    }
    if (distance > kLeaveDistance) RemoveObject();
}

// ---- Contacts ----

void Drill::onCollisionEnter(const wb::Collision& c) {
    if (!c.gameObject || c.contacts.empty()) return;
    const int layer = c.gameObject->layer();
    const glm::vec3 point = c.contacts.front().point;
    if (layer == _powerSource) {
        if (auto* source = weapons::findInParent<PowerSourceTarget>(c.gameObject)) source->Damage(100.0f);
    } else {
        weapons::replayAt(_impact.get(), point);
        PlaySound(_impactSound);
        _velocityMultiplier = 1.0f;
        // Varied from the saved range, not the last one, so the changes never add up: a saved 2
        // gives 1.5 to 2.5.
        _damageRange = _origDamageRange + wb::Random::range(-0.5f, 0.5f);
        WeaponBase::DamageArea(point, _damageIntensity * 0.5f, _damageRange, false, HitShield(layer), false);
        if (!touched_) {
            touched_ = true;
            firstContactRadius_ = glm::length(point);
        }
        ++bites_;
        ++TotalBites;
    }
    // Power source hits heat the bit too, though they neither slow it nor count as bites. At dt
    // 0.02 this adds 0.2, which DrillControl() fades in two seconds.
    _drillCooldown = wb::clamp01(_drillCooldown + 10.0f * wb::Time::deltaTime());
}

void Drill::onCollisionStay(const wb::Collision& c) {
    if (!c.gameObject) return;
    if (c.gameObject->layer() == _shieldLayer) {
        // The delay runs down only during shield contact, so it pauses when the drill comes off.
        if (_damageDelay > 0.0f) {
            _damageDelay -= wb::Time::deltaTime();
        } else {
            _damageDelay = 0.1f;
            const glm::vec3 point = c.contacts.empty() ? transform().position() : c.contacts.front().point;
            if (auto* shield = weapons::findInParent<ShieldTarget>(c.gameObject))
                shield->ShieldImpact(point, 0.5f);
        }
    }
    _drillCooldown = wb::clamp01(_drillCooldown + 5.0f * wb::Time::deltaTime());
}
