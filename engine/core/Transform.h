// Position, rotation and scale of a game object, with a parent and children. World values are derived
// from the chain of parents whenever they are asked for.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace wb {

class GameObject;

/// Where a game object is. Owned by its game object; never created on its own.
class Transform : public Object {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform() override;

    /// The owning game object.
    GameObject& gameObject() const { return *owner_; }

    /// Position relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    /// Sets the position relative to the parent.
    void setLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    /// Rotation relative to the parent.
    const glm::quat& localRotation() const { return localRotation_; }
    /// Sets the rotation relative to the parent (normalised).
    void setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
    /// Scale relative to the parent.
    const glm::vec3& localScale() const { return localScale_; }
    /// Sets the scale relative to the parent.
    void setLocalScale(const glm::vec3& s) { localScale_ = s; }
    /// Local rotation as Euler degrees.
    glm::vec3 localEulerAngles() const;
    /// Sets the local rotation from Euler degrees.
    void setLocalEulerAngles(const glm::vec3& degrees);

    /// World position.
    glm::vec3 position() const;
    /// Moves to a world position.
    void setPosition(const glm::vec3& p);
    /// World rotation.
    glm::quat rotation() const;
    /// Turns to a world rotation.
    void setRotation(const glm::quat& q);
    /// World rotation as Euler degrees.
    glm::vec3 eulerAngles() const;
    /// Sets the world rotation from Euler degrees.
    void setEulerAngles(const glm::vec3& degrees);
    /// World scale, approximated as the product of the scales up the chain.
    glm::vec3 lossyScale() const;
    /// Sets position and rotation in world space at once.
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    /// Local-to-world matrix (translation * rotation * scale up the chain).
    glm::mat4 localToWorldMatrix() const;
    /// World-to-local matrix.
    glm::mat4 worldToLocalMatrix() const;
    /// Transforms a local point to world space.
    glm::vec3 transformPoint(const glm::vec3& p) const;
    /// Transforms a world point to local space.
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    /// Rotates a local direction to world space (no scale).
    glm::vec3 transformDirection(const glm::vec3& d) const;
    /// Rotates a world direction to local space (no scale).
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

    /// World +Z.
    glm::vec3 forward() const;
    /// World +Y.
    glm::vec3 up() const;
    /// World +X.
    glm::vec3 right() const;
    /// Turns so that forward points from here at target, up as close to worldUp as possible.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    /// Rotates by Euler degrees, in local axes (self) or world axes.
    void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    /// Rotates by degrees about an axis, in local axes (self) or world axes.
    void rotate(const glm::vec3& axis, float degrees, bool worldSpace = false);
    /// Rotates about a world axis through a world point.
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    /// Moves by an offset, in local axes (self) or world axes.
    void translate(const glm::vec3& offset, bool worldSpace = false);

    /// The parent, or null for a root.
    Transform* parent() const { return parent_; }
    /// Re-parents; keeps the world position/rotation/scale when worldPositionStays, else the local ones.
    /// Parenting under a descendant or under a transform of another scene is refused.
    void setParent(Transform* parent, bool worldPositionStays = true);
    /// The topmost ancestor (itself for a root).
    Transform& root();
    /// Number of direct children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Direct child i (0-based), in order.
    Transform& child(int i) const { return *children_[static_cast<std::size_t>(i)]; }
    /// Direct children in order.
    const std::vector<Transform*>& children() const { return children_; }
    /// The direct child with this name, or null.
    Transform* find(const std::string& name) const;
    /// True when ancestor is this transform or one of its ancestors.
    bool isChildOf(const Transform& ancestor) const;
    /// Index among the parent's children.
    int siblingIndex() const;
    /// Moves to index among the parent's children (clamped).
    void setSiblingIndex(int index);
    /// Moves to the end of the parent's children (drawn last in interfaces).
    void setAsLastSibling();

  private:
    friend class GameObject;
    friend class Scene;
    void detachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
};

}  // namespace wb
