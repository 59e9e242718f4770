// Physics queries and settings for game code, on the active scene's world (the scene loaded last;
// the persistent scene's colliders are not searched). Each call is PhysicsWorld's of the same name.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace wb {

class Collider;

/// Static front of the active scene's PhysicsWorld. With no active scene every query finds nothing.
class Physics {
  public:
    /// The active scene's world (made on first use), or null when no scene is active.
    static PhysicsWorld* world();

    /// Gravity of the active world, units/s² (the default when no scene is active).
    static glm::vec3 gravity();
    /// Sets gravity of the active world.
    static void setGravity(const glm::vec3& g);
    /// Makes layers a and b ignore each other (or collide again) in the active world.
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    /// True when layers a and b ignore each other in the active world.
    static bool getIgnoreLayerCollision(int a, int b);
    /// Whether UseGlobal queries report triggers in the active world (default true).
    static bool queriesHitTriggers();
    /// Sets the trigger default of the active world.
    static void setQueriesHitTriggers(bool on);
    /// Moves colliders whose objects moved since the last step, so queries see them where they are now.
    static void syncTransforms();

    /// See PhysicsWorld::raycast.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = PhysicsWorld::kInfinity, std::uint32_t mask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// raycast without the hit details.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = PhysicsWorld::kInfinity, std::uint32_t mask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// See PhysicsWorld::raycastAll.
    static std::vector<RaycastHit> raycastAll(
        const glm::vec3& origin, const glm::vec3& direction, float maxDistance = PhysicsWorld::kInfinity,
        std::uint32_t mask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// See PhysicsWorld::raycastNonAlloc.
    static int raycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* results,
                               int capacity, float maxDistance = PhysicsWorld::kInfinity,
                               std::uint32_t mask = kAllLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// See PhysicsWorld::sphereCast.
    static bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = PhysicsWorld::kInfinity, std::uint32_t mask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// See PhysicsWorld::overlapSphere.
    static std::vector<Collider*> overlapSphere(
        const glm::vec3& centre, float radius, std::uint32_t mask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// See PhysicsWorld::overlapSphereNonAlloc.
    static int overlapSphereNonAlloc(const glm::vec3& centre, float radius, Collider** results, int capacity,
                                     std::uint32_t mask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// See PhysicsWorld::overlapBox.
    static std::vector<Collider*> overlapBox(
        const glm::vec3& centre, const glm::vec3& halfExtents,
        const glm::quat& rotation = glm::quat(1, 0, 0, 0), std::uint32_t mask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// See PhysicsWorld::overlapBoxNonAlloc.
    static int overlapBoxNonAlloc(const glm::vec3& centre, const glm::vec3& halfExtents, Collider** results,
                                  int capacity, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                  std::uint32_t mask = kAllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// See PhysicsWorld::overlapCapsule.
    static std::vector<Collider*> overlapCapsule(
        const glm::vec3& point0, const glm::vec3& point1, float radius, std::uint32_t mask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// See PhysicsWorld::overlapCapsuleNonAlloc.
    static int overlapCapsuleNonAlloc(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                      Collider** results, int capacity, std::uint32_t mask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The point of collider nearest to p (see Collider::closestPoint).
    static glm::vec3 closestPoint(const glm::vec3& p, const Collider& collider);
    /// See PhysicsWorld::computePenetration.
    static bool computePenetration(const Collider& a, const Collider& b, glm::vec3& direction,
                                   float& distance);
};

}  // namespace wb
