// The base of every collider. A collider without a rigidbody above it is static (it follows its
// object when moved); under a rigidbody it becomes one shape of that body. Triggers always keep an
// object of their own so they never push anything.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/BulletOwned.h"
#include "engine/physics/ColliderBounds.h"
#include "engine/physics/RaycastHit.h"

class btCollisionShape;
class btCollisionObject;

namespace wb {

class PhysicsWorld;
class Rigidbody;

/// Base of the collider components. Owned by its game object.
class Collider : public Component {
  public:
    /// Leaves the world if still in it.
    ~Collider() override;

    /// True when this collider only reports overlaps and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    /// Makes this collider a trigger or a solid one.
    void setIsTrigger(bool trigger);
    /// The body this collider belongs to (on its object or an ancestor), or null when static.
    Rigidbody* attachedRigidbody() const;
    /// Physics layer of the collider: its object's layer, 0..31.
    int layer() const;
    /// World-space box around the collider; an empty box at the object's position while disabled.
    ColliderBounds bounds() const;
    /// The point of this collider nearest to p, in world units; p itself when p is inside, and p when
    /// the collider is disabled or has no shape.
    glm::vec3 closestPoint(const glm::vec3& p) const;
    /// Casts a ray against this collider alone; false when it misses or the collider is disabled.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance) const;

    /// Local centre of the shape in the object's space, units (zero for meshes).
    virtual glm::vec3 center() const { return glm::vec3(0.0f); }

    /// Registers with the scene's physics world (placed in Bullet at the next flush).
    void onEnable() override;
    /// Leaves the world at once; colliders it touched hear their exit hooks now.
    void onDisable() override;
    /// Moves the registration to the new scene's world.
    void onSceneMoved(Scene& from, Scene& to) override;

    /// Engine use: the Bullet shape for the current scale, or null when there is nothing to collide with.
    btCollisionShape* bulletShape() const { return shape_.get(); }
    /// Engine use: the body the world placed this collider with (null while static or pending).
    Rigidbody* placedBody() const { return body_; }

  protected:
    /// Builds the shape for a world scale; dynamic tells that it will move under a non-kinematic body.
    /// Null when there is nothing to collide with. Called only when the shape must change.
    virtual BulletPtr<btCollisionShape> buildShape(const glm::vec3& scale, bool dynamic) = 0;
    /// Subclasses call this when their size or mesh changed: the shape is rebuilt before the next use.
    void shapeChanged();
    /// True when ray hits report a triangle index (non-convex meshes).
    virtual bool reportsTriangles() const { return false; }

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    // World pose of the shape: the object's rotation at its transformed centre.
    void worldPose(glm::vec3& position, glm::quat& rotation) const;
    // Rebuilds shape_ when missing or when the scale or dynamic mode differ. False when no shape results.
    bool ensureShape(bool dynamic);
    // The body the collider should belong to now (live rigidbody on the object or above), or null.
    Rigidbody* resolveBody() const;

    PhysicsWorld* world_ = nullptr;  // where it is registered (while live)
    Rigidbody* body_ = nullptr;      // attached body once placed
    bool placed_ = false;            // placed in Bullet (or deliberately empty) by the world
    bool compoundChild_ = false;     // a shape of body_'s compound (else it has object_)
    bool isTrigger_ = false;
    bool shapeDirty_ = true;
    bool shapeDynamic_ = false;
    bool inBulletWorld_ = false;
    bool swapPending_ = false;  // its body holds the empty shape until the world swaps the new one in
    glm::vec3 shapeScale_{0.0f};
    const Transform* placedParent_ = nullptr;  // parent when placed: a new parent may mean a new body
    glm::vec3 lastPosition_{0.0f};
    glm::quat lastRotation_{1, 0, 0, 0};
    BulletPtr<btCollisionShape> shape_;
    BulletPtr<btCollisionObject> object_;
};

}  // namespace wb
