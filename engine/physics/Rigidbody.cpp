/*
 * Keeps one Bullet body in step with a component's settings and its object's transform. The Bullet
 * body exists from construction, with an empty shape, so velocities, mass and factors can be set
 * before it joins a world. onEnable() registers it with the scene's PhysicsWorld, and changes to
 * kinematic state or centre of mass go there through bodyChanged(). Bullet places a body by its
 * centre of mass while callers speak of the object's origin, so poses are converted through com_.
 * The force methods need a world and a dynamic body; they flush pending changes, apply, then wake
 * the body.
 */
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace wb {
namespace {
// Bullet treats zero mass as static, and setMass() divides by the old mass, so mass must stay
// above zero.
constexpr float kMinMass = 1e-7f;
}

Rigidbody::Rigidbody() {
    compound_ = makeOwned<btCompoundShape>();
    empty_ = makeOwned<btEmptyShape>();
    // Mass / 6 per axis is the inertia of a solid unit cube, a non-zero start until real colliders
    // give a shape.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, empty_.get(),
                                                  btVector3(1, 1, 1) * (mass_ / 6));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = sleepLinear_;
    info.m_angularSleepingThreshold = sleepAngular_;
    body_ = makeOwned<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(kBodyObjectTag);
}

Rigidbody::~Rigidbody() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::setMass(float kg) {
    float m = std::max(kg, kMinMass);
    if (m == mass_) return;
    // Going from 2 kg to 6 kg gives ratio 3, so an inertia of 0.5 becomes 1.5. A kinematic body
    // only stores the new mass.
    float ratio = m / mass_;
    mass_ = m;
    if (!kinematic_) {
        // Inertia scales with mass for a fixed shape; no need to rebuild the body.
        btVector3 inertia = body_->getLocalInertia() * ratio;
        body_->setMassProps(mass_, inertia);
        // setMassProps() changes the local inertia only; the world-space tensor used for torques
        // has to be refreshed separately.
        body_->updateInertiaTensor();
    }
}

glm::vec3 Rigidbody::velocity() const {
    return toGlm(body_->getLinearVelocity());
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    body_->setLinearVelocity(toBt(v) * body_->getLinearFactor());
    // A zero vector does not wake a sleeping body.
    if (!kinematic_ && glm::dot(v, v) > 0) body_->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return toGlm(body_->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    body_->setAngularVelocity(toBt(w) * body_->getAngularFactor());
    if (!kinematic_ && glm::dot(w, w) > 0) body_->activate(true);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    applyGravityFlag();
    if (on) body_->activate(true);
}

void Rigidbody::applyGravityFlag() {
    glm::vec3 g = world_ ? world_->gravity() : glm::vec3(0, -9.81f, 0);
    if (useGravity_ && !kinematic_) {
        // Bullet hands its world gravity to bodies without this flag, so opting out takes both the
        // flag and a zeroed gravity; the flag alone would leave the old value acting.
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(toBt(g));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::setIsKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setConstraints(unsigned flags) {
    constraints_ = flags & kFreezeAll;
    applyFactors();
}

void Rigidbody::applyFactors() {
    // A factor of 0 cancels an axis and 1 leaves it free: kFreezePositionY gives a linear factor
    // of (1, 0, 1).
    auto f = [&](unsigned bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
    btVector3 lin(f(kFreezePositionX), f(kFreezePositionY), f(kFreezePositionZ));
    btVector3 ang(f(kFreezeRotationX), f(kFreezeRotationY), f(kFreezeRotationZ));
    body_->setLinearFactor(lin);
    body_->setAngularFactor(ang);
    // Factors scale forces and impulses, not speed already present, so motion along a newly frozen
    // axis is removed here.
    body_->setLinearVelocity(body_->getLinearVelocity() * lin);
    body_->setAngularVelocity(body_->getAngularVelocity() * ang);
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode m) {
    ccd_ = m;
    // A zero threshold turns Bullet's sweep off. Without colliders there is no size to derive one
    // from.
    if (ccd_ == CollisionDetectionMode::Discrete || colliders_.empty()) {
        body_->setCcdMotionThreshold(0);
        body_->setCcdSweptSphereRadius(0);
        return;
    }
    // Sweep a sphere a little smaller than the body's thinnest side, once it moves more than half of it.
    btVector3 lo, hi;
    body_->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 size = hi - lo;
    // A 2 x 1 x 0.5 box gives thin 0.5, threshold 0.25 and radius 0.2. The floor keeps a flat
    // shape from yielding a zero threshold, which would disable the sweep.
    float thin = std::max(std::min(size.x(), std::min(size.y(), size.z())), 1e-3f);
    body_->setCcdMotionThreshold(thin * 0.5f);
    body_->setCcdSweptSphereRadius(thin * 0.4f);
}

void Rigidbody::setCenterOfMass(const glm::vec3& local) {
    com_ = local;
    comAuto_ = false;
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::resetCenterOfMass() {
    comAuto_ = true;
    if (world_) world_->bodyChanged(*this);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (inBulletWorld_) return toGlm(body_->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * com_;
}

glm::vec3 Rigidbody::inertiaTensor() const {
    return toGlm(body_->getLocalInertia());
}

glm::vec3 Rigidbody::position() const {
    if (!inBulletWorld_) return transform().position();
    glm::quat q = toGlm(body_->getWorldTransform().getRotation());
    // With com_ (0, 1, 0) and Bullet's origin at (0, 3, 0), an unrotated object sits at (0, 2, 0);
    // turned 90 degrees about z it sits at (1, 3, 0).
    return toGlm(body_->getWorldTransform().getOrigin()) - q * com_;
}

glm::quat Rigidbody::rotation() const {
    if (!inBulletWorld_) return transform().rotation();
    return toGlm(body_->getWorldTransform().getRotation());
}

void Rigidbody::setPosition(const glm::vec3& p) {
    // The transform is set first so that a body outside the Bullet world still moves its object.
    transform().setPosition(p);
    if (!inBulletWorld_) return;
    glm::quat q = rotation();
    body_->setCenterOfMassTransform(toBt(p + q * com_, q));
    writtenPosition_ = transform().position();
    writtenRotation_ = transform().rotation();
    if (!kinematic_) body_->activate(true);
}

void Rigidbody::setRotation(const glm::quat& q) {
    transform().setRotation(q);
    if (!inBulletWorld_) return;
    glm::quat r = transform().rotation();
    // Must be read before the Bullet transform changes, because position() uses the old rotation
    // to find the origin. The turn is therefore about the object's origin, and the centre of mass
    // swings around it.
    glm::vec3 p = position();
    body_->setCenterOfMassTransform(toBt(p + r * com_, r));
    writtenPosition_ = transform().position();
    writtenRotation_ = transform().rotation();
    if (!kinematic_) body_->activate(true);
}

void Rigidbody::movePosition(const glm::vec3& p) {
    if (!kinematic_) {
        setPosition(p);
        return;
    }
    // The target only waits here; a second call before it is used replaces the first.
    hasMovePosition_ = true;
    movePosition_ = p;
}

void Rigidbody::moveRotation(const glm::quat& q) {
    if (!kinematic_) {
        setRotation(q);
        return;
    }
    hasMoveRotation_ = true;
    moveRotation_ = glm::normalize(q);
}

glm::vec3 Rigidbody::getPointVelocity(const glm::vec3& worldPoint) const {
    // Adds spin to linear velocity as w x r, with r taken from the centre of mass: w (0, 0, 2) and
    // r (3, 0, 0) add (0, 6, 0).
    return toGlm(body_->getVelocityInLocalPoint(toBt(worldPoint - worldCenterOfMass())));
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (!world_ || kinematic_) return;
    world_->flush();  // mass and shape of a body added this frame must be in place first
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass cancels Bullet's later division: 10 on a 2 kg body becomes a
            // force of 20 and accelerates it by 10.
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the factor that Bullet's impulse calls apply,
            // so frozen axes are masked by hand.
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
    // A sleeping body is not integrated, so without waking it the push would have no effect.
    body_->activate(true);
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) {
    addForce(rotation() * force, mode);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!world_ || kinematic_) return;
    world_->flush();
    btVector3 t = toBt(torque);
    // The world inertia tensor turns an angular acceleration into a torque: R · I · Rᵀ.
    auto inertiaTimes = [&](const btVector3& a) {
        const btMatrix3x3& r = body_->getWorldTransform().getBasis();
        btVector3 local = a * r;  // Rᵀ · a
        return r * (local * body_->getLocalInertia());
    };
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // With inertia (1, 2, 3) and no rotation, an acceleration of (0, 5, 0) needs a torque
            // of (0, 10, 0).
            body_->applyTorque(inertiaTimes(t));
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (!world_ || kinematic_) return;
    world_->flush();
    btVector3 f = toBt(force);
    // Bullet expects the lever arm from the centre of mass, in world axes.
    btVector3 rel = toBt(worldPoint) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * mass_, rel);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // Goes through an impulse rather than setting the velocity, since an off-centre push
            // must also change the spin.
            body_->applyImpulse(f * mass_, rel);
            break;
    }
    body_->activate(true);
}

void Rigidbody::addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!world_ || kinematic_) return;
    world_->flush();
    glm::vec3 com = worldCenterOfMass();
    float distance = glm::length(com - centre);
    for (Collider* c : colliders_)
        distance = std::min(distance, glm::length(c->closestPoint(centre) - centre));
    float falloff = 1.0f;
    if (radius > 0) {
        if (distance > radius) return;
        // At distance 4 of radius 10 the falloff is 0.6. A radius of zero or less skips this
        // block, giving full force at any distance.
        falloff = 1.0f - distance / radius;
    }
    // Lowering the centre affects direction only, not falloff: with the centre at the origin, the
    // body at (3, 0, 0) and a modifier of 4, the push points along (0.6, 0.8, 0).
    glm::vec3 apparent = centre - glm::vec3(0, upwardsModifier, 0);
    glm::vec3 dir = com - apparent;
    float len = glm::length(dir);
    // A body right on the apparent centre has no direction to normalise, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0, 1, 0);
    addForce(dir * (force * falloff), mode);
}

bool Rigidbody::isSleeping() const {
    return inBulletWorld_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    if (!inBulletWorld_ || kinematic_) return;
    sleptByHand_ = true;
    if (world_) world_->sleepingChanged();
    // Clearing both velocities keeps the old motion from resuming when the body wakes.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (!kinematic_) body_->activate(true);
}

void Rigidbody::setSleepThresholds(float linear, float angular) {
    // Bullet compares strictly, so no speed counts as below a threshold of 0.
    sleepLinear_ = std::max(linear, 0.0f);
    sleepAngular_ = std::max(angular, 0.0f);
    if (world_) world_->sleepingChanged();
    body_->setSleepingThresholds(sleepLinear_, sleepAngular_);
}

void Rigidbody::onEnable() {
    scene().system<PhysicsWorld>().addBody(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::onSceneMoved(Scene& /*from*/, Scene& to) {
    if (!world_) return;
    // Leaves the old world before joining the new one, so the body is not registered in both; an
    // unregistered body is skipped.
    world_->removeBody(*this);
    to.system<PhysicsWorld>().addBody(*this);
}

}  // namespace wb
