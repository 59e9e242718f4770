#include "game/voxel/DebrisPiece.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/voxel/DebrisBudget.h"
#include "game/voxel/DebrisLook.h"
#include "game/voxel/VoxelInterfaces.h"

// ---- Scale and temperature ----

void DebrisPiece::ChangeScale(float scale) {
    // Pieces from small clumps of rock arrive asking for 0; they still need a visible size.
    const float s = scale < 0.5f ? wb::Random::range(0.1f, 0.5f) : scale;
    transform().setLocalScale(glm::vec3(s));
}

void DebrisPiece::SetTemperature(float temp) {
    if (!_mat) return;
    // NaN would stick for good (it never compares above the cooling threshold), so it is refused.
    if (std::isnan(temp)) return;
    const float t = std::clamp(temp, kMinTemperature, kMaxTemperature);
    _mat->setFloat(kTemperature, t);
    if (DebrisLook* l = look()) l->Show(t);
}

float DebrisPiece::Temperature() const {
    return _mat ? _mat->getFloat(kTemperature, 0.0f) : 0.0f;
}

// ---- Weapons ----

void DebrisPiece::ApplyForce(const glm::vec3& forcePos, float intensity, float range, float amplitude) {
    const float dt = wb::Time::deltaTime();
    if (amplitude < 0.0f && !_star) {
        SetTemperature(Temperature() - 10.0f * dt);
        return;
    }
    if (_mat) {
        // Heat follows real time, so a beam heats as fast in slow motion; a paused game heats nothing
        // (dividing by a time scale of 0 would make the temperature NaN).
        const float scale = wb::Time::timeScale();
        if (scale > 0.0f) SetTemperature(Temperature() + 10.0f * dt / scale * amplitude);
    }
    wb::Rigidbody* rb = _rb.get();
    if (rb && !retiring_) rb->addExplosionForce(intensity * 500.0f, forcePos, range);
    // Full wear at the centre of the blast, none at its edge; a piece whose centre lies outside the
    // sphere (the query finds pieces that only touch it) or a sphere of no size wears nothing, instead
    // of healing the piece or turning its hit points into NaN.
    const float d = glm::distance(transform().position(), forcePos);
    const float falloff = range > 0.0f ? std::clamp(1.0f - d / range, 0.0f, 1.0f) : 0.0f;
    _hpDamage -= dt * 50.0f * falloff * intensity;
    if (_hpDamage <= 0.0f) DestroyObject();
}

void DebrisPiece::DestroyObject() {
    if (destroyed) return;
    destroyed = true;
    if (_impactEffect) scene().instantiate(_impactEffect, transform().position());
    PlaySound(_destroySound);
    RemoveObject();
    if (_star) wb::Shader::setGlobalFloat("_AtmosphereDamage", 1.0f);
}

void DebrisPiece::RemoveOnReset() {
    RemoveObject();
}

void DebrisPiece::onCollisionEnter(const wb::Collision& collision) {
    // A broken piece may still be touching things in the step it broke; it must not carve twice (a piece
    // landing on the seam of two chunks touches both in one step).
    if (destroyed || retiring_ || !collision.gameObject) return;
    if (collision.gameObject->layer() == _bodyLayer) {
        DamageArea(transform().position(), _damageIntensity, _damageRange, false, false,
                   HitShield(collision.gameObject->layer()));
        DestroyObject();
        return;
    }
    if (glm::length(collision.relativeVelocity) > 10.0f) _hpDamage -= 1.0f;
    if (_mat) SetTemperature(Temperature() + 10.0f * wb::Time::deltaTime());
    if (_hpDamage <= 0.0f) DestroyObject();
}

// ---- Creators ----

void DebrisPiece::SetUp(wb::GameObject& object, const DebrisSetup& setup) {
    DebrisPiece* piece = object.getComponent<DebrisPiece>();
    if (!piece) return;
    // Scale first: the explosion measures its distance to the piece's collider.
    if (setup.scale >= 0) piece->ChangeScale(static_cast<float>(setup.scale));
    piece->SetTemperature(setup.temperature);
    if (wb::Rigidbody* rb = piece->_rb.get())
        rb->addExplosionForce(setup.explosionForce, setup.explosionPosition, setup.explosionRadius);
}

void DebrisPiece::InstallLinks() {
    if (!VoxelLink::setUpDebris) VoxelLink::setUpDebris = &DebrisPiece::SetUp;
}

int DebrisPiece::Alive() {
    return DebrisBudget::Alive();
}

int DebrisPiece::InFlight() {
    return DebrisBudget::InFlight();
}

// ---- Budget and visibility ----

bool DebrisPiece::inFlight() const {
    if (retiring_) return false;
    const wb::Rigidbody* rb = _rb.get();
    return rb && rb->isActiveAndEnabled() && !rb->isKinematic() && !rb->isSleeping();
}

void DebrisPiece::Retire() {
    if (retiring_ || destroyed) return;
    retiring_ = true;
    retireLeft_ = DebrisBudget::kRetireSeconds;
    retireScale_ = transform().localScale();
    if (wb::Rigidbody* rb = _rb.get()) rb->setEnabled(false);
    for (wb::Collider* c : gameObject().getComponentsInChildren<wb::Collider>(true))
        c->setEnabled(false);
}

bool DebrisPiece::worldBounds(glm::vec3& lo, glm::vec3& hi) const {
    if (const wb::MeshRenderer* r = _rend.get(); r && r->mesh()) {
        const wb::Bounds b = r->worldBounds();
        lo = b.min();
        hi = b.max();
        return true;
    }
    lo = hi = transform().position();
    return false;
}

void DebrisPiece::CheckSeen(bool seenNow) {
    if (!_clearPiece || destroyed) return;
    if (seenNow) {
        seen_ = true;
    } else if (seen_) {
        gameObject().destroy();
    }
}

DebrisLook* DebrisPiece::look() const {
    return look_.get();
}

// ---- Lifecycle ----

void DebrisPiece::awake() {
    WeaponBase::awake();
    InstallLinks();
    look_ = gameObject().getComponentInChildren<DebrisLook>(true);
    if (wb::MeshRenderer* r = _rend.get()) _mat = r->material();
    if (_scale.x != 1.0f && _scale.y != 1.0f)
        transform().setLocalScale(glm::vec3(wb::Random::range(_scale.x, _scale.y)));
    transform().setRotation(wb::Random::rotation());
    transform().setPosition(transform().position() + wb::Random::insideUnitSphere());
    if (_velocity > 0.0f) {
        if (wb::Rigidbody* rb = _rb.get())
            rb->setAngularVelocity(glm::vec3(wb::Random::range(-_velocity, _velocity),
                                             wb::Random::range(-_velocity, _velocity),
                                             wb::Random::range(-_velocity, _velocity)));
    }
    _random = static_cast<float>(wb::Random::range(6, 12));
    if (DebrisLook* l = look()) l->Show(Temperature());
}

void DebrisPiece::onEnable() {
    WeaponBase::onEnable();
    if (!registered_) {
        registered_ = true;
        DebrisBudget::Register(*this);
    }
}

void DebrisPiece::onDisable() {
    WeaponBase::onDisable();
    if (registered_) {
        registered_ = false;
        DebrisBudget::Unregister(*this);
    }
}

void DebrisPiece::onDestroy() {
    if (registered_) {
        registered_ = false;
        DebrisBudget::Unregister(*this);
    }
}

void DebrisPiece::update() {
    DebrisBudget::FrameCheck();
    const float dt = wb::Time::deltaTime();
    if (_mat) {
        // A piece above 0.1 starts cooling and, once cooling, carries on to 0: stopping the moment it
        // passes 0.1 would leave it faintly aglow for good. Pieces that never were that hot (frozen ones,
        // lukewarm ones) keep their temperature.
        const float t = Temperature();
        if (t > 0.1f) cooling_ = true;
        if (cooling_ && t > 0.0f && _random > 0.0f) {
            const float cooled = std::clamp(t - dt / _random, 0.0f, kMaxTemperature);
            SetTemperature(cooled);
            if (cooled <= 0.0f) cooling_ = false;
        } else {
            cooling_ = false;
        }
    }
    if (retiring_) {
        retireLeft_ -= dt;
        const float f = std::max(retireLeft_, 0.0f) / DebrisBudget::kRetireSeconds;
        transform().setLocalScale(retireScale_ * f);
        if (retireLeft_ <= 0.0f && !gameObject().destroyPending()) RemoveObject();
    }
}
