/*
 * Moves a chain of pieces along a list of path points: the head steers from point to point and
 * each following piece chases the one ahead. OnSpawn lays out the body and plans the whole path in
 * three appended stretches, towards the hit position, about inside the planet and away again. From
 * then on fixedUpdate advances the pieces and ends the weapon once the tail is switched off.
 * Contacts on the head component come in through ApplyDamage, which either carves the planet or,
 * at a shield, swaps the path for a retreat. A shield coming up can also cut the body short, so
 * the piece list, _length and the path index have to change together.
 */
#include "game/weapons/Spaceworm.h"

#include <algorithm>
#include <cmath>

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
#include "engine/physics/Rigidbody.h"
#include "game/core/GameController.h"
#include "game/core/ProgressSink.h"
#include "game/planet/PlanetController.h"
#include "game/weapons/CreatureShieldLink.h"
#include "game/weapons/SummonedCreatures.h"

namespace {

// Overlap buffer size of the shield check.
constexpr int kColliderBuffer = 5;
// Reach of the probes for shields around and ahead of the head.
constexpr float kStepProbe = 1.0f;
// Length of the ray SearchForFood casts ahead of the head, longer than the close probes so a
// shield is noticed before contact.
constexpr float kFoodProbe = 3.0f;
// Seconds between two searches; fixedUpdate counts the delay down and SearchForFood restarts it.
constexpr float kSearchInterval = 0.5f;
// How near a segment must be to a shield that came up, and to the switched-off segment it follows.
constexpr float kSegmentTouch = 0.5f;
constexpr float kSegmentArrive = 0.5f;
// The head reaches a path point within this distance.
constexpr float kPointReached = 1.0f;
// Path building: the first straight step, the random spreads and the exit and retreat lengths.
constexpr float kFirstStep = 6.0f;
// Radius of the random offset added to each approach point between the first straight step and the
// bite point.
constexpr float kApproachSpread = 6.0f;
// Burrow points are first drawn within this distance of the previous point, which keeps the path
// winding locally; after kBurrowNearTries misses they are drawn around the planet's centre
// instead.
constexpr float kBurrowSpread = 7.0f;
constexpr float kBurrowCentreSpread = 8.0f;
constexpr int kBurrowNearTries = 10;
constexpr int kExitPoints = 12;
// Used both as the straight advance and as the radius of the random offset, so a raw draw lands 0
// to 14 units from the previous point. Draws that fall too close are rejected by the spacing test.
constexpr float kExitStep = 7.0f;
// Random draws are repeated until one fits; past this many the nearest fit is forced, so a path is
// always finished in bounded time whatever the random numbers do.
constexpr int kMaxDraws = 4096;
// The call is heard until the worm has come this far past its burrow points.
constexpr int kCallPointsAfterBurrow = 6;

// Without a GameController the mask is empty and selects no layer, so callers need no check of
// their own.
std::uint32_t bodyMask() {
    return GameController::Control ? GameController::Control->_bodyMask : 0u;
}

glm::vec3 insideSphere(float radius) {
    return wb::Random::insideUnitSphere() * radius;
}

// A point at least minDistance from previous: candidate itself, or pushed straight away from previous.
glm::vec3 forceSpacing(const glm::vec3& candidate, const glm::vec3& previous, float minDistance) {
    // With previous at the origin, candidate (1, 0, 0) and a minimum of 3, the result is (3, 0,
    // 0). A candidate already far enough comes back where it was, and one that coincides with
    // previous goes straight up because it gives no direction.
    glm::vec3 d = candidate - previous;
    const float len = glm::length(d);
    d = len > 1e-5f ? d / len : glm::vec3(0.0f, 1.0f, 0.0f);
    return previous + d * std::max(len, minDistance);
}

glm::quat facing(const glm::vec3& from, const glm::vec3& to, const glm::quat& otherwise) {
    const glm::vec3 d = to - from;
    // Points closer than about 0.00001 units give no usable direction, so the caller's present
    // rotation is kept.
    if (glm::dot(d, d) < 1e-10f) return otherwise;
    return wb::lookRotation(d);
}

}  // namespace

// Gives null for an index outside the list, an empty slot or a piece already marked for
// destruction. Indices may therefore run past either end, as with the tail lookup when _length is
// 0, but every caller has to test the result.
wb::GameObject* Spaceworm::piece(std::int32_t k) const {
    if (k < 0 || k >= static_cast<std::int32_t>(_spacewormPieces.size())) return nullptr;
    wb::GameObject* obj = _spacewormPieces[static_cast<std::size_t>(k)].get();
    return obj && !obj->destroyPending() ? obj : nullptr;
}

// Lays out the pieces, caches the head's components, counts the summon and then plans the path.
// The path comes last because it starts from the head's position and aims at _hitPos.
void Spaceworm::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    // The body: each segment a step back, right and (by the cluster setting) down from the one before,
    // turned to face it.
    const float cluster =
        weaponSettings.WeaponCluster != 0 ? static_cast<float>(weaponSettings.WeaponCluster) : 1.0f;
    // Runs from the head backwards because each piece is placed from the finished pose of the one
    // before it. The drop per piece is 1 / (cluster * 20): 0.05 units at cluster 1 and 0.01 at
    // cluster 5. A setting of 0 counts as 1, which avoids a division by zero.
    for (std::int32_t k = 1; k < static_cast<std::int32_t>(_spacewormPieces.size()); ++k) {
        wb::GameObject* prev = piece(k - 1);
        wb::GameObject* seg = piece(k);
        if (!prev || !seg) continue;
        const wb::Transform& p = prev->transform();
        const glm::vec3 pos = p.position() - p.forward() + p.right() - p.up() / (cluster * 20.0f);
        seg->transform().setPosition(pos);
        seg->transform().setRotation(facing(pos, p.position(), p.rotation()));
    }

    wb::GameObject* head = piece(0);
    if (head) {
        _headBody = head->getComponent<wb::Rigidbody>();
        _headAnimator = head->getComponentInChildren<wb::Animator>();
    }
    // The summon is added before the lifetime total is read for the achievement, and saving
    // follows both.
    if (ProgressSink* sink = ProgressSink::current) {
        sink->AddMonsterSummoned();
        Achievements::AddSaturated(sink->LifetimeTotals().MonstersSummoned, 1);
        sink->SaveAchievements();
    }
    for (auto& seg : _spacewormPieces)
        if (seg) seg->setActive(true);

    _hitPos = hitPos;
    _controlPoint = 0;
    // Scales travel and turning alike: the pieces advance 2.5 units per second, and the slerp
    // fractions in fixedUpdate grow with it.
    _speedModifier = 2.5f;
    // The root and the head face the planet's centre; the segments laid out above keep their places.
    const glm::vec3 start = head ? head->transform().position() : transform().position();
    // The planet's centre is the world origin, here and wherever a position's length is taken as
    // its distance from the planet.
    glm::quat toCentre = facing(start, glm::vec3(0.0f), transform().rotation());
    if (head) {
        head->transform().setRotation(toCentre);
        if (wb::Rigidbody* rb = _headBody.get()) {
            // The body is given the same pose as the transform, so physics and the drawn head
            // start from one place.
            rb->setPosition(start);
            rb->setRotation(toCentre);
        }
    }

    _controlPointsPos.clear();
    // The three planners append to one list and each continues from its last point, so their order
    // is the order of travel. The list must be empty before the first one runs.
    planApproach(start, toCentre * glm::vec3(0.0f, 0.0f, 1.0f));
    planBurrow();
    planExit();
    _length = static_cast<std::int32_t>(_spacewormPieces.size());
}

// Writes the start and one straight step, then random points along the forward line, and finishes
// on the bite point. Successive points from index 2 on keep at least kMinPointSpacing between
// them.
void Spaceworm::planApproach(const glm::vec3& start, const glm::vec3& forward) {
    _controlPointsPos.push_back(start);
    _controlPointsPos.push_back(start + forward * kFirstStep);
    // The number of whole spacings to the target sets the number of points. A distance of 4.5
    // spacings gives count 4: indices 2 and 3 are random and index 4 is the bite point.
    const int count = static_cast<int>(std::floor(glm::distance(start, _hitPos) / kMinPointSpacing));
    for (int i = 2; i <= count; ++i) {
        const glm::vec3 previous = _controlPointsPos.back();
        if (i == count) {
            // The bite point itself; too near the point before, it is lifted off the planet.
            glm::vec3 p = _hitPos;
            const float gap = glm::distance(p, previous);
            if (gap < kMinPointSpacing) {
                const float len = glm::length(p);
                const glm::vec3 out = len > 1e-5f ? p / len : glm::vec3(0.0f, 1.0f, 0.0f);
                p += out * (kMinPointSpacing - gap);
                // Lifting along its own direction can still leave it short of the point before (when
                // that one lies further out); then it moves straight away from it.
                if (glm::distance(p, previous) < kMinPointSpacing)
                    p = forceSpacing(p, previous, kMinPointSpacing);
            }
            _controlPointsPos.push_back(p);
            break;
        }
        glm::vec3 candidate{0.0f};
        for (int draw = 0;; ++draw) {
            // Measured from the start rather than from the previous point, so the random offsets
            // do not add up and the approach stays near its line.
            candidate =
                start + forward * _pointDistance * static_cast<float>(i) + insideSphere(kApproachSpread);
            if (glm::distance(candidate, previous) >= kMinPointSpacing) break;
            if (draw >= kMaxDraws) {
                candidate = forceSpacing(candidate, previous, kMinPointSpacing);
                break;
            }
        }
        _controlPointsPos.push_back(candidate);
    }
}

// Adds _attackPoints points that lie within kBurrowRadius of the planet's centre and at least
// kMinPointSpacing from the one before. It tries near the last point first, then around the
// centre, and finally takes a fixed point, so the loop always ends.
void Spaceworm::planBurrow() {
    for (std::int32_t n = 0; n < _attackPoints; ++n) {
        const glm::vec3 last = _controlPointsPos.back();
        auto fits = [&](const glm::vec3& c) {
            return glm::length(c) <= kBurrowRadius && glm::distance(c, last) >= kMinPointSpacing;
        };
        glm::vec3 candidate{0.0f};
        bool found = false;
        for (int t = 0; t < kBurrowNearTries && !found; ++t) {
            candidate = last + insideSphere(kBurrowSpread);
            found = fits(candidate);
        }
        for (int draw = 0; !found; ++draw) {
            candidate = insideSphere(kBurrowCentreSpread);
            found = fits(candidate);
            if (!found && draw >= kMaxDraws) {
                // Straight through the centre to the far side: inside the planet and far enough.
                const float len = glm::length(last);
                const glm::vec3 out = len > 1e-5f ? last / len : glm::vec3(0.0f, 1.0f, 0.0f);
                // The distance to the previous point becomes its own distance from the centre plus
                // 8, so a point 5 units out gets a successor 13 units away.
                candidate = -out * kBurrowCentreSpread;
                found = true;
            }
        }
        _controlPointsPos.push_back(candidate);
    }
}

// Leads away from the last burrow point, back in the direction from which the path reached it. One
// direction serves all twelve points and only the random offset varies, so the exit covers roughly
// 12 * 7 = 84 units while wandering sideways.
void Spaceworm::planExit() {
    const std::size_t n = _controlPointsPos.size();
    glm::vec3 dir = n >= 2 ? _controlPointsPos[n - 2] - _controlPointsPos[n - 1] : glm::vec3(0, 0, -1);
    dir = glm::length(dir) > 1e-5f ? glm::normalize(dir) : glm::vec3(0.0f, 0.0f, -1.0f);
    for (int k = 0; k < kExitPoints; ++k) {
        const glm::vec3 last = _controlPointsPos.back();
        glm::vec3 candidate{0.0f};
        for (int draw = 0;; ++draw) {
            candidate = last + dir * kExitStep + insideSphere(kExitStep);
            if (glm::distance(candidate, last) >= kMinPointSpacing) break;
            if (draw >= kMaxDraws) {
                candidate = forceSpacing(candidate, last, kMinPointSpacing);
                break;
            }
        }
        _controlPointsPos.push_back(candidate);
    }
}

// Keeps the flag and the head animator's "Damage" parameter in step, so the flag should be changed
// only through here.
void Spaceworm::setApplyDamage(bool on) {
    _applyDamage = on;
    if (wb::Animator* anim = _headAnimator.get()) anim->setBool("Damage", on);
}

// Moves the pieces from head to tail, so each one follows the position its leader has already
// taken this tick. Switching off travels down the body in the same way: the head goes at the end
// of the path, then each piece that reaches its switched-off leader, and the tail ends the weapon.
void Spaceworm::fixedUpdate() {
    const float dt = wb::Time::deltaTime();
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(_spacewormPieces.size()); ++k) {
        wb::GameObject* seg = piece(k);
        if (!seg || !seg->activeSelf()) continue;
        wb::Transform& t = seg->transform();
        if (k == 0) {
            // The flag changes only when the head crosses kBiteDistance, so the animator is not
            // written to on every tick.
            const float fromCentre = glm::length(t.position());
            if (!_applyDamage && fromCentre < kBiteDistance)
                setApplyDamage(true);
            else if (_applyDamage && fromCentre >= kBiteDistance)
                setApplyDamage(false);
            // _controlPoint is the index of the last point reached, so the target is always the
            // one after it.
            const std::size_t next = static_cast<std::size_t>(_controlPoint + 1);
            if (next < _controlPointsPos.size()) {
                const glm::vec3 target = _controlPointsPos[next];
                const glm::quat want = facing(t.position(), target, t.rotation());
                // With a 0.02 s tick and speed 2.5 the head closes 0.025 of the remaining angle,
                // while the body pieces close 0.1 and so follow its curve tightly. The clamp to 1
                // keeps a long tick from turning past the target.
                t.setRotation(wb::slerp(t.rotation(), want, std::min(dt * _speedModifier * 0.5f, 1.0f)));
                if (glm::distance(t.position(), target) < kPointReached) {
                    ++_controlPoint;
                    // On a path of 13 points, reaching index 12 leaves no next point and switches
                    // the head off.
                    if (static_cast<std::size_t>(_controlPoint) + 1 >= _controlPointsPos.size())
                        seg->setActive(false);
                }
            } else {
                seg->setActive(false);
            }
            if (seg->activeSelf()) {
                // The head advances where it is facing, not straight at the target, which rounds
                // off the corners between points. At a 0.02 s tick this is 0.05 units, well inside
                // the reach distance of a point.
                const glm::vec3 to = t.position() + t.forward() * dt * _speedModifier;
                t.setPosition(to);
                if (wb::Rigidbody* rb = _headBody.get()) rb->movePosition(to);
            }
        } else {
            wb::GameObject* lead = piece(k - 1);
            if (lead) {
                const glm::vec3 leadPos = lead->transform().position();
                const glm::quat want = facing(t.position(), leadPos, t.rotation());
                t.setRotation(wb::slerp(t.rotation(), want, std::min(dt * _speedModifier * 2.0f, 1.0f)));
                t.setPosition(t.position() + t.forward() * dt * _speedModifier);
                // A switched-off leader stays in the list and keeps its position, so the piece
                // behind can still travel to the spot where it vanished before going too.
                if (!lead->activeSelf() && glm::distance(t.position(), leadPos) < kSegmentArrive)
                    seg->setActive(false);
            }
        }
        // Tested after every piece, and the loop is left at once when the weapon is destroyed. A
        // _length of 0 makes the index -1, for which piece() gives null.
        wb::GameObject* tail = piece(_length - 1);
        if (_length <= 0 || !tail || !tail->activeSelf()) {
            Destroy();
            return;
        }
    }

    _soundDelay -= dt;
    _searchDelay -= dt;
    if (_soundDelay < 0.0f && _controlPoint < _attackPoints + kCallPointsAfterBurrow) {
        PlaySound(_wormSound);
        _soundDelay = static_cast<float>(wb::Random::range(6, 15));  // whole seconds, 6..14
    }
}

// Handles one bite on the object the head touched. A shield takes the hit and turns the worm back
// without any carving; anything else leads to DamagePlanet, with a power source damaged first.
void Spaceworm::ApplyDamage(wb::GameObject& o) {
    wb::GameObject* head = piece(0);
    if (!head) return;
    const glm::vec3 headPos = head->transform().position();
    if (o.layer() == _shieldLayer) {
        if (auto* shield = o.getComponentInParent<ShieldTarget>()) shield->ShieldImpact(headPos, kShieldBite);
        // The head is moved and turned before the retreat is planned, because ShieldImpactLeave
        // takes its start and direction from the head's pose at that moment.
        MoveAwayFromShield();
        head->transform().setRotation(glm::inverse(head->transform().rotation()));
        ShieldImpactLeave();
        return;
    }
    if (o.layer() == _powerSource)
        if (auto* source = o.getComponentInParent<PowerSourceTarget>()) source->Damage(kPowerSourceBite);
    DamagePlanet(headPos);
}

// Applies one bite at p to the terrain, the planet's shell and finally DetonateBall. The shell and
// DetonateBall do not depend on whether terrain was removed; only the particles do.
void Spaceworm::DamagePlanet(const glm::vec3& p) {
    bool carved = false;
    for (const OverlapHit& hit : WeaponLinks::OverlapSphere(p, _damageRange, bodyMask())) {
        wb::GameObject* obj = hit.gameObject;
        // Only trigger colliders are carved here, and objects already marked for destruction are
        // passed over.
        if (!obj || !hit.isTrigger || obj->destroyPending()) continue;
        if (obj->layer() == _gasGiant) {
            if (auto* gas = obj->getComponent<GasGiantTarget>())
                gas->RemoveTerrain(p, _damageRange, _amplitude, _spawnDebris, _paintImpacts);
        } else if (auto* chunk = obj->getComponent<TerrainTarget>()) {
            if (chunk->RemoveTerrain(p, _damageRange, _amplitude, _spawnDebris, _paintImpacts)) carved = true;
        }
    }
    // The shell is damaged only while it is active in the scene and is an EarthShellTarget; other
    // shells are left alone.
    PlanetShell* shell = PlanetController::_planetShell.get();
    if (shell && shell->gameObject().activeInHierarchy())
        if (auto* earth = dynamic_cast<EarthShellTarget*>(shell))
            earth->ApplyDamage(_damageIntensity / 10.0f, _damageRange * 2.5f, p, _holdToFire);
    if (carved)
        if (wb::ParticleSystem* ps = _particles.get()) ps->play();
    DetonateBall(p);
}

// Probes ahead, to both sides, up and down, and steps one unit away from each side where a shield
// is hit. Shields ahead and to the right give a diagonal step of about 1.41 units, while shields
// on both left and right cancel out.
void Spaceworm::MoveAwayFromShield() {
    wb::GameObject* head = piece(0);
    if (!head) return;
    wb::Transform& t = head->transform();
    const glm::vec3 dirs[5] = {t.forward(), t.right(), -t.right(), t.up(), -t.up()};
    const glm::vec3 origin = t.position();
    glm::vec3 step{0.0f};
    for (const glm::vec3& d : dirs) {
        wb::RaycastHit hit;
        if (wb::Physics::raycast(origin, d, hit, kStepProbe, bodyMask(),
                                 wb::QueryTriggerInteraction::Ignore)) {
            wb::GameObject* obj = hit.gameObject();
            if (obj && obj->layer() == _shieldLayer) step -= d;
        }
    }
    if (glm::dot(step, step) > 0.0f) {
        t.setPosition(origin + step);
        // Transform and body are moved together, otherwise the two would disagree about where the
        // head is.
        if (wb::Rigidbody* rb = _headBody.get()) rb->setPosition(origin + step);
    }
}

// Drops whatever is left of the old path and builds a retreat of 13 points: the head's present
// position and twelve steps opposite to its forward direction. Reaching the last one switches the
// head off as on a normal exit.
void Spaceworm::ShieldImpactLeave() {
    wb::GameObject* head = piece(0);
    if (!head) return;
    const wb::Transform& t = head->transform();
    _controlPointsPos.clear();
    _controlPointsPos.push_back(t.position());
    // The index has to restart with the new list, since the old value would skip points or lie
    // past the end. It also lets the worm's call sound again during the retreat.
    _controlPoint = 0;
    const glm::vec3 back = -t.forward();
    for (int k = 0; k < kExitPoints; ++k) {
        const glm::vec3 last = _controlPointsPos.back();
        glm::vec3 candidate{0.0f};
        for (int draw = 0;; ++draw) {
            candidate = last + back * kExitStep + insideSphere(kExitStep);
            if (glm::distance(candidate, last) >= kMinPointSpacing) break;
            if (draw >= kMaxDraws) {
                candidate = forceSpacing(candidate, last, kMinPointSpacing);
                break;
            }
        }
        _controlPointsPos.push_back(candidate);
    }
}

// Looks for a shield straight ahead, at most once per kSearchInterval. A shield within reach is
// bitten at the point the ray met and the worm turns to its retreat path; any other hit is
// ignored.
void Spaceworm::SearchForFood() {
    if (_searchDelay > 0.0f) return;
    // Restarted before the other tests, so a switched-off head or a ray that finds nothing also
    // waits the full half second.
    _searchDelay = kSearchInterval;
    wb::GameObject* head = piece(0);
    if (!head || !head->activeSelf()) return;
    const wb::Transform& t = head->transform();
    wb::RaycastHit hit;
    if (!wb::Physics::raycast(t.position(), t.forward(), hit, kFoodProbe, bodyMask(),
                              wb::QueryTriggerInteraction::Ignore))
        return;
    wb::GameObject* obj = hit.gameObject();
    if (!obj || obj->layer() != _shieldLayer) return;
    if (auto* shield = obj->getComponentInParent<ShieldTarget>())
        shield->ShieldImpact(hit.point, kShieldBite);
    ShieldImpactLeave();
}

// Runs when a shield comes up and cuts the worm at the first piece, counted from the head, that
// touches it. In a worm of 12 pieces where piece 4 touches, pieces 4 to 11 are destroyed and 0 to
// 3 carry on.
void Spaceworm::ShieldActivated() {
    colliders.assign(kColliderBuffer, nullptr);
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(_spacewormPieces.size()); ++k) {
        wb::GameObject* seg = piece(k);
        if (!seg) continue;
        const int found = wb::Physics::overlapSphereNonAlloc(
            seg->transform().position(), kSegmentTouch, colliders.data(), kColliderBuffer, wb::kAllLayers,
            wb::QueryTriggerInteraction::Ignore);
        for (int i = 0; i < found; ++i) {
            wb::Collider* c = colliders[static_cast<std::size_t>(i)];
            if (c && c->layer() == _shieldLayer) {
                RemoveSegments(k);
                // One cut is enough, as everything behind this piece is gone and the list has been
                // shortened under the loop.
                return;
            }
        }
    }
}

// Destroys piece s and all those behind it, each with its own particles but with one sound for the
// whole cut. A negative s counts as 0, and an s past the end does nothing.
void Spaceworm::RemoveSegments(std::int32_t s) {
    s = std::max<std::int32_t>(s, 0);
    if (s >= static_cast<std::int32_t>(_spacewormPieces.size())) return;
    PlaySound(_pieceDestroyedSound);
    for (std::int32_t k = s; k < static_cast<std::int32_t>(_spacewormPieces.size()); ++k) {
        wb::GameObject* seg = piece(k);
        if (!seg) continue;
        if (_pieceDestroyedParticles)
            _pieceDestroyedParticles.instantiate(gameObject().scene(), seg->transform().position(),
                                                 seg->transform().rotation());
        seg->destroy();
        // Lowered along with each destroyed piece so that fixedUpdate finds the new last piece as
        // the tail.
        --_length;
    }
    _spacewormPieces.resize(static_cast<std::size_t>(s));
    // Losing the head leaves nothing to steer, so the whole weapon goes.
    if (s == 0) Destroy();
}

// Counts the creature in and subscribes to shield activation. onDisable undoes both, so the two
// must stay paired for the count to balance.
void Spaceworm::onEnable() {
    WeaponBase::onEnable();
    SummonedCreatures::Arrived();
    shieldToken_ = CreatureShieldLink::ShieldActivated().add([this] { ShieldActivated(); }, this);
}

void Spaceworm::onDisable() {
    // The subscribed callback captures this object, so it must be removed before the worm goes
    // away. Clearing the token marks that no subscription is held.
    if (shieldToken_) CreatureShieldLink::ShieldActivated().remove(shieldToken_);
    shieldToken_ = 0;
    SummonedCreatures::Left();
    WeaponBase::onDisable();
}

// Passes the touched object on to the worm and plays the bite sound through the GameController. If
// the worm is gone, nothing happens and no sound is heard.
void SpacewormHead::bite(wb::GameObject& other) {
    if (Spaceworm* worm = _spaceworm.get()) {
        worm->ApplyDamage(other);
        if (GameController* control = GameController::Control.get())
            control->PlaySound(_spacewormBite, false);
    }
}

void SpacewormHead::onCollisionEnter(const wb::Collision& c) {
    if (c.gameObject) bite(*c.gameObject);
}

void SpacewormHead::onTriggerEnter(wb::Collider& other) {
    // Other triggers are ignored, so only solid colliders count as a bite on this path.
    if (other.isTrigger()) return;
    bite(other.gameObject());
}

// Switches the head's collider off until the next fixedUpdate. rearm_ is set only if the collider
// was on, so one that was switched off elsewhere is not switched back on from here.
void SpacewormHead::Chomp() {
    if (auto* sense = gameObject().getComponent<wb::Collider>(); sense && sense->enabled()) {
        sense->setEnabled(false);
        rearm_ = true;
    }
}

void SpacewormHead::fixedUpdate() {
    if (!rearm_) return;
    // Cleared first so that each Chomp leads to a single switching on.
    rearm_ = false;
    if (auto* sense = gameObject().getComponent<wb::Collider>()) sense->setEnabled(true);
}
