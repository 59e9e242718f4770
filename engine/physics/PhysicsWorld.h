// The physics of one scene: a Bullet discrete dynamics world, the layer collision matrix, the
// colliders and bodies registered with it, and the queries. It steps once per engine fixed step with
// the fixed step itself (no sub-steps, no interpolation), so a run is repeatable.
//
// Sections of PhysicsWorld.cpp: Bullet plumbing (filters), registration, placing colliders and
// bodies, transform sync, the step, contacts and their hooks, queries.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace wb {

class Collider;
class Rigidbody;

/// Per-scene physics service; `scene.system<PhysicsWorld>()` makes it. Owned by its scene.
class PhysicsWorld : public SceneSystem {
  public:
    /// Makes an empty world with gravity (0, -9.81, 0) and every layer pair colliding.
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    /// Gravity, units/s².
    glm::vec3 gravity() const { return gravity_; }
    /// Sets gravity for every body that uses it.
    void setGravity(const glm::vec3& g);

    /// Sets whether layers a and b (0..31) collide; out-of-range layers are ignored. Takes effect at once.
    void setLayerCollision(int a, int b, bool collide);
    /// True when layers a and b collide (false for out-of-range layers).
    bool layersCollide(int a, int b) const;
    /// The mask of layers that layer collides with (0 for out-of-range).
    std::uint32_t layerCollisionMask(int layer) const;

    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    /// Sets the default for UseGlobal queries.
    void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

    /// Nearest hit along a ray within maxDistance (infinite is capped at 1e5 units) on the layers of
    /// mask; false when nothing is hit or direction is zero.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, std::uint32_t mask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// raycast without the hit details: true when anything is hit.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                 std::uint32_t mask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        return raycast(origin, direction, hit, maxDistance, mask, triggers);
    }
    /// Every collider the ray crosses (nearest hit per collider), sorted by distance.
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity, std::uint32_t mask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// raycastAll into a caller's buffer of capacity entries (the nearest ones); returns the count.
    int raycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* results,
                        int capacity, float maxDistance = kInfinity, std::uint32_t mask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Nearest hit of a sphere of radius swept from origin along direction; false when nothing is hit.
    /// Colliders the sphere already overlaps at its start may be missed.
    bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance = kInfinity, std::uint32_t mask = kAllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Colliders touching a sphere (exact against meshes), in no set order, each once.
    std::vector<Collider*> overlapSphere(
        const glm::vec3& centre, float radius, std::uint32_t mask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// overlapSphere into a caller's buffer; returns how many were written (at most capacity).
    int overlapSphereNonAlloc(const glm::vec3& centre, float radius, Collider** results, int capacity,
                              std::uint32_t mask = kAllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching an oriented box of half extents at centre, turned by rotation.
    std::vector<Collider*> overlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                                      const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                      std::uint32_t mask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// overlapBox into a caller's buffer; returns the count.
    int overlapBoxNonAlloc(const glm::vec3& centre, const glm::vec3& halfExtents, Collider** results,
                           int capacity, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                           std::uint32_t mask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching a capsule whose cap centres are point0 and point1.
    std::vector<Collider*> overlapCapsule(
        const glm::vec3& point0, const glm::vec3& point1, float radius, std::uint32_t mask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// overlapCapsule into a caller's buffer; returns the count.
    int overlapCapsuleNonAlloc(const glm::vec3& point0, const glm::vec3& point1, float radius,
                               Collider** results, int capacity, std::uint32_t mask = kAllLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Smallest move of a (as placed now) that separates it from b: direction (unit, for a) and
    /// distance, units. False when they do not overlap or either has no shape.
    bool computePenetration(const Collider& a, const Collider& b, glm::vec3& direction, float& distance);

    /// Places colliders and bodies added or changed since the last step, so queries see them. Queries
    /// and the step call it; game code rarely needs to.
    void flush();
    /// flush, then moves every collider and body whose object moved since the last step to where its
    /// object is now. The step does this itself; call it to query moved colliders within a frame.
    void syncTransforms();
    /// One simulation step of dt seconds: flush, sync transforms in, step, write dynamic bodies back,
    /// raise contact and trigger hooks. The engine calls it from fixedStep; a call from inside one
    /// of its own hooks is ignored.
    void simulate(float dt);
    /// The engine's fixed step: simulate(dt).
    void fixedStep(float dt) override { simulate(dt); }

    /// Colliders registered (enabled and active).
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    /// Bodies registered (enabled and active).
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    /// Collider pairs in contact (or overlapping, for triggers) after the last step.
    int contactPairCount() const { return static_cast<int>(pairs_.size()); }
    /// The Bullet world, for engine code that needs it directly.
    btDiscreteDynamicsWorld& bulletWorld() const;

    /// Stand-in for an infinite query distance.
    static constexpr float kInfinity = 1e30f;

    /// Engine use (Collider): registers c; it is placed in Bullet at the next flush.
    void addCollider(Collider& c);
    /// Engine use: takes c out at once and raises the exit hooks of its contacts.
    void removeCollider(Collider& c);
    /// Engine use: c's trigger switch changed; it is placed again at the next flush.
    void colliderChanged(Collider& c);
    /// Engine use: c's shape is about to change (size, mesh). The lone shape of a placed body is
    /// swapped in place at the next flush; anything else is placed again.
    void colliderShapeChanged(Collider& c);
    /// Engine use (Rigidbody): registers b; it is built at the next flush.
    void addBody(Rigidbody& b);
    /// Engine use: takes b out at once; its colliders turn static.
    void removeBody(Rigidbody& b);
    /// Engine use: b's kind or centre of mass changed; it is rebuilt at the next flush.
    void bodyChanged(Rigidbody& b);
    /// Engine use: wakes every body whose box overlaps [lo, hi].
    void wakeBodiesIn(const glm::vec3& lo, const glm::vec3& hi);
    /// Engine use (Rigidbody): a body's sleep thresholds changed or it was put to sleep.
    void sleepingChanged() { sleepersKnown_ = false; }
    /// Engine use: true when two Bullet objects may make contact under the layer matrix.
    bool objectsCollide(const btCollisionObject* a, const btCollisionObject* b) const;

  private:
    struct Bullet;
    struct PairKey {
        std::uint64_t a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        std::size_t operator()(const PairKey& k) const { return std::hash<std::uint64_t>()(k.a * 31 + k.b); }
    };
    struct PairState {
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        bool trigger = false;
    };
    struct PendingEvent;

    void detach(Collider& c);
    void reresolveUnder(Rigidbody& b);
    void place(Collider& c);
    void placeStandalone(Collider& c, Rigidbody* body);
    void rebuildBody(Rigidbody& b);
    bool swapShape(Collider& c);
    static glm::vec3 autoCentreOfMass(const Rigidbody& b, const glm::vec3& objPos, const glm::quat& objRot);
    void removeBodyFromBullet(Rigidbody& b);
    // False when no body of this world can be asleep: every one has a zero sleep threshold (the
    // simulation never puts it to sleep) and none was put to sleep by hand. Counted again after a change.
    bool mayHaveSleepers();
    void syncIn(float dt);
    void syncOut();
    void syncStandalone(Collider& c);
    void processContacts();
    void dispatch(const PendingEvent& e);
    void raiseExitsFor(Collider& c);
    bool acceptsTriggers(QueryTriggerInteraction q) const;
    int overlap(const void* shape, const glm::vec3& centre, const glm::quat& rotation, Collider** results,
                int capacity, std::vector<Collider*>* all, std::uint32_t mask,
                QueryTriggerInteraction triggers);

    std::unique_ptr<Bullet> bt_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::uint32_t matrix_[32];
    bool queriesHitTriggers_ = true;
    bool needsFlush_ = false;
    bool stepping_ = false;  // a hook of this step may not start another
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    bool sleepersKnown_ = false, anySleepers_ = true;
    std::vector<Collider*> pendingColliders_;
    std::vector<Collider*> pendingSwaps_;  // lone body shapes whose new shape goes in at the next flush
    std::vector<Rigidbody*> pendingBodies_;
    std::unordered_map<PairKey, PairState, PairKeyHash> pairs_;
};

}  // namespace wb
