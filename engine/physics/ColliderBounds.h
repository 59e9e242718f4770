// A world-space axis-aligned box around a collider, as queries and game code read it.
#pragma once

#include <glm/vec3.hpp>

namespace wb {

/// An axis-aligned box given by centre and half size, in world units.
struct ColliderBounds {
    glm::vec3 center{0.0f};   ///< centre of the box
    glm::vec3 extents{0.0f};  ///< half the size on each axis
    /// Smallest corner.
    glm::vec3 min() const { return center - extents; }
    /// Largest corner.
    glm::vec3 max() const { return center + extents; }
    /// Full size on each axis.
    glm::vec3 size() const { return extents * 2.0f; }
    /// True when p lies inside or on the box.
    bool contains(const glm::vec3& p) const {
        glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    /// True when the two boxes overlap or touch.
    bool intersects(const ColliderBounds& o) const {
        glm::vec3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z;
    }
};

}  // namespace wb
