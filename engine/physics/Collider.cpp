/*
 * Ties a collider component to its physics world and answers bounds, nearest-point and ray queries
 * against its own shape. Enabling, disabling and scene moves change the registration, while
 * shapeChanged drops the shape and ensureShape builds it again for the current scale and dynamic
 * mode. Each query first flushes the world, so pending changes are in place, and then works from
 * shape_ and a freshly computed world pose. Without a world or a shape, the queries fall back to a
 * plain answer instead of touching Bullet.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace wb {
namespace {

// Closest point of a convex shape at tr to p; false when p lies inside (or GJK finds no answer).
bool closestOnConvex(const btConvexShape& shape, const btTransform& tr, const btVector3& p, btVector3& out,
                     btScalar& distance) {
    // A sphere of radius zero stands in for p, so the distance GJK finds is measured from p
    // itself.
    btSphereShape point(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&point, &shape, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA.setIdentity();
    input.m_transformA.setOrigin(p);
    input.m_transformB = tr;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    if (!result.m_hasResult || result.m_distance <= 0) return false;
    // The collector holds the point on the second shape, B, which is the collider's.
    out = result.m_pointInWorld;
    distance = result.m_distance;
    return true;
}

// Walks the triangles of a concave shape, keeping the nearest point to p.
struct NearestTriangle : btTriangleCallback {
    btTransform tr;
    btVector3 p;
    btVector3 best;
    btScalar bestDistance = std::numeric_limits<btScalar>::max();
    bool touching = false;
    void processTriangle(btVector3* tri, int, int) override {
        // The callback has no way to end Bullet's walk, so the remaining triangles are skipped
        // here.
        if (touching) return;
        btTriangleShape shape(tri[0], tri[1], tri[2]);
        // A margin would give the triangle thickness, and points just off its surface would count
        // as touching.
        shape.setMargin(0);
        btVector3 q;
        btScalar d;
        if (!closestOnConvex(shape, tr, p, q, d)) {
            touching = true;  // p lies on this triangle
            best = p;
            bestDistance = 0;
            return;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
};

struct SingleRay : btCollisionWorld::RayResultCallback {
    btVector3 normal;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Narrowing the fraction makes later candidates beat this hit, so the nearest one is left
        // at the end.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Shape info is absent for shapes without parts or triangles; -1 then means no triangle.
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

}  // namespace

Collider::~Collider() {
    // The world holds a pointer to this collider, so it must let go before the memory does.
    if (world_) world_->removeCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (world_) world_->colliderChanged(*this);
}

Rigidbody* Collider::resolveBody() const {
    // Starts at the collider's own object and climbs, so the nearest body wins; bodies not
    // registered in a world are passed over.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->world_) return rb;
    return nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = resolveBody();
    // A registered collider accepts only a body in the same world; an unregistered one accepts
    // whichever live body was found.
    return rb && (!world_ || rb->world_ == world_) ? rb : nullptr;
}

int Collider::layer() const {
    return gameObject().layer();
}

void Collider::worldPose(glm::vec3& position, glm::quat& rotation) const {
    // Scale moves the centre here but is otherwise left out of the pose, because ensureShape bakes
    // it into the shape.
    position = transform().transformPoint(center());
    rotation = transform().rotation();
}

bool Collider::ensureShape(bool dynamic) {
    glm::vec3 scale = glm::abs(transform().lossyScale());
    // A null shape is never taken as cached, so a collider with nothing to build calls buildShape
    // again each time.
    if (shape_ && !shapeDirty_ && scale == shapeScale_ && dynamic == shapeDynamic_) return true;
    // The assignment frees the previous shape, so nothing in Bullet may use that one afterwards.
    shape_ = buildShape(scale, dynamic);
    shapeScale_ = scale;
    shapeDynamic_ = dynamic;
    shapeDirty_ = false;
    return shape_ != nullptr;
}

void Collider::shapeChanged() {
    // The world lets go first: nothing in Bullet may point at the old shape when it goes.
    if (world_) world_->colliderShapeChanged(*this);
    shape_.reset();
    shapeDirty_ = true;
}

ColliderBounds Collider::bounds() const {
    if (world_) world_->flush();
    glm::vec3 p;
    glm::quat q;
    worldPose(p, q);
    if (!world_ || !shape_) return ColliderBounds{transform().position(), glm::vec3(0.0f)};
    btVector3 lo, hi;
    shape_->getAabb(toBt(p, q), lo, hi);
    glm::vec3 a = toGlm(lo), b = toGlm(hi);
    // Corners (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3) and extents (1, 2, 3).
    return ColliderBounds{(a + b) * 0.5f, (b - a) * 0.5f};
}

glm::vec3 Collider::closestPoint(const glm::vec3& p) const {
    if (world_) world_->flush();
    if (!world_ || !shape_) return p;
    glm::vec3 pos;
    glm::quat rot;
    worldPose(pos, rot);
    btTransform tr = toBt(pos, rot);
    btVector3 bp = toBt(p);
    if (shape_->isConvex()) {
        btVector3 out;
        btScalar d;
        if (!closestOnConvex(*static_cast<const btConvexShape*>(shape_.get()), tr, bp, out, d)) return p;
        return toGlm(out);
    }
    if (shape_->isConcave()) {
        NearestTriangle walk;
        walk.tr = tr;
        walk.p = bp;
        // A box this large takes in the whole mesh, so the nearest triangle is found however far
        // away p is.
        btVector3 big(1e30f, 1e30f, 1e30f);
        static_cast<const btConcaveShape*>(shape_.get())->processAllTriangles(&walk, -big, big);
        // The distance is still at its starting maximum when no triangle was offered.
        if (walk.touching || walk.bestDistance == std::numeric_limits<btScalar>::max()) return p;
        return toGlm(walk.best);
    }
    return p;
}

bool Collider::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                       float maxDistance) const {
    if (world_) world_->flush();
    float len = glm::length(direction);
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (!world_ || !shape_ || len < 1e-12f || !(maxDistance > 0)) return false;
    // The cap keeps the ray's end point finite when the caller passes infinity.
    float dist = std::min(maxDistance, 1e5f);
    glm::vec3 dir = direction / len;
    glm::vec3 pos;
    glm::quat rot;
    worldPose(pos, rot);
    // A temporary object that joins no world: it only lends the shape a pose, so the ray can meet
    // nothing else.
    btCollisionObject probe;
    probe.setCollisionShape(shape_.get());
    probe.setWorldTransform(toBt(pos, rot));
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    from.setOrigin(toBt(origin));
    to.setOrigin(toBt(origin + dir * dist));
    SingleRay cb;
    // Convex shapes are then cast against with GJK instead of Bullet's default subsimplex method.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(from, to, &probe, shape_.get(), probe.getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    // The fraction runs along the capped ray: 0.25 of 40 units is a distance of 10.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(toGlm(cb.normal));
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = attachedRigidbody();
    hit.triangleIndex = reportsTriangles() ? cb.triangle : -1;
    return true;
}

void Collider::onEnable() {
    scene().system<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::onSceneMoved(Scene& /*from*/, Scene& to) {
    // An unregistered collider has nothing to move; onEnable will register it later.
    if (!world_) return;
    // Leaves the old world before joining the new one, since world_ can name only one.
    world_->removeCollider(*this);
    to.system<PhysicsWorld>().addCollider(*this);
}

}  // namespace wb
