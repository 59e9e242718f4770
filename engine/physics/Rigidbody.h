// A simulated body: the colliders on its object and its descendants (triggers aside) form its shape.
// Dynamic bodies write their pose into their object after each fixed step; kinematic ones follow
// their object or movePosition/moveRotation and push dynamic bodies without being pushed.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/BulletOwned.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace wb {

class Collider;
class PhysicsWorld;

/// How addForce and addTorque read their vector.
enum class ForceMode {
    Force,           ///< continuous force, N (mass-dependent), spread over the step
    Acceleration,    ///< continuous acceleration, units/s² (mass-independent)
    Impulse,         ///< instant impulse, N·s (mass-dependent)
    VelocityChange,  ///< instant velocity change, units/s (mass-independent)
};

/// Axes a body may not move or turn along (bit flags, combined with |).
enum RigidbodyConstraints : unsigned {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// How a body is tested against the world between steps.
enum class CollisionDetectionMode {
    Discrete,    ///< tested at step ends only
    Continuous,  ///< swept when it moves more than half its size in a step (single-collider bodies only)
};

/// Rigid body component. Owned by its game object.
class Rigidbody : public Component {
  public:
    /// A dynamic body of 1 kg; it joins the world when enabled.
    Rigidbody();
    /// Leaves the world if still in it.
    ~Rigidbody() override;

    /// Mass in kg (default 1).
    float mass() const { return mass_; }
    /// Sets the mass; values below 1e-7 are raised to it.
    void setMass(float kg);
    /// Linear velocity, world units/s.
    glm::vec3 velocity() const;
    /// Sets the linear velocity (frozen axes stay zero); wakes the body.
    void setVelocity(const glm::vec3& v);
    /// Angular velocity, world rad/s.
    glm::vec3 angularVelocity() const;
    /// Sets the angular velocity (frozen axes stay zero); wakes the body.
    void setAngularVelocity(const glm::vec3& w);
    /// Linear drag, 1/s: each step v *= 1 / (1 + drag·dt).
    float drag() const { return drag_; }
    /// Sets the linear drag (negative becomes 0).
    void setDrag(float d) { drag_ = d < 0 ? 0 : d; }
    /// Angular drag, 1/s (default 0.05), applied like drag.
    float angularDrag() const { return angularDrag_; }
    /// Sets the angular drag (negative becomes 0).
    void setAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    /// Largest angular speed the body may reach, rad/s (default 7).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    /// Sets the angular speed cap (negative becomes 0).
    void setMaxAngularVelocity(float w) { maxAngularVelocity_ = w < 0 ? 0 : w; }
    /// True when the world's gravity acts on the body.
    bool useGravity() const { return useGravity_; }
    /// Switches gravity for this body.
    void setUseGravity(bool on);
    /// True when the body is moved by code, not by forces.
    bool isKinematic() const { return kinematic_; }
    /// Makes the body kinematic or dynamic.
    void setIsKinematic(bool on);
    /// The frozen axes (RigidbodyConstraints bits).
    unsigned constraints() const { return constraints_; }
    /// Freezes axes (RigidbodyConstraints bits).
    void setConstraints(unsigned flags);
    /// How the body is tested between steps.
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    /// Sets continuous or discrete testing.
    void setCollisionDetectionMode(CollisionDetectionMode m);

    /// Centre of mass relative to the object's origin, in the object's rotated (unscaled) frame, units.
    glm::vec3 centerOfMass() const { return com_; }
    /// Fixes the centre of mass (otherwise it follows the colliders' volumes).
    void setCenterOfMass(const glm::vec3& local);
    /// Lets the centre of mass follow the colliders again.
    void resetCenterOfMass();
    /// World position of the centre of mass.
    glm::vec3 worldCenterOfMass() const;
    /// Diagonal inertia in the body's frame, kg·units².
    glm::vec3 inertiaTensor() const;

    /// World position of the body's object as the simulation holds it.
    glm::vec3 position() const;
    /// World rotation of the body's object as the simulation holds it.
    glm::quat rotation() const;
    /// Teleports the body and its object to a world position (no sweep, velocity kept).
    void setPosition(const glm::vec3& p);
    /// Teleports the body and its object to a world rotation.
    void setRotation(const glm::quat& q);
    /// Kinematic bodies: moves to p during the next step, pushing dynamic bodies on the way. Dynamic
    /// bodies are teleported.
    void movePosition(const glm::vec3& p);
    /// Kinematic bodies: turns to q during the next step. Dynamic bodies are turned at once.
    void moveRotation(const glm::quat& q);
    /// Velocity of the body at a world point, units/s.
    glm::vec3 getPointVelocity(const glm::vec3& worldPoint) const;

    /// Applies a force (or impulse, see mode) at the centre of mass; wakes the body. Ignored while
    /// kinematic or disabled.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// addForce with the vector in the object's local axes.
    void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Applies a torque (world axes, N·m or per mode); wakes the body.
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// Applies a force at a world point, giving torque about the centre of mass.
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// Pushes the body away from an explosion at centre: full force at the centre falling linearly to
    /// zero at radius, distance taken to the nearest point of the body's colliders; nothing beyond
    /// radius. upwardsModifier lowers the apparent centre by that many units, lifting what it pushes.
    void addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    /// True while the simulation has put the body to sleep.
    bool isSleeping() const;
    /// Puts the body to sleep now (velocities zeroed) until something touches or wakes it.
    void sleep();
    /// Wakes the body.
    void wakeUp();
    /// Speeds below which the body may fall asleep: linear units/s and angular rad/s (defaults 0.1, 0.1).
    void setSleepThresholds(float linear, float angular);
    /// Linear sleep threshold, units/s.
    float sleepLinearThreshold() const { return sleepLinear_; }
    /// Angular sleep threshold, rad/s.
    float sleepAngularThreshold() const { return sleepAngular_; }

    /// The colliders that form this body's shape now, in child order (triggers are not among them).
    const std::vector<Collider*>& shapeColliders() const { return colliders_; }

    /// Registers with the scene's physics world; colliders below it become its shape.
    void onEnable() override;
    /// Leaves the world at once; its colliders turn static until another body takes them.
    void onDisable() override;
    /// Moves the registration to the new scene's world.
    void onSceneMoved(Scene& from, Scene& to) override;

    /// Engine use: the Bullet body (always present; in the world only while enabled).
    btRigidBody& bulletBody() const { return *body_; }

  private:
    friend class PhysicsWorld;
    friend class Collider;

    void applyFactors();
    void applyGravityFlag();

    BulletPtr<btRigidBody> body_;
    BulletPtr<btCompoundShape> compound_;
    BulletPtr<btCollisionShape> empty_;
    std::vector<Collider*> colliders_;
    PhysicsWorld* world_ = nullptr;
    bool inBulletWorld_ = false;
    bool dirty_ = true;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    float sleepLinear_ = 0.1f;
    float sleepAngular_ = 0.1f;
    bool sleptByHand_ = false;  // sleep() was called once (the world keeps looking for it to wake)
    bool useGravity_ = true;
    bool kinematic_ = false;
    unsigned constraints_ = 0;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
    glm::vec3 com_{0.0f};
    bool comAuto_ = true;
    bool hasWritten_ = false;
    glm::vec3 writtenPosition_{0.0f};
    glm::quat writtenRotation_{1, 0, 0, 0};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    glm::vec3 movePosition_{0.0f};
    glm::quat moveRotation_{1, 0, 0, 0};
    glm::vec3 preStepVelocity_{0.0f};
};

}  // namespace wb
