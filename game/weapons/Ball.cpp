// Sections: launch and each step; contacts; wear and damage; the explosion and its neighbours.
#include "game/weapons/Ball.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetController.h"

namespace {

// Takes a pointer to member so one helper can read any of the controller's layer masks; without a
// controller the mask is 0, with no layer set.
std::uint32_t mask(std::uint32_t GameController::*field) {
    GameController* game = GameController::Control.get();
    return game ? game->*field : 0u;
}

// Non-owning pointers to the enabled balls: onEnable adds and onDisable takes out, so no entry may
// outlive its ball. Being a function-local static, the list exists from its first use.
std::vector<Ball*>& registry() {
    static std::vector<Ball*> balls;
    return balls;
}

// An effect made at the ball, turned to face the planet centre; null when the template is empty.
wb::GameObject* effectAt(const wb::Template& effect, wb::GameObject& ball, float scale) {
    if (!effect) return nullptr;
    const glm::vec3 pos = ball.transform().position();
    wb::GameObject* obj = effect.instantiate(ball.scene(), pos, wb::lookRotation(-pos));
    if (obj) obj->transform().setLocalScale(glm::vec3(scale));
    return obj;
}

}  // namespace

int Ball::Alive() {
    int n = 0;
    for (Ball* b : registry())
        if (!b->exploded_ && !b->removed_ && !b->gameObject().destroyPending()) ++n;
    return n;
}

void Ball::awake() {
    WeaponBase::awake();
    spawnRange_ = _damageRange;
}

void Ball::onEnable() {
    WeaponBase::onEnable();
    registry().push_back(this);
    // A reset removes the ball (the base's subscription); a present opens on the way out.
    resetToken_ = PlanetController::onPlanetReset.add([this] { Removed(); }, this);
}

void Ball::onDisable() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    if (resetToken_) PlanetController::onPlanetReset.remove(resetToken_);
    resetToken_ = 0;
    WeaponBase::onDisable();
}

void Ball::Removed() {
    // Reset, explosion, swallowing and Destroy all come through here, and a ball may meet more
    // than one of them. Setting the flag before the call keeps OnRemoved to a single run even if
    // it leads back here.
    if (removed_) return;
    removed_ = true;
    OnRemoved();
}

// ---- Launch and each step ----

void Ball::OnSpawn(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    _hitPos = hitPos;
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    transform().lookAt(hitPos);
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setRotation(transform().rotation());
        if (!egg) rb->addForce(transform().forward() * 5000.0f);
    }
    PlaySound(_fireSound);
    if (auto* renderer = gameObject().getComponent<wb::MeshRenderer>()) {
        if (wb::Material* m = renderer->material()) {
            m->setFloat("_offset", wb::Random::range(0.0f, 2.0f));
            _mat = renderer->sharedMaterial();
        }
    }
}

// Pulls toward the world origin with a force that does not weaken with distance. For a planet mass
// of 1000 it is 5 on rock and 0.5 once a gas giant is known; the weaker pull stays after leaving
// the cloud, because the object is kept. The density is tested only while the ball is inside the
// trigger.
void Ball::Pull() {
    wb::Rigidbody* rb = _rb.get();
    if (!rb) return;
    const glm::vec3 pos = transform().position();
    const float d = glm::length(pos);
    if (d < 1e-5f) return;  // at the very centre the pull has no direction
    const glm::vec3 n = pos / d;
    const float m = PlanetController::_planetMass;
    if (_gasGiantObject) {
        if (inGas_ && gasDensityAt) {
            if (wb::GameObject* gas = _gasGiantObject.get()) _repel = gasDensityAt(*gas, pos) < 0.5f;
        }
        rb->addForce((_repel ? n : -n) * m / 2000.0f);
    } else {
        rb->addForce(-n * m / 200.0f);
    }
}

void Ball::fixedUpdate() {
    // Being marked destroyed only lights the fuse: the pull stops and _wait runs down before
    // DestroyObject, so a chain of balls goes off in waves instead of within one call.
    if (_destroyed) {
        _wait -= wb::Time::fixedDeltaTime();
        if (_wait <= 0.0f) DestroyObject();
    } else {
        Pull();
    }
    if (egg && !exploded_) {
        // An egg that starts at scale 1 passes 2 after about 10 s, from where it leaves its
        // eggSpawn, and is set off past 2.5 after about 15 s.
        const float grow = 0.1f * wb::Time::fixedDeltaTime();
        transform().setLocalScale(transform().localScale() + glm::vec3(grow));
        if (transform().localScale().x > 2.5f) _destroyed = true;
    }
}

// ---- Contacts ----

void Ball::onCollisionEnter(const wb::Collision& c) {
    if (_destroyed || !c.gameObject) return;
    const int layer = c.gameObject->layer();
    // Noted before Damage, because DamageArea reads the flag and skips carving while a shield is
    // touched.
    if (layer == _shieldLayer) _touchingShield = true;
    const float speed = glm::length(c.relativeVelocity);
    // The rebound comes before the wear: Damage halves the velocity on the body layer, and a later
    // Bounce would overwrite that with the full rebound.
    Bounce(c);
    if (speed > (layer == _gasGiant ? kHardContactGas : kHardContact)) Damage(*c.gameObject, kContactWear);
}

void Ball::Bounce(const wb::Collision& c) {
    // Rubber on rock: the solver only stops the ball, so the rebound along the contact normal is given
    // back here, off anything that does not move itself.
    wb::Rigidbody* rb = _rb.get();
    // Gas swallows the rebound: a ball sinks into a gas giant's clouds instead of springing off them.
    if (!rb || c.rigidbody || c.contacts.empty() || _bounce <= 0.0f || !c.gameObject ||
        c.gameObject->layer() == _gasGiant)
        return;
    const glm::vec3 n = c.contacts.front().normal;
    const float into = glm::dot(-c.relativeVelocity, n);
    if (into >= 0.0f) return;
    glm::vec3 v = rb->velocity();
    const float now = glm::dot(v, n);
    // Replaces only the part along the normal and keeps the sliding part. Hitting at 10 units/s
    // with _bounce 0.85 aims for 8.5 outwards; if the solver already left 2, just 6.5 is added.
    v += n * (-into * _bounce - now);
    rb->setVelocity(v);
}

void Ball::onCollisionExit(const wb::Collision& c) {
    if (c.gameObject && c.gameObject->layer() == _shieldLayer) _touchingShield = false;
}

void Ball::onTriggerEnter(wb::Collider& other) {
    if (other.gameObject().layer() != _gasGiant) return;
    _gasGiantObject = other.gameObject();
    inGas_ = true;
}

void Ball::onTriggerExit(wb::Collider& other) {
    if (other.gameObject().layer() != _gasGiant) return;
    inGas_ = false;
    _repel = false;
}

// ---- Wear and damage ----

void Ball::Damage(wb::GameObject& objectHit, float damage) {
    // From 1 hit point it takes about a hundred hard contacts of 0.01 to wear a ball out; at 0.5
    // its colour is halfway between the two entries.
    _hp -= damage;
    if (_hp >= 0.0f && !egg && _damageColour.size() >= 2 && _mat)
        _mat->setColor("_colour", wb::Color::lerp(_damageColour[0], _damageColour[1], _hp));
    if (_hp <= 0.0f) _destroyed = true;
    const int layer = objectHit.layer();
    if (layer == _bodyLayer) {
        if (wb::Rigidbody* rb = _rb.get()) {
            rb->setVelocity(rb->velocity() * 0.5f);
            rb->setAngularVelocity(rb->angularVelocity() * 0.5f);
        }
    } else if (layer == _explodeBall && !egg) {
        effectAt(_particlesBallHit, gameObject(), 1.0f);
        // Leaves before ApplyDamage, so this kind of hit shows sparks but carves nothing.
        return;
    }
    ApplyDamage(objectHit, false);
}

// Three cases share the area damage at the end: a hit off the body layer only informs a shield, an
// explosion shows the fireball, and a body hit plays the bounce unless this is an egg. The
// fireball scales with the square root of the growth in range, so 1.5 grown to 3 gives about 1.41.
void Ball::ApplyDamage(wb::GameObject& objectHit, bool destroyed) {
    if (objectHit.layer() != _bodyLayer && !destroyed) {
        if (objectHit.layer() == _shieldLayer)
            if (auto* shield = objectHit.getComponentInParent<ShieldTarget>())
                shield->ShieldImpact(transform().position(), _damageRange);
    } else if (destroyed) {
        // The blast grows with the swallowed balls, and so does its fireball.
        effectAt(_explosionBall, gameObject(),
                 std::sqrt(std::max(1.0f, spawnRange_ > 0.0f ? _damageRange / spawnRange_ : 1.0f)));
        PlaySound(_explosionSound);
    } else if (!egg) {
        PlaySound(_impactSound);
        effectAt(_impactEffect, gameObject(), 1.0f);
    }
    DamageArea(objectHit);
}

void Ball::DamageArea(wb::GameObject& /*objectHit*/) {
    if (_touchingShield) return;
    const glm::vec3 pos = transform().position();
    const std::vector<OverlapHit> hits =
        WeaponLinks::OverlapSphere(pos, _damageRange, mask(&GameController::_bodyMask));
    for (const OverlapHit& hit : hits)
        if (hit.gameObject && hit.gameObject->getComponentInParent<ShieldTarget>()) return;
    // A shield in range has already ended the call, which is why the hits are gone through twice:
    // carving in the first pass could change terrain before the shield was found.
    for (const OverlapHit& hit : hits) {
        wb::GameObject* obj = hit.gameObject;
        if (!hit.isTrigger || !obj || obj->destroyPending()) continue;
        if (obj->layer() == _gasGiant) {
            if (!_gasGiantObject) _gasGiantObject = *obj;
            if (auto* gas = obj->getComponent<GasGiantTarget>())
                gas->RemoveTerrain(pos, _damageRange, _amplitude, _spawnDebris, _paintImpacts);
        } else if (auto* chunk = obj->getComponent<TerrainTarget>()) {
            chunk->RemoveTerrain(pos, _damageRange, _amplitude, _spawnDebris, _paintImpacts);
        }
    }
    // The shell takes half the intensity over twice the range: 2 and 1.5 become 1 and 3.
    PlanetShell* shell = PlanetController::_planetShell.get();
    if (shell && shell->gameObject().activeInHierarchy())
        if (auto* earth = dynamic_cast<EarthShellTarget*>(shell))
            earth->ApplyDamage(_damageIntensity * 0.5f, _damageRange * 2.0f, pos, _holdToFire);
}

// ---- The explosion and its neighbours ----

void Ball::DestroyObject() {
    if (exploded_) return;
    // Set before the neighbours are handled, so that none can swallow a ball already exploding.
    exploded_ = true;
    ++Explosions;
    // Must precede ApplyDamage, since it enlarges the _damageRange that the blast uses.
    DetonateNeighbours();
    _spawnDebris = true;
    ApplyDamage(gameObject(), true);
    if (eggSpawn && transform().localScale().x > 2.0f)
        eggSpawn.instantiate(gameObject().scene(), transform().position(), transform().rotation());
    Removed();
    RemoveObject();
}

void Ball::DetonateNeighbours() {
    const glm::vec3 pos = transform().position();
    // The thresholds use the range from before it grows. At 1.5, balls closer than 4.5 units are
    // swallowed and the others found by the 7.5 sphere get their fuse lit. Five swallowed balls
    // give 1.5 * 2 + 5 / 2 = 5, as the integer division drops the half.
    const float range = _damageRange;
    int found = 0;
    int swallowed = 0;
    for (const OverlapHit& hit :
         WeaponLinks::OverlapSphere(pos, 5.0f * range, mask(&GameController::_ballMask))) {
        if (!hit.gameObject) continue;
        ++found;
        Ball* other = hit.gameObject->getComponent<Ball>();
        if (!other || other == this) continue;
        if (glm::distance(other->transform().position(), pos) < 3.0f * range) {
            if (other->NeighbourDestroy()) ++swallowed;
        } else if (!other->_neigbourDestroy) {
            other->_destroyed = true;
        }
    }
    _damageRange *= 2.0f;
    if (found > 1) _damageRange += static_cast<float>(swallowed / 2);
}

bool Ball::NeighbourDestroy() {
    // False for a ball already taken or exploding, so one that turns up in several hits counts
    // once.
    if (_neigbourDestroy || exploded_) return false;
    _neigbourDestroy = true;
    if (wb::Random::range(0, 10) == 9) effectAt(_explosionBall, gameObject(), 1.0f);
    Removed();
    RemoveObject();
    return true;
}

void Ball::Destroy() {
    Removed();
    WeaponBase::Destroy();
}
