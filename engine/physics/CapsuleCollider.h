// A capsule collider: a cylinder with hemispherical caps along one local axis.
#pragma once

#include "engine/physics/Collider.h"

namespace wb {

/// A capsule around a local centre. height is the full length including both caps.
class CapsuleCollider : public Collider {
  public:
    /// The local axis the capsule runs along.
    enum class Direction { X = 0, Y = 1, Z = 2 };

    /// Cap radius in object units (default 0.5).
    float radius() const { return radius_; }
    /// Sets the radius (negative is taken as positive).
    void setRadius(float r);
    /// Full length including the caps, object units (default 2); never shorter than two radii.
    float height() const { return height_; }
    /// Sets the full length (negative is taken as positive).
    void setHeight(float h);
    /// The axis the capsule runs along (default Y).
    Direction direction() const { return direction_; }
    /// Sets the axis.
    void setDirection(Direction d);
    /// Local centre in the object's space, units.
    glm::vec3 center() const override { return center_; }
    /// Moves the local centre.
    void setCenter(const glm::vec3& c);

  protected:
    BulletPtr<btCollisionShape> buildShape(const glm::vec3& scale, bool dynamic) override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Direction direction_ = Direction::Y;
    glm::vec3 center_{0.0f};
};

}  // namespace wb
