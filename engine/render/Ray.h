// A half-line in world space, as cameras cast them through the screen.
#pragma once

#include <glm/vec3.hpp>

namespace wb {

/// Origin and unit direction.
struct Ray {
    glm::vec3 origin{0.0f};                 ///< start point, world units
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit direction
    /// The point at distance t along the ray.
    glm::vec3 point(float t) const { return origin + direction * t; }
};

}  // namespace wb
