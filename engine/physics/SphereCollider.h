// A sphere collider.
#pragma once

#include "engine/physics/Collider.h"

namespace wb {

/// A sphere of radius (object units) around a local centre; scaled by the object's largest scale axis.
class SphereCollider : public Collider {
  public:
    /// Radius in object units (default 0.5).
    float radius() const { return radius_; }
    /// Sets the radius (negative is taken as positive).
    void setRadius(float r);
    /// Local centre in the object's space, units.
    glm::vec3 center() const override { return center_; }
    /// Moves the local centre.
    void setCenter(const glm::vec3& c);

  protected:
    BulletPtr<btCollisionShape> buildShape(const glm::vec3& scale, bool dynamic) override;

  private:
    float radius_ = 0.5f;
    glm::vec3 center_{0.0f};
};

}  // namespace wb
