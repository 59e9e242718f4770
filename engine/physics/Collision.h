// What a contact hook is told: the other party and the contact points of one collider pair in one
// fixed step. Pointers are valid for the duration of the hook only (destruction is deferred to the
// end of the frame, but a disabled collider may already have left the world).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace wb {

class Collider;
class Rigidbody;
class GameObject;

/// One point of contact, seen from the collider receiving the hook.
struct ContactPoint {
    glm::vec3 point{0.0f};  ///< world point midway between the two surfaces
    glm::vec3 normal{0.0f, 1.0f,
                     0.0f};   ///< unit world normal pointing from the other collider towards this one
    float separation = 0.0f;  ///< signed distance between the surfaces (negative when overlapping), units
    Collider* thisCollider = nullptr;  ///< the receiving side's collider
    Collider* otherCollider =
        nullptr;  ///< the other side's collider (null on an exit after it was destroyed)
};

/// A contact between the receiving collider and another one.
struct Collision {
    Collider* collider = nullptr;        ///< the other collider (null only if it was destroyed)
    GameObject* gameObject = nullptr;    ///< the other collider's object
    Rigidbody* rigidbody = nullptr;      ///< the other collider's body, or null for a static collider
    Collider* thisCollider = nullptr;    ///< the receiving side's collider
    std::vector<ContactPoint> contacts;  ///< this step's contact points (empty on exit)
    glm::vec3 relativeVelocity{0.0f};  ///< other body's velocity minus this body's, before the step, units/s
    glm::vec3 impulse{0.0f};           ///< total impulse the solver applied to this side this step, N·s

    /// Number of contact points.
    int contactCount() const { return static_cast<int>(contacts.size()); }
    /// Contact point i (0-based); i must be below contactCount().
    const ContactPoint& getContact(int i) const { return contacts[static_cast<std::size_t>(i)]; }
};

}  // namespace wb
