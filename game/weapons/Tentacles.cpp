/*
 * Runs a summoned creature that strikes the planet from a portal, along with the separate damage
 * its arms do on contact. OnSpawn finds the surface and starts the attack; animation events then
 * call DamagePlanet and PlayAnimation, which set the pace of the strikes and their end. Both the
 * end of the attack and a shield kill set _dead, and update then counts down to removal.
 * _shieldImpact goes further and also stops strikes, including those of the arms, which read it
 * from their owner. _hitPos carries over, so each strike starts from where the last one landed.
 */
#include "game/weapons/Tentacles.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/Animator.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameController.h"
#include "game/core/ProgressSink.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/CreatureShieldLink.h"
#include "game/weapons/SummonedCreatures.h"

namespace {

constexpr int kColliderBuffer = 5;
// The placement ray: from this far out along the tapped direction, at most this long.
constexpr float kPlacementStart = 100.0f;
constexpr float kPlacementReach = 1000.0f;
// A strike reaches the surface shell once it comes this near the surface.
constexpr float kShellRadius = 10.0f;
// How near an arm point must be to a shield that came up.
constexpr float kArmTouch = 1.0f;
// The portal closes over the last seconds before the creature is removed.
constexpr float kPortalClose = 1.5f;

// Gives the layers for the placement ray (true) or for strikes (false). Without a GameController
// the mask is empty and selects no layer.
std::uint32_t mask(bool selectable) {
    const GameController* gc = GameController::Control.get();
    if (!gc) return 0u;
    return selectable ? gc->_selectableMask : gc->_bodyMask;
}

}  // namespace

void Tentacles::awake() {
    WeaponBase::awake();
    if (!_animator) _animator = gameObject().getComponentInChildren<wb::Animator>(true);
    if (wb::Animator* anim = _animator.get()) {
        // These callbacks drive the whole attack, so the names must match the events in the
        // animation.
        anim->addEventHandler("DamagePlanet", [this] { DamagePlanet(); });
        anim->addEventHandler("PlayAnimation", [this] { PlayAnimation(); });
    }
    // The starting scale is kept because update scales from it every frame; scaling the current
    // value instead would compound the shrinking.
    if (wb::Transform* portal = _portal.get()) portalScale_ = portal->localScale();
}

void Tentacles::OnSpawn(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    _colliders.clear();
    for (wb::Collider* c : gameObject().getComponentsInChildren<wb::Collider>(true))
        _colliders.emplace_back(c);
    if (ProgressSink* sink = ProgressSink::current) {
        sink->AddMonsterSummoned();
        Achievements::AddSaturated(sink->LifetimeTotals().MonstersSummoned, 1);
        sink->SaveAchievements();
    }
    if (wb::Transform* piece = _planetPiece.get()) piece->setLocalScale(glm::vec3(0.0f));

    // Only the direction of the tapped point from the origin matters. A point almost at the origin
    // has none, so up stands in and the division by a tiny length is avoided.
    const float len = glm::length(hitPos);
    const glm::vec3 n = len > 1e-5f ? hitPos / len : glm::vec3(0.0f, 1.0f, 0.0f);
    wb::RaycastHit hit;
    // Casting inward from outside finds the surface as it is now, whatever height was tapped. A
    // hit at radius 10 puts the portal at radius 17; with no hit the creature is removed before
    // any effect or animation starts.
    if (!wb::Physics::raycast(n * kPlacementStart, -n, hit, kPlacementReach, mask(true),
                              wb::QueryTriggerInteraction::Ignore)) {
        Destroy();
        return;
    }
    const glm::vec3 portal = hit.point + n * kPortalHeight;
    transform().setPosition(portal);
    transform().setRotation(wb::lookRotation(-n));
    _hitPos = hit.point;
    for (auto& r : _shaders)
        if (wb::MeshRenderer* renderer = r.get())
            if (wb::Material* m = renderer->material()) m->setVector("_PortalPos", glm::vec4(portal, 1.0f));
    if (wb::ParticleSystem* ps = _particles.get()) ps->play();
    // With the flag still off, this call turns it on; the next one, from the animation, turns it
    // off and ends the attack.
    PlayAnimation();
    PlaySound(_spawnSound);
}

void Tentacles::PlayAnimation() {
    wb::Animator* anim = _animator.get();
    const bool playing = !(anim && anim->getBool("PlayAnimation"));
    if (anim) anim->setBool("PlayAnimation", playing);
    wb::GameObject* target = _target.get();
    // The layer test covers a target that is itself a shield, the parent search one that is only a
    // part of it.
    if (anim && target &&
        (target->layer() == _shieldLayer || target->getComponentInParent<ShieldTarget>() != nullptr))
        anim->setBool("Shield", true);
    if (!playing) {
        _dead = true;
        // The creature stays in the scene until the countdown ends, so its colliders go off now to
        // keep the arms from striking meanwhile.
        for (auto& c : _colliders)
            if (wb::Collider* collider = c.get()) collider->setEnabled(false);
    }
}

void Tentacles::DamagePlanet() {
    if (_shieldImpact) return;
    // The strike lands midway between the held piece and the previous strike point. With the piece
    // at radius 12 and _hitPos at 10 it lands at 11, and at 11.5 next time if the piece has not
    // moved.
    if (wb::Transform* piece = _planetPiece.get()) _hitPos = (piece->position() + _hitPos) * 0.5f;
    float sum = 0.0f;
    // Only trigger colliders count here, and objects already due for removal are skipped. Gas
    // giants are carved too but add nothing to sum, so they neither grow the held piece nor set
    // off the big-strike effect.
    for (const OverlapHit& hit : WeaponLinks::OverlapSphere(_hitPos, _damageRange, mask(false))) {
        wb::GameObject* obj = hit.gameObject;
        if (!obj || !hit.isTrigger || obj->destroyPending()) continue;
        if (obj->layer() == _gasGiant) {
            if (auto* gas = obj->getComponent<GasGiantTarget>())
                gas->RemoveTerrain(_hitPos, _damageRange, _amplitude, _spawnDebris, _paintImpacts);
        } else if (auto* chunk = obj->getComponent<TerrainTarget>()) {
            sum += chunk->RemoveTerrainDensity(_hitPos, _damageRange, _amplitude, _spawnDebris, true);
        }
    }
    // The test uses the outer edge of the strike: centred at radius 8 with a range of 3 it reaches
    // 11, past 10, so the shell is hit as well, at half the intensity over three times the range.
    if (glm::length(_hitPos) + _damageRange > kShellRadius)
        if (auto* earth = dynamic_cast<EarthShellTarget*>(PlanetController::_planetShell.get()))
            earth->ApplyDamage(_damageIntensity * 0.5f, _damageRange * 3.0f, _hitPos, _holdToFire);
    DetonateBall(_hitPos);
    if (sum > kBigStrike) {
        if (_impactEffect) _impactEffect.instantiate(gameObject().scene(), _hitPos, transform().rotation());
        PlaySound(_attackSound);
    }
    lastStrike_ = sum;
    // The scale follows this strike alone, so a weaker one shrinks the piece again. A sum of 21
    // gives a third of full size, and 63 or more gives full size.
    if (wb::Transform* piece = _planetPiece.get())
        piece->setLocalScale(glm::vec3(std::clamp(sum / kFullPiece, 0.0f, 1.0f)));
}

void Tentacles::update() {
    if (!_dead) return;
    _timeToKill -= wb::Time::deltaTime();
    // The ratio is clamped to 1, so the portal keeps its full size until 1.5 seconds remain; at
    // 0.75 seconds it is half size.
    if (wb::Transform* portal = _portal.get())
        portal->setLocalScale(portalScale_ * std::clamp(_timeToKill / kPortalClose, 0.0f, 1.0f));
    if (_timeToKill < 0.0f) Destroy();
}

void Tentacles::ShieldActivated() {
    colliders.assign(kColliderBuffer, nullptr);
    for (auto& p : _tentaclePoints) {
        wb::Transform* point = p.get();
        if (!point) continue;
        // Triggers are ignored, so a shield is noticed only through a solid collider. The layer is
        // checked afterwards because the query covers all layers.
        const int found = wb::Physics::overlapSphereNonAlloc(point->position(), kArmTouch, colliders.data(),
                                                             kColliderBuffer, wb::kAllLayers,
                                                             wb::QueryTriggerInteraction::Ignore);
        for (int i = 0; i < found; ++i) {
            wb::Collider* c = colliders[static_cast<std::size_t>(i)];
            if (c && c->layer() == _shieldLayer) {
                // One touched point is enough, since the kill applies to the whole creature.
                KillCreature();
                return;
            }
        }
    }
}

// Guarded by _shieldImpact rather than _dead, so a creature whose attack has already ended can
// still be killed while it waits for removal. The countdown is not restarted. Colliders stay as
// they are, because Strike and DamagePlanet both return once _shieldImpact is set.
void Tentacles::KillCreature() {
    if (_shieldImpact) return;
    _dead = true;
    _shieldImpact = true;
    for (auto& r : _shaders)
        if (wb::MeshRenderer* renderer = r.get()) renderer->setEnabled(false);
    if (wb::ParticleSystem* ps = _particles.get()) ps->stop(true, wb::ParticleStopBehavior::StopEmitting);
    for (auto& p : _tentaclePoints)
        if (wb::Transform* point = p.get(); point && _deathParticles)
            _deathParticles.instantiate(gameObject().scene(), point->position(), point->rotation());
}

void Tentacles::onEnable() {
    WeaponBase::onEnable();
    SummonedCreatures::Arrived();
    shieldToken_ = CreatureShieldLink::ShieldActivated().add([this] { ShieldActivated(); }, this);
}

void Tentacles::onDisable() {
    // A zero token means nothing is registered. Removing the listener matters because its callback
    // holds a raw this pointer.
    if (shieldToken_) CreatureShieldLink::ShieldActivated().remove(shieldToken_);
    shieldToken_ = 0;
    SummonedCreatures::Left();
    WeaponBase::onDisable();
}

void TentacleArm::Strike(const glm::vec3& point, std::int32_t layer) {
    Tentacles* owner = _tentacles.get();
    // An arm without an owner still strikes; only an owner killed by a shield silences it.
    if (owner && owner->_shieldImpact) return;
    if (layer != _bodyLayer && layer != _gasGiant) return;
    if (wb::ParticleSystem* ps = _impactParticles.get()) {
        ps->transform().setPosition(point);
        ps->play();
    }
    DamageArea(point, _damageIntensity, _damageRange, false, HitShield(layer), true);
    if (wb::Random::range(1, 10) > 7) PlaySound(_impactSound);
}

void TentacleArm::onTriggerEnter(wb::Collider& other) {
    // Only solid colliders count here, unlike in DamagePlanet. A trigger event brings no contact
    // point, so the tip's own position is used.
    if (other.isTrigger()) return;
    Strike(transform().position(), other.layer());
}

void TentacleArm::onCollisionEnter(const wb::Collision& c) {
    if (!c.gameObject) return;
    const glm::vec3 point = c.contacts.empty() ? transform().position() : c.contacts.front().point;
    Strike(point, c.gameObject->layer());
}
