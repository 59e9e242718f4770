/*
 * Steers an attacking craft through its run and its departure. OnSpawn has to come before the
 * updates, as it supplies the rigidbody, hit point and first firing delay. update then turns the
 * craft towards _hitPoint and fires until it is close enough or out of shots; after that it steers
 * by LeaveRotation until it is far enough away to be destroyed.
 */
#include "game/weapons/Fighter.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/LaserBlast.h"

bool Fighter::BandColour(float intensity, wb::Color& colour) {
    static const wb::Color bands[] = {{1.0f, 0.1f, 0.1f}, {1.0f, 0.4f, 0.2f}, {0.2f, 1.0f, 0.2f},
                                      {0.4f, 1.0f, 0.2f}, {0.2f, 0.5f, 1.0f}, {0.2f, 0.2f, 1.0f}};
    const float whole = std::trunc(intensity);
    // The negated range refuses NaN too. 2.7 picks entry 2; 6 is refused and leaves colour alone,
    // so in OnSpawn _blastColour keeps its earlier value.
    if (!(whole >= 0.0f && whole <= 5.0f)) return false;
    colour = bands[static_cast<int>(whole)];
    return true;
}

glm::quat Fighter::LeaveRotation(const glm::vec3& toTarget) {
    const glm::quat inverse = glm::inverse(wb::lookRotation(toTarget));
    // For a target straight ahead of the world's forward axis or in the back half of the plane through
    // it and the vertical, the inverse heads straight back at the target, and the craft would fly
    // through it again instead of leaving. Only there (within about a degree) it turns straight away.
    const float len = glm::length(toTarget);
    // A target along +X gives an inverse facing -X, cosine -1, which is kept; one along +Z gives
    // cosine 1 and is turned round.
    if (len <= 0.0f || glm::dot(inverse * glm::vec3(0, 0, 1), toTarget / len) < kStraightBackCosine)
        return inverse;
    return wb::lookRotation(-toTarget);
}

void Fighter::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    _rb = gameObject().getComponent<wb::Rigidbody>();
    BandColour(weaponSettings.WeaponIntensity, _blastColour);
    _shootWait = wb::Random::range(0.4f, 1.0f);
    _hitPoint = hitPos;
}

void Fighter::update() {
    wb::Transform& t = transform();
    if (wb::Rigidbody* rb = _rb.get()) rb->setVelocity(t.forward() * _moveSpeed);
    const glm::vec3 pos = t.position();
    const glm::vec3 toTarget = _hitPoint - pos;
    const bool aimable = glm::dot(toTarget, toTarget) > 1e-12f;
    // The ranges below are measured from the world's origin, while aiming uses _hitPoint.
    const float distance = glm::length(pos);
    if (_attack) {
        if (aimable) t.setRotation(wb::rotateTowards(t.rotation(), wb::lookRotation(toTarget), _rotateSpeed));
        if (distance < kFireDistance) {
            if (_shootWait < 0.0f) {
                wb::GameObject* copy =
                    _blast ? _blast.instantiate(gameObject().scene(), pos, t.rotation()) : nullptr;
                if (LaserBlast* bolt = copy ? copy->getComponent<LaserBlast>() : nullptr) {
                    bolt->FighterSpawn(t.forward(), _blastColour);
                    bolt->transform().setLocalScale(glm::vec3(kBoltScale));
                }
                // Counted even when no bolt was made, so the attack still runs out. From 3, the
                // fourth shot brings _shots to -1 and ends it.
                --_shots;
                _shootWait = wb::Random::range(0.8f, 1.3f);
            } else {
                _shootWait -= wb::Time::deltaTime();
            }
        }
        if (distance < kBreakDistance || _shots < 0) {
            _attack = false;
            // Doubled once, as update never sets _attack back; the rigidbody gets the new speed at
            // the next update.
            _moveSpeed *= 2.0f;
        }
    } else if (aimable) {
        t.setRotation(wb::rotateTowards(t.rotation(), LeaveRotation(toTarget), _rotateSpeed));
    }
    if (distance > kLeaveDistance) Destroy();
}
