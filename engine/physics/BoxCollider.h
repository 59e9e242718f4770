// An oriented box collider.
#pragma once

#include "engine/physics/Collider.h"

namespace wb {

/// A box of size (full edge lengths, object units) around a local centre; follows the object's scale.
class BoxCollider : public Collider {
  public:
    /// Full size on each local axis, units (default 1, 1, 1).
    const glm::vec3& size() const { return size_; }
    /// Sets the size (negative components are taken as positive).
    void setSize(const glm::vec3& size);
    /// Local centre in the object's space, units.
    glm::vec3 center() const override { return center_; }
    /// Moves the local centre.
    void setCenter(const glm::vec3& c);

  protected:
    BulletPtr<btCollisionShape> buildShape(const glm::vec3& scale, bool dynamic) override;

  private:
    glm::vec3 size_{1.0f};
    glm::vec3 center_{0.0f};
};

}  // namespace wb
