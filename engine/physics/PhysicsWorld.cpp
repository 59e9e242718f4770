#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace wb {

// ---------------------------------------------------------------------------------------------------
// Bullet plumbing
// ---------------------------------------------------------------------------------------------------

namespace {

// Longest ray or sweep Bullet is asked for: single-precision fractions lose the surface beyond this.
constexpr float kMaxQueryDistance = 1e5f;
// Manifold points further apart than this are kept by Bullet for warm starting but are not contacts.
constexpr float kContactOffset = 0.01f;

Collider* standaloneOf(const btCollisionObject* o) {
    return o && o->getUserIndex() == kColliderObjectTag ? static_cast<Collider*>(o->getUserPointer())
                                                        : nullptr;
}
Rigidbody* bodyOf(const btCollisionObject* o) {
    return o && o->getUserIndex() == kBodyObjectTag ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}
bool isTriggerObject(const btCollisionObject* o) {
    Collider* c = standaloneOf(o);
    return c && c->isTrigger();
}
bool hasBody(const btCollisionObject* o) {
    if (bodyOf(o)) return true;
    Collider* c = standaloneOf(o);
    return c && c->placedBody();
}
Rigidbody* ownerBody(const btCollisionObject* o) {
    if (Rigidbody* b = bodyOf(o)) return b;
    Collider* c = standaloneOf(o);
    return c ? c->placedBody() : nullptr;
}
bool isDynamic(const btCollisionObject* o) {
    Rigidbody* b = bodyOf(o);
    return b && !b->isKinematic();
}

// The collider a manifold point or query result belongs to: a standalone object is its collider; a
// body's compound names its child by index.
Collider* colliderOf(const btCollisionObject* o, int childIndex) {
    if (Collider* c = standaloneOf(o)) return c;
    if (Rigidbody* b = bodyOf(o)) {
        const auto& list = b->shapeColliders();
        if (list.empty()) return nullptr;
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < list.size()) return list[childIndex];
        return list.front();
    }
    return nullptr;
}

std::uint64_t packId(ObjectId id) {
    return (std::uint64_t(id.slot) << 32) | id.gen;
}

// Layer of a Bullet object for the collision matrix: a standalone collider's object, or the body's.
int objectLayer(const btCollisionObject* o) {
    if (Collider* c = standaloneOf(o)) return c->layer();
    if (Rigidbody* b = bodyOf(o)) return b->gameObject().layer();
    return 0;
}

class LayerDispatcher : public btCollisionDispatcher {
  public:
    LayerDispatcher(btCollisionConfiguration* config, const PhysicsWorld& world)
        : btCollisionDispatcher(config), world_(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && world_.objectsCollide(a, b);
    }

  private:
    const PhysicsWorld& world_;
};

// Which pairs are worth tracking at all: something dynamic must take part, or a trigger with a body
// on either side. Static geometry never pairs with static geometry.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        Rigidbody* ra = ownerBody(a);
        if (ra && ra == ownerBody(b)) return false;  // a body never touches itself
        if (isTriggerObject(a) || isTriggerObject(b)) return hasBody(a) || hasBody(b);
        return isDynamic(a) || isDynamic(b);
    }
};

// The filter every query applies: layer mask, triggers, and only colliders still registered.
struct QueryFilter {
    std::uint32_t mask;
    bool triggers;
    bool accept(const Collider* c) const {
        if (!c || !c->isActiveAndEnabled()) return false;
        if (!((mask >> c->layer()) & 1u)) return false;
        return triggers || !c->isTrigger();
    }
    bool acceptObject(const btCollisionObject* o) const {
        if (Collider* c = standaloneOf(o)) return accept(c);
        if (Rigidbody* b = bodyOf(o)) {
            for (Collider* c : b->shapeColliders())
                if (accept(c)) return true;
        }
        return false;
    }
};

struct RayCollector : btCollisionWorld::RayResultCallback {
    struct Hit {
        Collider* collider;
        btScalar fraction;
        btVector3 normal;
        int triangle;
    };
    QueryFilter filter;
    bool all = false;
    bool found = false;
    Hit best{};
    std::vector<Hit> hits;

    explicit RayCollector(QueryFilter f) : filter(f) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_collisionObject, index);
        if (!filter.accept(c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Hit h{c, r.m_hitFraction, n, index};
        if (all) {
            auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& x) { return x.collider == c; });
            if (it == hits.end())
                hits.push_back(h);
            else if (h.fraction < it->fraction)
                *it = h;
            return m_closestHitFraction;
        }
        best = h;
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    bool found = false;
    Collider* collider = nullptr;
    btVector3 point, normal;
    int triangle = -1;

    explicit SweepCollector(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_hitCollisionObject, index);
        if (!filter.accept(c) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        found = true;
        collider = c;
        triangle = index;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Overlap queries only ask whether each collider is touched, so they stop at the first triangle
// that touches instead of gathering every contact as a contact test would: a damage sphere on a
// planet covers hundreds of triangles of each chunk. The answer is GJK's alone: the cores (the shapes
// without their margins) overlap, or lie no further apart than the two margins. No penetration depth is
// wanted, so none is solved for; that solver is slow exactly where a query sits on a vertex or an edge.
bool convexTouches(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb) {
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess.fuzzyZero() ? btVector3(1, 0, 0) : guess, result))
        return result.distance <= a.getMargin() + b.getMargin();
    // Inside: the cores overlap. GJK gives up only on shapes that touch at a point or along a face.
    return true;
}

struct TriangleProbe : btTriangleCallback {
    const btConvexShape& query;
    btTransform queryLocal;
    bool hit = false;
    TriangleProbe(const btConvexShape& q, const btTransform& t) : query(q), queryLocal(t) {}
    void processTriangle(btVector3* tri, int, int) override {
        if (hit) return;
        btTriangleShape shape(tri[0], tri[1], tri[2]);
        shape.setMargin(0);
        hit = convexTouches(query, queryLocal, shape, btTransform::getIdentity());
    }
};

// Walks a mesh collider's tree directly, so that once a triangle touches, the remaining nodes cost
// only the walk (the generic triangle walk would still fetch every triangle's vertices).
struct TreeProbe : btNodeOverlapCallback {
    const btStridingMeshInterface& mesh;
    btVector3 scale;
    const btConvexShape& query;
    btTransform queryLocal;
    bool hit = false;
    TreeProbe(const btStridingMeshInterface& m, const btVector3& s, const btConvexShape& q,
              const btTransform& t)
        : mesh(m), scale(s), query(q), queryLocal(t) {}
    void processNode(int subPart, int triangleIndex) override {
        if (hit) return;
        const unsigned char* verts;
        const unsigned char* idx;
        int numVerts, vstride, istride, numFaces;
        PHY_ScalarType vtype, itype;
        mesh.getLockedReadOnlyVertexIndexBase(&verts, numVerts, vtype, vstride, &idx, istride, numFaces,
                                              itype, subPart);
        // Mesh colliders always store float vertices and 32-bit indices.
        const auto* tri = reinterpret_cast<const std::uint32_t*>(idx + triangleIndex * istride);
        btVector3 p[3];
        for (int k = 0; k < 3; ++k) {
            const auto* v =
                reinterpret_cast<const float*>(verts + tri[k] * static_cast<std::uint32_t>(vstride));
            p[k] = btVector3(v[0], v[1], v[2]) * scale;
        }
        mesh.unLockReadOnlyVertexBase(subPart);
        btTriangleShape shape(p[0], p[1], p[2]);
        shape.setMargin(0);
        hit = convexTouches(query, queryLocal, shape, btTransform::getIdentity());
    }
};

bool shapeTouches(const btConvexShape& query, const btTransform& qt, const btCollisionShape& shape,
                  const btTransform& st) {
    if (shape.isConvex()) return convexTouches(query, qt, static_cast<const btConvexShape&>(shape), st);
    if (!shape.isConcave()) return false;
    btTransform local = st.inverse() * qt;
    btVector3 lo, hi;
    query.getAabb(local, lo, hi);
    if (shape.getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        const auto& scaled = static_cast<const btScaledBvhTriangleMeshShape&>(shape);
        const btVector3& s = scaled.getLocalScaling();
        auto* tree = const_cast<btBvhTriangleMeshShape*>(scaled.getChildShape());
        if (s.x() > 1e-12f && s.y() > 1e-12f && s.z() > 1e-12f && tree->getOptimizedBvh()) {
            TreeProbe probe(*tree->getMeshInterface(), s, query, local);
            tree->getOptimizedBvh()->reportAabbOverlappingNodex(&probe, lo / s, hi / s);
            return probe.hit;
        }
    }
    TriangleProbe probe(query, local);
    static_cast<const btConcaveShape&>(shape).processAllTriangles(&probe, lo, hi);
    return probe.hit;
}

struct AabbCandidates : btBroadphaseAabbCallback {
    QueryFilter filter;
    std::vector<const btCollisionObject*> found;
    explicit AabbCandidates(QueryFilter f) : filter(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (filter.acceptObject(o)) found.push_back(o);
        return true;
    }
};

struct PenetrationCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* a;
    btScalar depth = 0;
    btVector3 direction{0, 0, 0};
    explicit PenetrationCollector(const btCollisionObject* first) : a(first) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar d = -cp.getDistance();
        if (d <= depth) return 0;
        depth = d;
        // The normal points from the second object towards the first: a moves along it to separate.
        direction = w0->getCollisionObject() == a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
};

// The world frame of a collider's shape.
btTransform worldFrame(const Collider& c) {
    return toBt(c.transform().transformPoint(c.center()), c.transform().rotation());
}

// True when a shape's frame relative to its body's is not the body's own.
bool isOffset(const btTransform& rel) {
    return rel.getOrigin().length2() > 1e-10f || std::fabs(std::fabs(rel.getRotation().w()) - 1) > 1e-6f;
}

// Wakes every dynamic body the broadphase holds in a box (and restarts the sleep clock of the awake).
struct WakeInBox : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        Rigidbody* b = bodyOf(o);
        if (b && !b->isKinematic()) o->activate(true);
        return true;
    }
};

// Drops the contact algorithms of every pair that involves one of a sorted list of proxies.
struct CleanPairsOf : btOverlapCallback {
    const std::vector<const btBroadphaseProxy*>& proxies;
    btOverlappingPairCache& cache;
    btDispatcher& dispatcher;
    CleanPairsOf(const std::vector<const btBroadphaseProxy*>& p, btOverlappingPairCache& c, btDispatcher& d)
        : proxies(p), cache(c), dispatcher(d) {}
    bool processOverlap(btBroadphasePair& pair) override {
        if (std::binary_search(proxies.begin(), proxies.end(), pair.m_pProxy0) ||
            std::binary_search(proxies.begin(), proxies.end(), pair.m_pProxy1))
            cache.cleanOverlappingPair(pair, &dispatcher);
        return false;  // the pair itself stays
    }
};

template <class T>
void eraseValue(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

}  // namespace

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    LayerDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world;
    std::vector<Collider*> scratch;  // overlap results before they are copied out

    explicit Bullet(const PhysicsWorld& w)
        : dispatcher(&config, w), world(&dispatcher, &broadphase, &solver, &config) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Sleeping and static objects keep their boxes; moved static colliders update their own.
        world.setForceUpdateAllAabbs(false);
    }
};

struct PhysicsWorld::PendingEvent {
    enum Kind { Enter, Stay, Exit } kind;
    PairKey key;
    PairState state;
    std::vector<ContactPoint> contacts;  // as seen from state.a: normals point from b towards a
    glm::vec3 impulse{0.0f};             // on a
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
};

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), bt_(std::make_unique<Bullet>(*this)) {
    for (auto& m : matrix_)
        m = kAllLayers;
    bt_->world.setGravity(toBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // The scene clears its objects before its systems, so normally nothing is left; if something
    // is, take it out of Bullet and forget this world so its component cannot call back.
    for (Collider* c : std::vector<Collider*>(colliders_)) {
        if (c->inBulletWorld_) bt_->world.removeCollisionObject(c->object_.get());
        c->inBulletWorld_ = false;
        c->placed_ = false;
        c->body_ = nullptr;
        c->world_ = nullptr;
    }
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) {
        removeBodyFromBullet(*b);
        b->colliders_.clear();
        b->world_ = nullptr;
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() const {
    return bt_->world;
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    gravity_ = g;
    bt_->world.setGravity(toBt(g));
    // Bullet only reaches awake bodies; set the rest too so they fall right when they wake.
    for (Rigidbody* b : bodies_)
        b->applyGravityFlag();
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (matrix_[a] >> b) & 1u;
}

std::uint32_t PhysicsWorld::layerCollisionMask(int layer) const {
    return layer < 0 || layer > 31 ? 0u : matrix_[layer];
}

bool PhysicsWorld::objectsCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    return layersCollide(objectLayer(a), objectLayer(b));
}

// ---------------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    if (c.world_ == this) return;
    c.world_ = this;
    c.placed_ = false;
    colliders_.push_back(&c);
    pendingColliders_.push_back(&c);
    needsFlush_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.world_ != this) return;
    detach(c);
    c.world_ = nullptr;
    eraseValue(colliders_, &c);
    eraseValue(pendingColliders_, &c);
    eraseValue(pendingSwaps_, &c);
    raiseExitsFor(c);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.world_ == this) detach(c);
}

void PhysicsWorld::colliderShapeChanged(Collider& c) {
    if (c.world_ != this) return;
    if (c.swapPending_ && c.placed_) return;  // its body already let go of the old shape
    // A cratered piece rebuilds its hull often: a body made of this one shape keeps its place in
    // Bullet (broadphase proxy, pairs, velocity) and only has its shape swapped at the next flush.
    Rigidbody* b = c.body_;
    const bool lone = c.placed_ && c.compoundChild_ && c.shape_ && b && b->world_ == this &&
                      b->inBulletWorld_ && !b->dirty_ && b->colliders_.size() == 1 &&
                      b->colliders_[0] == &c && b->body_->getCollisionShape() == c.shape_.get();
    if (c.placed_ && c.compoundChild_ && b && b->inBulletWorld_ && mayHaveSleepers()) {
        // What sleeps on the body must fall if the new shape no longer holds it up. The broadphase
        // finds who is near: a frame of craters on every body would make a walk of all bodies
        // quadratic. In a world where nothing can sleep there is nobody to wake.
        btVector3 lo, hi;
        b->body_->getAabb(lo, hi);
        WakeInBox wake;
        bt_->broadphase.aabbTest(lo, hi, wake);
    }
    if (!lone) {
        detach(c);
        return;
    }
    // The body stops pointing at the old shape before it goes. The contact algorithms of its pairs,
    // made for the old shape, go at the flush (one walk of the pairs for every swap of the frame);
    // no step or contact test runs before it.
    b->body_->setCollisionShape(b->empty_.get());
    c.swapPending_ = true;
    pendingSwaps_.push_back(&c);
    needsFlush_ = true;
}

bool PhysicsWorld::mayHaveSleepers() {
    if (!sleepersKnown_) {
        // Bullet lets a body fall asleep only below both thresholds: a zero one keeps it awake.
        anySleepers_ = std::any_of(bodies_.begin(), bodies_.end(), [](const Rigidbody* b) {
            return (b->sleepLinear_ > 0.0f && b->sleepAngular_ > 0.0f) || b->sleptByHand_;
        });
        sleepersKnown_ = true;
    }
    return anySleepers_;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    if (b.world_ == this) return;
    sleepersKnown_ = false;
    b.world_ = this;
    b.dirty_ = true;
    b.applyGravityFlag();
    bodies_.push_back(&b);
    pendingBodies_.push_back(&b);
    reresolveUnder(b);
    needsFlush_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    if (b.world_ != this) return;
    sleepersKnown_ = false;
    b.world_ = nullptr;  // first, so colliders resolving their body pass over it
    if (b.inBulletWorld_) {
        btVector3 lo, hi;
        b.body_->getAabb(lo, hi);
        removeBodyFromBullet(b);
        wakeBodiesIn(toGlm(lo), toGlm(hi));
    }
    for (Collider* c : b.colliders_) {
        c->placed_ = false;
        c->body_ = nullptr;
        c->compoundChild_ = false;
        pendingColliders_.push_back(c);
    }
    b.colliders_.clear();
    while (b.compound_->getNumChildShapes() > 0)
        b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
    // Triggers riding on this body become static ones.
    for (Collider* c : colliders_)
        if (c->body_ == &b) detach(*c);
    // Only colliders that had this body change: the nearest body above every other one is unchanged.
    eraseValue(bodies_, &b);
    eraseValue(pendingBodies_, &b);
    needsFlush_ = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& b) {
    if (b.world_ != this) return;
    // Children rebuild too: a mesh turns into its hull when its body starts to move on its own.
    for (Collider* c : std::vector<Collider*>(b.colliders_))
        detach(*c);
    removeBodyFromBullet(b);
    while (b.compound_->getNumChildShapes() > 0)
        b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
    b.dirty_ = true;
    pendingBodies_.push_back(&b);
    reresolveUnder(b);  // triggers on the body change their filter flags
    needsFlush_ = true;
}

void PhysicsWorld::reresolveUnder(Rigidbody& b) {
    // Only colliders at or below the body's object can resolve to it: a walk of that subtree, not of
    // every collider in the world (spawning many bodies in one frame would otherwise be quadratic).
    std::vector<const Transform*> stack{&b.transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        for (const auto& component : t->gameObject().components()) {
            auto* c = dynamic_cast<Collider*>(component.get());
            if (!c || c->world_ != this || !c->placed_) continue;
            Rigidbody* rb = c->resolveBody();
            if (rb && rb->world_ != this) rb = nullptr;
            const bool child = rb && !c->isTrigger_;
            if (rb != c->body_ || child != c->compoundChild_) detach(*c);
        }
        for (const Transform* k : t->children())
            stack.push_back(k);
    }
}

void PhysicsWorld::wakeBodiesIn(const glm::vec3& lo, const glm::vec3& hi) {
    btVector3 a = toBt(lo), b = toBt(hi);
    for (Rigidbody* body : bodies_) {
        if (!body->inBulletWorld_ || body->kinematic_) continue;
        btVector3 l, h;
        body->body_->getAabb(l, h);
        if (TestAabbAgainstAabb2(a, b, l, h)) body->body_->activate(true);
    }
}

// ---------------------------------------------------------------------------------------------------
// Placing colliders and bodies
// ---------------------------------------------------------------------------------------------------

void PhysicsWorld::removeBodyFromBullet(Rigidbody& b) {
    if (b.inBulletWorld_) bt_->world.removeRigidBody(b.body_.get());
    b.inBulletWorld_ = false;
    // A lone collider's shape may be about to go; the body must not keep pointing at it.
    b.body_->setCollisionShape(b.empty_.get());
}

void PhysicsWorld::detach(Collider& c) {
    if (c.placed_) {
        if (c.compoundChild_ && c.body_) {
            Rigidbody& b = *c.body_;
            eraseValue(b.colliders_, &c);
            removeBodyFromBullet(b);
            while (b.compound_->getNumChildShapes() > 0)
                b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
            b.dirty_ = true;
            pendingBodies_.push_back(&b);
        } else if (c.inBulletWorld_) {
            btVector3 lo, hi;
            c.object_->getCollisionShape()->getAabb(c.object_->getWorldTransform(), lo, hi);
            bt_->world.removeCollisionObject(c.object_.get());
            c.inBulletWorld_ = false;
            if (!c.body_) wakeBodiesIn(toGlm(lo), toGlm(hi));  // what rested on it must fall
        }
    }
    c.placed_ = false;
    c.body_ = nullptr;
    c.compoundChild_ = false;
    c.swapPending_ = false;
    if (c.world_ == this &&
        std::find(pendingColliders_.begin(), pendingColliders_.end(), &c) == pendingColliders_.end())
        pendingColliders_.push_back(&c);
    needsFlush_ = true;
}

void PhysicsWorld::place(Collider& c) {
    if (c.world_ != this || c.placed_) return;
    Rigidbody* rb = c.resolveBody();
    if (rb && rb->world_ != this) rb = nullptr;
    bool child = rb && !c.isTrigger_;
    c.placed_ = true;
    c.swapPending_ = false;
    c.placedParent_ = c.transform().parent();
    c.body_ = rb;
    c.compoundChild_ = child;
    if (!c.ensureShape(child && !rb->kinematic_)) return;  // nothing to collide with
    if (child) {
        rb->colliders_.push_back(&c);
        removeBodyFromBullet(*rb);
        while (rb->compound_->getNumChildShapes() > 0)
            rb->compound_->removeChildShapeByIndex(rb->compound_->getNumChildShapes() - 1);
        rb->dirty_ = true;
        pendingBodies_.push_back(rb);
        return;
    }
    placeStandalone(c, rb);
}

void PhysicsWorld::placeStandalone(Collider& c, Rigidbody* body) {
    if (!c.object_) c.object_ = makeOwned<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    o.setUserPointer(&c);
    o.setUserIndex(kColliderObjectTag);
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    c.worldPose(c.lastPosition_, c.lastRotation_);
    o.setWorldTransform(toBt(c.lastPosition_, c.lastRotation_));
    // Static geometry sleeps so that sleeping bodies resting on it cost nothing; a trigger riding a
    // body stays awake to keep testing against everything.
    o.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    bt_->world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c.inBulletWorld_ = true;
    if (!body) {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        wakeBodiesIn(toGlm(lo), toGlm(hi));
    }
}

void PhysicsWorld::rebuildBody(Rigidbody& b) {
    removeBodyFromBullet(b);
    btCompoundShape& compound = *b.compound_;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    Transform& t = b.transform();
    glm::vec3 objPos = t.position();
    glm::quat objRot = t.rotation();

    std::vector<Collider*> shaped;
    for (Collider* c : b.colliders_)
        if (c->shape_) shaped.push_back(c);
    b.colliders_ = shaped;

    if (b.comAuto_) b.com_ = autoCentreOfMass(b, objPos, objRot);
    btTransform frame = toBt(objPos + objRot * b.com_, objRot);
    btTransform inv = frame.inverse();
    bool offsetChild = false;
    for (Collider* c : b.colliders_) {
        btTransform rel = inv * worldFrame(*c);
        offsetChild = offsetChild || isOffset(rel);
        compound.addChildShape(rel, c->shape_.get());
    }
    // A lone collider centred on the body is used as it is: cheaper, exact inertia, and Bullet sweeps
    // only convex shapes for continuous detection.
    bool direct =
        b.colliders_.size() == 1 && !offsetChild && &b.colliders_[0]->gameObject() == &b.gameObject();
    if (direct) compound.removeChildShapeByIndex(0);
    btRigidBody& body = *b.body_;
    body.setCollisionShape(b.colliders_.empty() ? b.empty_.get()
                           : direct             ? b.colliders_[0]->shape_.get()
                                                : static_cast<btCollisionShape*>(&compound));

    btVector3 inertia(0, 0, 0);
    if (b.colliders_.empty())
        inertia = btVector3(1, 1, 1) * (b.mass_ / 6);
    else if (b.colliders_.size() == 1 && !offsetChild)
        b.colliders_[0]->shape_->calculateLocalInertia(b.mass_, inertia);
    else
        compound.calculateLocalInertia(b.mass_, inertia);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic_) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        body.setMassProps(b.mass_, inertia);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    body.setDamping(0, 0);
    body.setSleepingThresholds(b.sleepLinear_, b.sleepAngular_);
    b.applyFactors();
    body.setCenterOfMassTransform(frame);
    b.writtenPosition_ = objPos;
    b.writtenRotation_ = objRot;
    b.hasWritten_ = true;
    bt_->world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.applyGravityFlag();  // addRigidBody hands out the world's gravity; the body's own switch wins
    b.setCollisionDetectionMode(b.ccd_);
    b.inBulletWorld_ = true;
    b.dirty_ = false;
    if (!b.kinematic_) body.activate(true);
}

glm::vec3 PhysicsWorld::autoCentreOfMass(const Rigidbody& b, const glm::vec3& objPos,
                                         const glm::quat& objRot) {
    // Centre of mass from the colliders, each weighted by the volume of its box.
    glm::vec3 sum(0.0f);
    float weight = 0;
    for (Collider* c : b.colliders_) {
        btVector3 lo, hi;
        c->shape_->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 d = hi - lo;
        float w = std::max(d.x() * d.y() * d.z(), 1e-9f);
        glm::vec3 p;
        glm::quat q;
        c->worldPose(p, q);
        sum += p * w;
        weight += w;
    }
    return weight > 0 ? glm::inverse(objRot) * (sum / weight - objPos) : glm::vec3(0.0f);
}

bool PhysicsWorld::swapShape(Collider& c) {
    // Anything that touched the body or the collider since the shape changed (another collider, a
    // kind change, a removal) or a shape that is no longer the body's own takes the full path.
    Rigidbody* b = c.body_;
    const bool lone = c.placed_ && c.compoundChild_ && b && b->world_ == this && b->inBulletWorld_ &&
                      !b->dirty_ && b->colliders_.size() == 1 && b->colliders_[0] == &c &&
                      &c.gameObject() == &b->gameObject() && b->body_->getCollisionShape() == b->empty_.get();
    const bool rescaled = glm::abs(c.transform().lossyScale()) != c.shapeScale_;
    if (!lone || rescaled || !c.ensureShape(!b->kinematic_)) {
        detach(c);  // an empty new shape included: the body is rebuilt without it
        return false;
    }
    Transform& t = b->transform();
    const glm::vec3 objPos = t.position();
    const glm::quat objRot = t.rotation();
    const glm::vec3 com = b->comAuto_ ? autoCentreOfMass(*b, objPos, objRot) : b->com_;
    const btTransform frame = toBt(objPos + objRot * com, objRot);
    if (isOffset(frame.inverse() * worldFrame(c))) {
        detach(c);  // the shape moved off the centre of mass: it belongs in the compound
        return false;
    }
    // What rebuildBody sets from the shape, and nothing else: velocities, damping, factors, gravity
    // and sleeping thresholds stay as they are.
    b->com_ = com;
    btRigidBody& body = *b->body_;
    body.setCollisionShape(c.shape_.get());
    if (b->kinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        c.shape_->calculateLocalInertia(b->mass_, inertia);
        body.setMassProps(b->mass_, inertia);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    body.setCenterOfMassTransform(frame);
    b->writtenPosition_ = objPos;
    b->writtenRotation_ = objRot;
    b->hasWritten_ = true;
    bt_->world.updateSingleAabb(&body);
    b->setCollisionDetectionMode(b->ccd_);  // the swept sphere follows the new shape's size
    if (!b->kinematic_) body.activate(true);
    return true;
}

void PhysicsWorld::flush() {
    if (!needsFlush_) return;
    needsFlush_ = false;
    // Swaps first: a fallback among them queues its collider and body for the steps below.
    std::vector<Collider*> swaps;
    swaps.swap(pendingSwaps_);
    std::vector<const btBroadphaseProxy*> swapped;
    for (Collider* c : swaps)
        if (c->swapPending_) {
            c->swapPending_ = false;
            if (swapShape(*c)) swapped.push_back(c->body_->body_->getBroadphaseHandle());
        }
    if (!swapped.empty()) {
        // Bullet's rule for a shape changed under a live object: the algorithms of its pairs go (the
        // pairs stay, and get algorithms for the new shape at the next step).
        std::sort(swapped.begin(), swapped.end());
        CleanPairsOf clean(swapped, *bt_->world.getPairCache(), bt_->dispatcher);
        bt_->world.getPairCache()->processAllOverlappingPairs(&clean, &bt_->dispatcher);
    }
    std::vector<Collider*> colliders;
    colliders.swap(pendingColliders_);
    for (Collider* c : colliders)
        place(*c);
    std::vector<Rigidbody*> bodies;
    bodies.swap(pendingBodies_);
    std::sort(bodies.begin(), bodies.end());
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    for (Rigidbody* b : bodies)
        if (b->world_ == this && b->dirty_) rebuildBody(*b);
    needsFlush_ = !pendingColliders_.empty() || !pendingBodies_.empty() || !pendingSwaps_.empty();
}

// ---------------------------------------------------------------------------------------------------
// Transform sync
// ---------------------------------------------------------------------------------------------------

void PhysicsWorld::syncStandalone(Collider& c) {
    glm::vec3 p;
    glm::quat q;
    c.worldPose(p, q);
    if (p == c.lastPosition_ && q == c.lastRotation_) return;
    btCollisionObject& o = *c.object_;
    btVector3 lo0, hi0, lo1, hi1;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo0, hi0);
    o.setWorldTransform(toBt(p, q));
    bt_->world.updateSingleAabb(&o);
    c.lastPosition_ = p;
    c.lastRotation_ = q;
    if (!c.body_) {
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo1, hi1);
        lo0.setMin(lo1);
        hi0.setMax(hi1);
        wakeBodiesIn(toGlm(lo0), toGlm(hi0));
    }
}

void PhysicsWorld::syncTransforms() {
    // A change of scale rebuilds the shape; a change of parent may hand the collider to another body.
    for (Collider* c : colliders_)
        if (c->placed_ && (c->transform().parent() != c->placedParent_ ||
                           (c->shape_ && glm::abs(c->transform().lossyScale()) != c->shapeScale_)))
            detach(*c);
    flush();
    for (Collider* c : colliders_)
        if (c->inBulletWorld_) syncStandalone(*c);

    for (Rigidbody* b : bodies_) {
        if (!b->inBulletWorld_) continue;
        btRigidBody& body = *b->body_;
        Transform& t = b->transform();
        glm::vec3 objPos = t.position();
        glm::quat objRot = t.rotation();
        if (b->kinematic_) {
            if (b->hasMovePosition_ || b->hasMoveRotation_) {
                if (b->hasMovePosition_) objPos = b->movePosition_;
                if (b->hasMoveRotation_) objRot = b->moveRotation_;
                t.setPositionAndRotation(objPos, objRot);
                b->hasMovePosition_ = b->hasMoveRotation_ = false;
            }
            // Bullet derives the kinematic velocity from the change of transform over the step.
            body.setWorldTransform(toBt(objPos + objRot * b->com_, objRot));
            bt_->world.updateSingleAabb(&body);
        } else if (!b->hasWritten_ || objPos != b->writtenPosition_ || objRot != b->writtenRotation_) {
            // Someone moved the object: teleport the body there.
            body.setCenterOfMassTransform(toBt(objPos + objRot * b->com_, objRot));
            body.activate(true);
            bt_->world.updateSingleAabb(&body);
            b->writtenPosition_ = objPos;
            b->writtenRotation_ = objRot;
            b->hasWritten_ = true;
        }
        // Colliders on child objects follow their objects inside the compound.
        if (body.getCollisionShape() != b->compound_.get()) continue;
        btTransform inv = body.getWorldTransform().inverse();
        btCompoundShape& compound = *b->compound_;
        bool moved = false;
        for (std::size_t i = 0; i < b->colliders_.size(); ++i) {
            Collider* c = b->colliders_[i];
            if (&c->gameObject() == &b->gameObject()) continue;
            glm::vec3 p;
            glm::quat q;
            c->worldPose(p, q);
            btTransform rel = inv * toBt(p, q);
            const btTransform& cur = compound.getChildTransform(static_cast<int>(i));
            if ((rel.getOrigin() - cur.getOrigin()).length2() > 1e-10f ||
                std::fabs(std::fabs(rel.getRotation().dot(cur.getRotation())) - 1) > 1e-7f) {
                compound.updateChildTransform(static_cast<int>(i), rel, false);
                moved = true;
            }
        }
        if (moved) {
            compound.recalculateLocalAabb();
            bt_->world.updateSingleAabb(&body);
        }
    }
}

void PhysicsWorld::syncIn(float dt) {
    syncTransforms();
    for (Rigidbody* b : bodies_) {
        if (!b->inBulletWorld_) continue;
        btRigidBody& body = *b->body_;
        if (!b->kinematic_ && body.isActive()) {
            body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + b->drag_ * dt)));
            btVector3 w = body.getAngularVelocity() * (1.0f / (1.0f + b->angularDrag_ * dt));
            float speed = w.length();
            if (speed > b->maxAngularVelocity_) w *= b->maxAngularVelocity_ / speed;
            body.setAngularVelocity(w);
        }
        b->preStepVelocity_ = toGlm(body.getLinearVelocity());
    }
}

void PhysicsWorld::syncOut() {
    for (Rigidbody* b : bodies_) {
        if (!b->inBulletWorld_ || b->kinematic_) continue;
        const btTransform& tr = b->body_->getWorldTransform();
        glm::quat q = toGlm(tr.getRotation());
        glm::vec3 p = toGlm(tr.getOrigin()) - q * b->com_;
        Transform& t = b->transform();
        if (b->hasWritten_ && p == b->writtenPosition_ && q == b->writtenRotation_) continue;
        t.setPositionAndRotation(p, q);
        // Keep what the transform reads back, so the next sync knows nobody else moved it.
        b->writtenPosition_ = t.position();
        b->writtenRotation_ = t.rotation();
        b->hasWritten_ = true;
    }
    for (Collider* c : colliders_)
        if (c->inBulletWorld_ && c->body_) syncStandalone(*c);
}

// ---------------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------------

void PhysicsWorld::simulate(float dt) {
    if (!(dt > 0) || stepping_) return;
    stepping_ = true;
    syncIn(dt);
    bt_->world.stepSimulation(dt, 0);  // exactly one step of dt: no sub-steps, no interpolation
    syncOut();
    processContacts();
    stepping_ = false;
}

// ---------------------------------------------------------------------------------------------------
// Contacts and their hooks
// ---------------------------------------------------------------------------------------------------

void PhysicsWorld::processContacts() {
    struct Building {
        Collider* a;
        Collider* b;
        bool touching = false;
        std::vector<ContactPoint> contacts;
        glm::vec3 impulse{0.0f};
    };
    std::unordered_map<PairKey, Building, PairKeyHash> current;
    btDispatcher& d = bt_->dispatcher;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* ca = colliderOf(oa, pt.m_index0);
            Collider* cb = colliderOf(ob, pt.m_index1);
            if (!ca || !cb || ca == cb || !ca->world_ || !cb->world_) continue;
            if (ca->body_ && ca->body_ == cb->body_) continue;
            if (!layersCollide(ca->layer(), cb->layer())) continue;
            bool trigger = ca->isTrigger_ || cb->isTrigger_;
            float dist = pt.getDistance();
            if (dist > (trigger ? 0.0f : kContactOffset)) continue;
            bool swap = packId(cb->id()) < packId(ca->id());
            PairKey key = swap ? PairKey{packId(cb->id()), packId(ca->id())}
                               : PairKey{packId(ca->id()), packId(cb->id())};
            auto [it, fresh] = current.try_emplace(key);
            Building& bld = it->second;
            if (fresh) {
                bld.a = swap ? cb : ca;
                bld.b = swap ? ca : cb;
            }
            bld.touching = true;
            if (trigger) continue;
            glm::vec3 normal = toGlm(pt.m_normalWorldOnB);  // from the manifold's second object to its first
            if (swap) normal = -normal;
            ContactPoint cp;
            cp.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = normal;
            cp.separation = dist;
            bld.contacts.push_back(cp);
            bld.impulse += normal * pt.getAppliedImpulse();
        }
    }

    auto velocityOf = [](const Ref<Rigidbody>& r) {
        Rigidbody* b = r.get();
        return b ? b->preStepVelocity_ : glm::vec3(0.0f);
    };
    auto awake = [](const Ref<Rigidbody>& r) {
        Rigidbody* b = r.get();
        return b && b->inBulletWorld_ && !b->kinematic_ && b->body_->isActive();
    };
    std::vector<PendingEvent> events;
    std::unordered_map<PairKey, PairState, PairKeyHash> next;
    next.reserve(current.size());
    for (auto& [key, bld] : current) {
        PairState st;
        st.a = bld.a;
        st.b = bld.b;
        st.bodyA = bld.a->body_;
        st.bodyB = bld.b->body_;
        st.trigger = bld.a->isTrigger_ || bld.b->isTrigger_;
        auto old = pairs_.find(key);
        bool stay = old != pairs_.end() && old->second.a == st.a && old->second.b == st.b;
        if (!stay || awake(st.bodyA) || awake(st.bodyB)) {
            PendingEvent e{stay ? PendingEvent::Stay : PendingEvent::Enter,
                           key,
                           st,
                           std::move(bld.contacts),
                           bld.impulse,
                           velocityOf(st.bodyA),
                           velocityOf(st.bodyB)};
            if (!(stay && st.trigger)) events.push_back(std::move(e));  // triggers have no stay hook
        }
        next.emplace(key, st);
    }
    for (auto& [key, st] : pairs_) {
        auto now = next.find(key);
        if (now != next.end() && now->second.a == st.a && now->second.b == st.b) continue;
        events.push_back(PendingEvent{
            PendingEvent::Exit, key, st, {}, glm::vec3(0.0f), velocityOf(st.bodyA), velocityOf(st.bodyB)});
    }
    pairs_.swap(next);
    // Enter before exit would confuse a behaviour counting contacts: exits go first.
    std::stable_partition(events.begin(), events.end(),
                          [](const PendingEvent& e) { return e.kind == PendingEvent::Exit; });
    for (const PendingEvent& e : events) {
        if (e.kind != PendingEvent::Exit) {
            // A hook earlier in this list may have switched one side off and ended the pair.
            auto it = pairs_.find(e.key);
            if (it == pairs_.end() || !(it->second.a == e.state.a) || !(it->second.b == e.state.b)) continue;
        }
        dispatch(e);
    }
}

void PhysicsWorld::dispatch(const PendingEvent& e) {
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? e.state.a.get() : e.state.b.get();
        Collider* other = side == 0 ? e.state.b.get() : e.state.a.get();
        if (!self || !self->world_) continue;  // switched off: no hooks for it
        // The collider's object hears it, and the body's object when the collider sits on a child.
        GameObject* targets[2] = {&self->gameObject(), nullptr};
        Rigidbody* selfBody = (side == 0 ? e.state.bodyA : e.state.bodyB).get();
        if (selfBody && &selfBody->gameObject() != targets[0]) targets[1] = &selfBody->gameObject();

        Collision col;
        if (!e.state.trigger) {
            col.collider = other;
            col.gameObject = other ? &other->gameObject() : nullptr;
            col.rigidbody = (side == 0 ? e.state.bodyB : e.state.bodyA).get();
            col.thisCollider = self;
            col.contacts = e.contacts;
            float sign = side == 0 ? 1.0f : -1.0f;
            for (ContactPoint& cp : col.contacts) {
                cp.normal *= sign;
                cp.thisCollider = self;
                cp.otherCollider = other;
            }
            col.impulse = e.impulse * sign;
            col.relativeVelocity = side == 0 ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
        } else if (!other) {
            continue;  // a trigger hook needs the other collider
        }
        for (GameObject* g : targets) {
            if (!g) continue;
            std::vector<Ref<Component>> comps;
            comps.reserve(g->components().size());
            for (auto& c : g->components())
                comps.emplace_back(c.get());
            for (auto& ref : comps) {
                Component* c = ref.get();
                if (!c || c->destroyPending() || !c->isActiveAndEnabled()) continue;
                if (e.state.trigger) {
                    Collider* o = side == 0 ? e.state.b.get() : e.state.a.get();
                    if (!o) break;
                    if (e.kind == PendingEvent::Exit)
                        c->onTriggerExit(*o);
                    else
                        c->onTriggerEnter(*o);
                } else if (e.kind == PendingEvent::Enter) {
                    c->onCollisionEnter(col);
                } else if (e.kind == PendingEvent::Stay) {
                    c->onCollisionStay(col);
                } else {
                    c->onCollisionExit(col);
                }
            }
        }
    }
}

void PhysicsWorld::raiseExitsFor(Collider& c) {
    std::vector<PendingEvent> events;
    std::uint64_t id = packId(c.id());
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.a == id || it->first.b == id) {
            const PairState& st = it->second;
            Rigidbody* ba = st.bodyA.get();
            Rigidbody* bb = st.bodyB.get();
            events.push_back(PendingEvent{PendingEvent::Exit,
                                          it->first,
                                          st,
                                          {},
                                          glm::vec3(0.0f),
                                          ba ? ba->preStepVelocity_ : glm::vec3(0.0f),
                                          bb ? bb->preStepVelocity_ : glm::vec3(0.0f)});
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (const PendingEvent& e : events)
        dispatch(e);
}

// ---------------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------------

bool PhysicsWorld::acceptsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
}

namespace {
bool rayEnds(const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& dist) {
    float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    dir = direction / len;
    dist = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

RaycastHit makeHit(const glm::vec3& origin, const glm::vec3& dir, float dist, Collider* c, btScalar fraction,
                   const btVector3& normal, int triangle, bool triangles) {
    RaycastHit h;
    h.distance = fraction * dist;
    h.point = origin + dir * h.distance;
    h.normal = normal.length2() > 0 ? glm::normalize(toGlm(normal)) : -dir;
    h.collider = c;
    h.rigidbody = c->placedBody() ? c->placedBody() : c->attachedRigidbody();
    h.triangleIndex = triangles ? triangle : -1;
    return h;
}
}  // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t mask, QueryTriggerInteraction triggers) {
    glm::vec3 dir;
    float dist;
    if (!rayEnds(direction, maxDistance, dir, dist)) return false;
    flush();
    RayCollector cb(QueryFilter{mask, acceptsTriggers(triggers)});
    bt_->world.rayTest(toBt(origin), toBt(origin + dir * dist), cb);
    if (!cb.found) return false;
    hit = makeHit(origin, dir, dist, cb.best.collider, cb.best.fraction, cb.best.normal, cb.best.triangle,
                  cb.best.collider->reportsTriangles());
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, std::uint32_t mask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    glm::vec3 dir;
    float dist;
    if (!rayEnds(direction, maxDistance, dir, dist)) return out;
    flush();
    RayCollector cb(QueryFilter{mask, acceptsTriggers(triggers)});
    cb.all = true;
    bt_->world.rayTest(toBt(origin), toBt(origin + dir * dist), cb);
    out.reserve(cb.hits.size());
    for (auto& h : cb.hits)
        out.push_back(makeHit(origin, dir, dist, h.collider, h.fraction, h.normal, h.triangle,
                              h.collider->reportsTriangles()));
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

int PhysicsWorld::raycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* results,
                                  int capacity, float maxDistance, std::uint32_t mask,
                                  QueryTriggerInteraction triggers) {
    if (!results || capacity <= 0) return 0;
    std::vector<RaycastHit> all = raycastAll(origin, direction, maxDistance, mask, triggers);
    int n = std::min(capacity, static_cast<int>(all.size()));
    std::copy(all.begin(), all.begin() + n, results);
    return n;
}

bool PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance, std::uint32_t mask,
                              QueryTriggerInteraction triggers) {
    glm::vec3 dir;
    float dist;
    if (!rayEnds(direction, maxDistance, dir, dist) || !(radius > 0)) return false;
    flush();
    btSphereShape sphere(radius);
    SweepCollector cb(QueryFilter{mask, acceptsTriggers(triggers)});
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    from.setOrigin(toBt(origin));
    to.setOrigin(toBt(origin + dir * dist));
    bt_->world.convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.found) return false;
    hit = makeHit(origin, dir, dist, cb.collider, cb.m_closestHitFraction, cb.normal, cb.triangle,
                  cb.collider->reportsTriangles());
    hit.point = toGlm(cb.point);
    return true;
}

int PhysicsWorld::overlap(const void* shapePtr, const glm::vec3& centre, const glm::quat& rotation,
                          Collider** results, int capacity, std::vector<Collider*>* all, std::uint32_t mask,
                          QueryTriggerInteraction triggers) {
    flush();
    const auto& query = *static_cast<const btConvexShape*>(shapePtr);
    btTransform qt = toBt(centre, rotation);
    QueryFilter filter{mask, acceptsTriggers(triggers)};
    btVector3 lo, hi;
    query.getAabb(qt, lo, hi);
    AabbCandidates candidates(filter);
    bt_->broadphase.aabbTest(lo, hi, candidates);
    std::vector<Collider*>& found = all ? *all : bt_->scratch;
    found.clear();
    for (const btCollisionObject* o : candidates.found) {
        if (Collider* c = standaloneOf(o)) {
            if (shapeTouches(query, qt, *o->getCollisionShape(), o->getWorldTransform())) found.push_back(c);
            continue;
        }
        Rigidbody* b = bodyOf(o);
        if (!b) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        bool compound = shape == b->compound_.get();
        const auto& list = b->shapeColliders();
        for (std::size_t i = 0; i < list.size(); ++i) {
            Collider* c = list[i];
            if (!filter.accept(c) || !c->shape_) continue;
            btTransform ct =
                compound ? o->getWorldTransform() * b->compound_->getChildTransform(static_cast<int>(i))
                         : o->getWorldTransform();
            if (shapeTouches(query, qt, *c->shape_, ct)) found.push_back(c);
        }
    }
    // The broadphase hands candidates over in its tree's order, which follows where bodies were put
    // in memory; callers sum and carve in the order they get, so give them one that a seeded run repeats.
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) {
        const ObjectId ia = a->id(), ib = b->id();
        return ia.slot != ib.slot ? ia.slot < ib.slot : ia.gen < ib.gen;
    });
    if (all) return static_cast<int>(found.size());
    int n = std::min(capacity, static_cast<int>(found.size()));
    if (results && n > 0) std::copy(found.begin(), found.begin() + n, results);
    return std::max(n, 0);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& centre, float radius, std::uint32_t mask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    btSphereShape s(radius);
    overlap(&s, centre, glm::quat(1, 0, 0, 0), nullptr, 0, &out, mask, triggers);
    return out;
}

int PhysicsWorld::overlapSphereNonAlloc(const glm::vec3& centre, float radius, Collider** results,
                                        int capacity, std::uint32_t mask, QueryTriggerInteraction triggers) {
    if (!(radius > 0) || !results || capacity <= 0) return 0;
    btSphereShape s(radius);
    return overlap(&s, centre, glm::quat(1, 0, 0, 0), results, capacity, nullptr, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                                                const glm::quat& rotation, std::uint32_t mask,
                                                QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    glm::vec3 h = glm::abs(halfExtents);
    if (!(h.x > 0 && h.y > 0 && h.z > 0)) return out;
    btBoxShape s(toBt(h));
    overlap(&s, centre, glm::normalize(rotation), nullptr, 0, &out, mask, triggers);
    return out;
}

int PhysicsWorld::overlapBoxNonAlloc(const glm::vec3& centre, const glm::vec3& halfExtents,
                                     Collider** results, int capacity, const glm::quat& rotation,
                                     std::uint32_t mask, QueryTriggerInteraction triggers) {
    glm::vec3 h = glm::abs(halfExtents);
    if (!(h.x > 0 && h.y > 0 && h.z > 0) || !results || capacity <= 0) return 0;
    btBoxShape s(toBt(h));
    return overlap(&s, centre, glm::normalize(rotation), results, capacity, nullptr, mask, triggers);
}

namespace {
// A capsule between two points: Bullet's capsule runs along its local Y.
bool capsulePose(const glm::vec3& p0, const glm::vec3& p1, glm::vec3& centre, glm::quat& rot, float& length) {
    centre = (p0 + p1) * 0.5f;
    glm::vec3 axis = p1 - p0;
    length = glm::length(axis);
    rot = length > 1e-6f ? glm::quat(glm::vec3(0, 1, 0), axis / length) : glm::quat(1, 0, 0, 0);
    return true;
}
}  // namespace

std::vector<Collider*> PhysicsWorld::overlapCapsule(const glm::vec3& point0, const glm::vec3& point1,
                                                    float radius, std::uint32_t mask,
                                                    QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    glm::vec3 c;
    glm::quat q;
    float len;
    capsulePose(point0, point1, c, q, len);
    btCapsuleShape s(radius, len);
    overlap(&s, c, q, nullptr, 0, &out, mask, triggers);
    return out;
}

int PhysicsWorld::overlapCapsuleNonAlloc(const glm::vec3& point0, const glm::vec3& point1, float radius,
                                         Collider** results, int capacity, std::uint32_t mask,
                                         QueryTriggerInteraction triggers) {
    if (!(radius > 0) || !results || capacity <= 0) return 0;
    glm::vec3 c;
    glm::quat q;
    float len;
    capsulePose(point0, point1, c, q, len);
    btCapsuleShape s(radius, len);
    return overlap(&s, c, q, results, capacity, nullptr, mask, triggers);
}

bool PhysicsWorld::computePenetration(const Collider& a, const Collider& b, glm::vec3& direction,
                                      float& distance) {
    flush();
    if (!a.shape_ || !b.shape_) return false;
    glm::vec3 pa, pb;
    glm::quat qa, qb;
    a.worldPose(pa, qa);
    b.worldPose(pb, qb);
    btCollisionObject oa, ob;
    oa.setCollisionShape(a.shape_.get());
    oa.setWorldTransform(toBt(pa, qa));
    ob.setCollisionShape(b.shape_.get());
    ob.setWorldTransform(toBt(pb, qb));
    PenetrationCollector cb(&oa);
    bt_->world.contactPairTest(&oa, &ob, cb);
    if (!(cb.depth > 0)) return false;
    direction = glm::normalize(toGlm(cb.direction));
    distance = cb.depth;
    return true;
}

}  // namespace wb
