/*
 * Forwards static calls to the PhysicsWorld of whichever scene is active at that moment. Nothing
 * is kept here: all but closestPoint look the world up through world() on every call, so a setting
 * stays with the world it was made on. A null world is answered here with a neutral value, and the
 * real work and argument checks are PhysicsWorld's. Its queries flush pending collider changes but
 * do not pick up moved transforms; syncTransforms does that.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"

namespace wb {

// On a compound body this is the object carrying the struck collider, which may be a child of the
// body's object.
GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

PhysicsWorld* Physics::world() {
    Scene* s = SceneManager::activeScene();
    return s ? &s->system<PhysicsWorld>() : nullptr;
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = world();
    return w ? w->gravity() : glm::vec3(0, -9.81f, 0);
}

// Without a scene the value is dropped, so gravity() goes on returning its fallback.
void Physics::setGravity(const glm::vec3& g) {
    if (PhysicsWorld* w = world()) w->setGravity(g);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    // The matrix stores which layers collide, hence the negation. Layers outside 0 to 31 change
    // nothing.
    if (PhysicsWorld* w = world()) w->setLayerCollision(a, b, !ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = world();
    // Layers out of range never collide, so (0, 32) reads as ignored here, yet as not ignored when
    // there is no world.
    return w && !w->layersCollide(a, b);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = world();
    return !w || w->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool on) {
    if (PhysicsWorld* w = world()) w->setQueriesHitTriggers(on);
}

// Also carries out a kinematic body's waiting move target at once, instead of at the next step.
void Physics::syncTransforms() {
    if (PhysicsWorld* w = world()) w->syncTransforms();
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // hit is written only on success. The direction is normalised first: (0, 0, 2) with
    // maxDistance 10 reaches 10 units, not 20.
    return w && w->raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t mask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, std::uint32_t mask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // Each collider appears once, with its nearest hit, sorted by distance.
    return w ? w->raycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

int Physics::raycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* results,
                             int capacity, float maxDistance, std::uint32_t mask,
                             QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // With 5 hits and capacity 2, the nearest 2 are copied and 2 is returned.
    return w ? w->raycastNonAlloc(origin, direction, results, capacity, maxDistance, mask, triggers) : 0;
}

bool Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // hit.distance is the travel of the sphere's centre, hit.point the contact: radius 0.5 against
    // a wall 10 away gives about 9.5.
    return w && w->sphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& centre, float radius, std::uint32_t mask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    return w ? w->overlapSphere(centre, radius, mask, triggers) : std::vector<Collider*>{};
}

int Physics::overlapSphereNonAlloc(const glm::vec3& centre, float radius, Collider** results, int capacity,
                                   std::uint32_t mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // Results are ordered by object id, not distance, so a full array may lack the nearest
    // collider.
    return w ? w->overlapSphereNonAlloc(centre, radius, results, capacity, mask, triggers) : 0;
}

std::vector<Collider*> Physics::overlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                                           const glm::quat& rotation, std::uint32_t mask,
                                           QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // A zero half extent on any axis finds nothing; signs are ignored.
    return w ? w->overlapBox(centre, halfExtents, rotation, mask, triggers) : std::vector<Collider*>{};
}

int Physics::overlapBoxNonAlloc(const glm::vec3& centre, const glm::vec3& halfExtents, Collider** results,
                                int capacity, const glm::quat& rotation, std::uint32_t mask,
                                QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    return w ? w->overlapBoxNonAlloc(centre, halfExtents, results, capacity, rotation, mask, triggers) : 0;
}

std::vector<Collider*> Physics::overlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                               std::uint32_t mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // The points are the centres of the end caps: 2 apart with radius 0.5 makes a capsule 3 long.
    return w ? w->overlapCapsule(point0, point1, radius, mask, triggers) : std::vector<Collider*>{};
}

int Physics::overlapCapsuleNonAlloc(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                    Collider** results, int capacity, std::uint32_t mask,
                                    QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    return w ? w->overlapCapsuleNonAlloc(point0, point1, radius, results, capacity, mask, triggers) : 0;
}

glm::vec3 Physics::closestPoint(const glm::vec3& p, const Collider& collider) {
    return collider.closestPoint(p);
}

bool Physics::computePenetration(const Collider& a, const Collider& b, glm::vec3& direction,
                                 float& distance) {
    PhysicsWorld* w = world();
    // Moving a by distance along direction separates the pair; both outputs stay untouched on
    // false.
    return w && w->computePenetration(a, b, direction, distance);
}

}  // namespace wb
