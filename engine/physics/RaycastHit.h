// Results and switches shared by the physics queries.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace wb {

class Collider;
class Rigidbody;
class GameObject;

/// Layer mask with every layer set.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< follow Physics::queriesHitTriggers()
    Ignore,     ///< never report triggers
    Collide,    ///< always report triggers
};

/// What a ray or sphere cast hit. Pointers stay valid until the end of the frame.
struct RaycastHit {
    glm::vec3 point{0.0f};           ///< world point of impact
    glm::vec3 normal{0.0f};          ///< unit world surface normal at the point, facing the caster
    float distance = 0.0f;           ///< distance along the cast from its origin, units
    Collider* collider = nullptr;    ///< the collider hit
    Rigidbody* rigidbody = nullptr;  ///< its body, or null for a static collider
    int triangleIndex = -1;          ///< triangle of a (non-convex) mesh collider, else -1

    /// The hit collider's object, or null when nothing was hit.
    GameObject* gameObject() const;
};

}  // namespace wb
