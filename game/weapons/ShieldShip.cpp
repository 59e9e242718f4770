/*
 * Runs a ship through three steps kept in _shieldShipState. OnSpawn picks the parking point,
 * moveToPlanet flies there, and rotateToFace turns the ship outward and raises the shield. The
 * step itself moves the state on, and only OnSpawn sets it back to Move. _hitPos is the parking
 * point during Move and a drift target during Rotate.
 */
#include "game/weapons/ShieldShip.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetController.h"
#include "game/planet/PlanetInterfaces.h"

namespace {

constexpr float kParkShort = 6.0f;
constexpr float kArrived = 0.1f;
constexpr float kKeepOff = 5.0f;
constexpr float kFacing = 5.0f;
// Over the flat Earth a ship higher than this looks up past the disc instead of along its position.
constexpr float kFlatHeight = 1.0f;
constexpr float kFlatLookUp = 100.0f;

std::uint32_t bodyMask() {
    return GameController::Control ? GameController::Control->_bodyMask : 0u;
}

}  // namespace

void ShieldShip::OnSpawn(const glm::vec3& hitPos, WeaponList& /*weaponSettings*/) {
    _shieldShipState = ShieldShipState::Move;
    wb::Transform& t = transform();
    t.lookAt(hitPos);
    // Measured back along the line of approach: spawned 20 from hitPos, the ship flies 14 and
    // stops 6 short.
    _hitPos = hitPos - kParkShort * t.forward();
    t.lookAt(hitPos);
}

bool ShieldShip::MaintainDistance() {
    const wb::Transform& t = transform();
    wb::RaycastHit hit;
    if (!wb::Physics::raycast(t.position(), t.forward(), hit, kKeepOff, bodyMask(),
                              wb::QueryTriggerInteraction::Ignore))
        return true;
    wb::GameObject* struck = hit.gameObject();
    if (!struck) return true;
    // Another parked shield ship, or the dome it holds up, never blocks the way.
    if (struck->layer() == _powerSource) return true;
    ShieldShip* owner = struck->getComponentInParent<ShieldShip>();
    return owner && owner != this;
}

void ShieldShip::update() {
    const float dt = wb::Time::deltaTime();
    switch (_shieldShipState) {
        case ShieldShipState::Move:
            moveToPlanet(dt);
            break;
        case ShieldShipState::Rotate:
            rotateToFace(dt);
            break;
        case ShieldShipState::Activate:
            break;
    }
}

void ShieldShip::moveToPlanet(float dt) {
    wb::Transform& t = transform();
    t.setPosition(t.position() + t.forward() * kSpeed * dt);
    if (glm::length(t.position() - _hitPos) < kArrived || !MaintainDistance()) {
        // On this layer MaintainDistance in other ships no longer counts this one as an obstacle.
        gameObject().setLayer(_powerSource);
        // Reused as a point one unit ahead, so the ship glides to rest instead of stopping dead.
        _hitPos = t.position() + t.forward();
        _shieldShipState = ShieldShipState::Rotate;
    }
}

void ShieldShip::rotateToFace(float dt) {
    wb::Transform& t = transform();
    // Covers the fraction dt of the remaining way; the clamp keeps a long frame from overshooting.
    t.setPosition(t.position() + (_hitPos - t.position()) * std::clamp(dt, 0.0f, 1.0f));
    // The position taken as a direction points away from the world origin. Over a flat planet, a
    // ship at (10, 5, 0) looks along (10, 105, 0), about 5 degrees off vertical.
    glm::vec3 look = t.position();
    const PlanetRef& planet = PlanetController::_currentPlanetStatic;
    if (planet && planet->planetType == PlanetObject::PlanetType::Flat && t.position().y > kFlatHeight)
        look += glm::vec3(0.0f, kFlatLookUp, 0.0f);
    if (glm::dot(look, look) > 1e-12f)
        t.setRotation(wb::slerp(t.rotation(), wb::lookRotation(look), 2.0f * dt));
    const glm::vec3 f = t.forward();
    const float len = glm::length(look);
    const float angle =
        len > 1e-6f ? glm::degrees(std::acos(std::clamp(glm::dot(f, look) / len, -1.0f, 1.0f))) : 0.0f;
    // A ship almost at the origin has no outward direction; its angle counts as 0 and the shield
    // goes up at once.
    if (angle < kFacing) {
        if (WorldShield* shield = gameObject().getComponentInChildren<WorldShield>(true))
            shield->ActivateShield();
        _shieldShipState = ShieldShipState::Activate;
    }
}
