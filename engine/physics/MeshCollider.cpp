#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <btBulletCollisionCommon.h>

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"

namespace wb {
namespace {
// Hulls are grown by their margin; keep it small so pieces rest close to what is drawn.
constexpr float kHullMargin = 0.01f;
// Above this many points a hull is reduced before use: narrow-phase cost grows with point count.
constexpr std::size_t kMaxHullPoints = 48;
}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() {
    // The wrapper shape refers to the tree and the tree to the triangle store: release in that order.
    shapeChanged();
    tree_.reset();
    meshData_.reset();
}

bool MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    bool valid = indices.size() % 3 == 0;
    for (std::size_t i = 0; valid && i < indices.size(); ++i)
        valid = indices[i] < vertices.size();
    if (!valid) {
        Log::error("mesh collider '" + name() + "': triangle indices out of range");
        clearMesh();
        return false;
    }
    BulletPtr<btTriangleIndexVertexArray> data;
    BulletPtr<btBvhTriangleMeshShape> tree;
    if (!indices.empty()) {
        // The store points into the vectors' buffers, which keep their address when moved below.
        data = makeOwned<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), reinterpret_cast<int*>(indices.data()),
            static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(vertices.size()),
            reinterpret_cast<btScalar*>(vertices.data()), static_cast<int>(sizeof(glm::vec3)));
        // Bullet would find the box with six passes over the triangles; one over the vertices will do.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (const glm::vec3& v : vertices) {
            lo.setMin(toBt(v));
            hi.setMax(toBt(v));
        }
        data->setPremadeAabb(lo, hi);
        tree = makeOwned<btBvhTriangleMeshShape>(data.get(), true, true);
    }
    shapeChanged();  // out of the world and the old wrapper gone before the old tree goes
    tree_ = std::move(tree);
    meshData_ = std::move(data);
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    hull_.clear();
    return true;
}

bool MeshCollider::setMesh(std::vector<glm::vec3> vertices, const std::vector<std::uint16_t>& indices) {
    return setMesh(std::move(vertices), std::vector<std::uint32_t>(indices.begin(), indices.end()));
}

void MeshCollider::clearMesh() {
    shapeChanged();
    tree_.reset();
    meshData_.reset();
    vertices_.clear();
    indices_.clear();
    hull_.clear();
}

void MeshCollider::setConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    shapeChanged();
}

BulletPtr<btCollisionShape> MeshCollider::buildShape(const glm::vec3& scale, bool dynamic) {
    shapeIsHull_ = false;
    if (indices_.empty()) return nullptr;
    bool hull = convex_;
    if (!hull && dynamic) {
        if (!warnedDynamic_)
            Log::warning("mesh collider '" + name() + "' moves with a body: using its convex hull");
        warnedDynamic_ = true;
        hull = true;
    }
    if (!hull) return makeOwned<btScaledBvhTriangleMeshShape>(tree_.get(), toBt(scale));
    shapeIsHull_ = true;
    if (hull_.empty()) {
        btConvexHullShape all;
        for (const glm::vec3& v : vertices_)
            all.addPoint(toBt(v), false);
        all.recalcLocalAabb();
        if (vertices_.size() > kMaxHullPoints) {
            btShapeHull reduce(&all);
            reduce.buildHull(all.getMargin());
            for (int i = 0; i < reduce.numVertices(); ++i)
                hull_.push_back(toGlm(reduce.getVertexPointer()[i]));
        }
        if (hull_.empty()) hull_ = vertices_;
    }
    auto shape = makeOwned<btConvexHullShape>();
    for (const glm::vec3& v : hull_)
        shape->addPoint(toBt(v), false);
    shape->setMargin(kHullMargin);
    shape->setLocalScaling(toBt(scale));
    return shape;
}

}  // namespace wb
