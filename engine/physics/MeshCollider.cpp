// Sections: the triangle grid (build, box walk, ray walk), the shape Bullet sees, the collider.
//
// Chunks are re-meshed after every dig, so their colliders are rebuilt far more often than any one of
// them is queried. A bounding-volume tree costs several times the meshing itself to build; a uniform
// grid of triangle lists is one counting pass over the triangles, and answers the few box and ray
// queries between digs about as fast for meshes of a chunk's size.
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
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
// Grid cells per axis at most (cell coordinates pack into a byte each).
constexpr int kMaxCells = 64;
// About this many triangles per occupied cell: fewer cells build faster, more answer small boxes faster.
constexpr int kTrianglesPerCell = 4;

}  // namespace

// ---- The triangle grid ----

/// Triangle lists per cell of a uniform grid over a mesh's box. Each triangle sits in the one cell that
/// holds the low corner of its box, and no triangle of a cell is wider than a cell, so a query widened by
/// one cell on its low side finds every triangle it can touch; triangles wider than a cell are kept
/// aside and tested by every query. Points at the collider's vertex and index arrays, which it never
/// outlives.
struct TriangleGrid {
    const glm::vec3* vertices = nullptr;
    const std::uint32_t* indices = nullptr;
    int triangles = 0;
    glm::vec3 lo{0.0f}, hi{0.0f};  // the mesh's box
    int dims[3] = {1, 1, 1};       // cells per axis
    // Per axis as plain arrays: the hot loops index them by axis, which glm's vectors do by a switch.
    float origin[3] = {0.0f, 0.0f, 0.0f};    // low corner of the grid
    float edge[3] = {1.0f, 1.0f, 1.0f};      // cell edge, units
    float toCell[3] = {1.0f, 1.0f, 1.0f};    // cells per unit
    float lastCell[3] = {0.0f, 0.0f, 0.0f};  // dims - 1
    std::vector<std::uint32_t> start;        // first entry of each cell in `entries`; one more than cells
    std::vector<std::uint32_t> entries;      // triangle numbers, cell after cell
    std::vector<std::uint32_t> home;         // per triangle: its cell, or kWide
    std::vector<std::uint32_t> wide;         // triangles wider than a cell
    static constexpr std::uint32_t kWide = ~0u;

    int cellIndex(int x, int y, int z) const { return (x * dims[1] + y) * dims[2] + z; }

    // The cell holding coordinate v along axis a, clamped to the grid (NaN-free input).
    int cellOf(float v, int a) const {
        return static_cast<int>(std::clamp((v - origin[a]) * toCell[a], 0.0f, lastCell[a]));
    }

    void corners(std::uint32_t t, btVector3* out) const {
        const std::uint32_t* tri = indices + 3 * t;
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = vertices[tri[k]];
            out[k].setValue(v.x, v.y, v.z);
        }
    }

    static bool boxesMeet(const btVector3& alo, const btVector3& ahi, const btVector3& blo,
                          const btVector3& bhi) {
        return alo.x() <= bhi.x() && alo.y() <= bhi.y() && alo.z() <= bhi.z() && ahi.x() >= blo.x() &&
               ahi.y() >= blo.y() && ahi.z() >= blo.z();
    }

    void build(const std::vector<glm::vec3>& v, const std::vector<std::uint32_t>& idx) {
        vertices = v.data();
        indices = idx.data();
        triangles = static_cast<int>(idx.size() / 3);
        lo = glm::vec3(0.0f);
        hi = glm::vec3(0.0f);
        if (!v.empty()) lo = hi = v.front();
        for (const glm::vec3& p : v) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const glm::vec3 extent = hi - lo;
        const float longest = std::max({extent.x, extent.y, extent.z});
        // Cells of about equal edge, as many as the triangles want; a flat mesh still gets a thin slab.
        const float thinnest = std::max(longest / kMaxCells, 1e-6f);
        const float e[3] = {std::max(extent.x, thinnest), std::max(extent.y, thinnest),
                            std::max(extent.z, thinnest)};
        const float wanted = static_cast<float>(std::max(1, triangles / kTrianglesPerCell));
        const float target = std::cbrt(e[0] * e[1] * e[2] / wanted);
        for (int a = 0; a < 3; ++a) {
            dims[a] = std::clamp(static_cast<int>(std::ceil(e[a] / target)), 1, kMaxCells);
            origin[a] = lo[a];
            edge[a] = e[a] / static_cast<float>(dims[a]);
            toCell[a] = static_cast<float>(dims[a]) / e[a];
            lastCell[a] = static_cast<float>(dims[a] - 1);
        }
        const int cells = dims[0] * dims[1] * dims[2];
        start.assign(static_cast<std::size_t>(cells) + 1, 0u);
        home.resize(static_cast<std::size_t>(triangles));
        wide.clear();

        // Count pass: one cell per triangle, so the loop has no branches worth predicting.
        for (int t = 0; t < triangles; ++t) {
            const std::uint32_t* tri = indices + 3 * t;
            const glm::vec3 a = vertices[tri[0]], b = vertices[tri[1]], c = vertices[tri[2]];
            const glm::vec3 tlo = glm::min(a, glm::min(b, c)), size = glm::max(a, glm::max(b, c)) - tlo;
            if (size.x > edge[0] || size.y > edge[1] || size.z > edge[2]) {
                home[t] = kWide;
                wide.push_back(static_cast<std::uint32_t>(t));
                continue;
            }
            const int cell = cellIndex(cellOf(tlo.x, 0), cellOf(tlo.y, 1), cellOf(tlo.z, 2));
            home[t] = static_cast<std::uint32_t>(cell);
            ++start[cell + 1];
        }
        for (int i = 0; i < cells; ++i)
            start[i + 1] += start[i];
        entries.resize(start[cells]);
        // Fill pass, with `start` shifted down one cell as a write cursor and shifted back at the end.
        for (int t = 0; t < triangles; ++t)
            if (home[t] != kWide) entries[start[home[t]]++] = static_cast<std::uint32_t>(t);
        for (int i = cells; i > 0; --i)
            start[i] = start[i - 1];
        start[0] = 0;
    }

    // Hands every triangle whose box meets [qlo, qhi] to the callback once, its corners times scale.
    void walkBox(btTriangleCallback* callback, const btVector3& qlo, const btVector3& qhi,
                 const btVector3& scale) const {
        if (triangles == 0) return;
        if (!boxesMeet(qlo, qhi, toBt(lo), toBt(hi))) return;  // misses the mesh (or holds a NaN)
        const int x0 = cellOf(qlo.x() - edge[0], 0), y0 = cellOf(qlo.y() - edge[1], 1),
                  z0 = cellOf(qlo.z() - edge[2], 2);
        const int x1 = cellOf(qhi.x(), 0), y1 = cellOf(qhi.y(), 1), z1 = cellOf(qhi.z(), 2);
        btVector3 tri[3];
        auto offer = [&](std::uint32_t t) {
            corners(t, tri);
            btVector3 tlo = tri[0], thi = tri[0];
            tlo.setMin(tri[1]);
            tlo.setMin(tri[2]);
            thi.setMax(tri[1]);
            thi.setMax(tri[2]);
            if (!boxesMeet(tlo, thi, qlo, qhi)) return;
            for (btVector3& p : tri)
                p *= scale;
            callback->processTriangle(tri, 0, static_cast<int>(t));
        };
        // High cells first: the order only changes how soon an overlap test meets its first touching
        // triangle, and this one measured best on the planet benchmarks.
        for (int x = x1; x >= x0; --x)
            for (int y = y1; y >= y0; --y)
                for (int z = z1; z >= z0; --z) {
                    const int cell = cellIndex(x, y, z);
                    for (std::uint32_t e = start[cell]; e < start[cell + 1]; ++e)
                        offer(entries[e]);
                }
        for (std::uint32_t t : wide)
            offer(t);
    }

    // Hands the triangles of the cells the segment from..to crosses (unscaled units) to a ray callback,
    // nearest cells first, skipping cells that start beyond the best hit found so far.
    void walkRay(btTriangleRaycastCallback* ray, const btVector3& from, const btVector3& to,
                 const btVector3& scale) const {
        if (triangles == 0) return;
        btVector3 qlo = from, qhi = from;
        qlo.setMin(to);
        qhi.setMax(to);
        if (!boxesMeet(qlo, qhi, toBt(lo), toBt(hi))) return;
        btVector3 tri[3];
        auto offer = [&](std::uint32_t t) {
            corners(t, tri);
            for (btVector3& p : tri)
                p *= scale;
            ray->processTriangle(tri, 0, static_cast<int>(t));
        };
        for (std::uint32_t t : wide)
            offer(t);
        const int c0[3] = {cellOf(qlo.x() - edge[0], 0), cellOf(qlo.y() - edge[1], 1),
                           cellOf(qlo.z() - edge[2], 2)};
        const int c1[3] = {cellOf(qhi.x(), 0), cellOf(qhi.y(), 1), cellOf(qhi.z(), 2)};
        const float o[3] = {from.x(), from.y(), from.z()};
        const float d[3] = {to.x() - from.x(), to.y() - from.y(), to.z() - from.z()};
        // A cell's triangles reach up to one cell edge past it; rounding is covered by a small pad.
        const float pad = 1e-4f * std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) + 1e-6f;
        int step[3], begin[3], end[3];
        for (int a = 0; a < 3; ++a) {
            const bool up = d[a] >= 0;
            step[a] = up ? 1 : -1;
            begin[a] = up ? c0[a] : c1[a];
            end[a] = (up ? c1[a] : c0[a]) + step[a];
        }
        for (int x = begin[0]; x != end[0]; x += step[0])
            for (int y = begin[1]; y != end[1]; y += step[1])
                for (int z = begin[2]; z != end[2]; z += step[2]) {
                    const int cell = cellIndex(x, y, z);
                    if (start[cell] == start[cell + 1]) continue;
                    // Slab test of the segment against the cell grown by the reach of its triangles.
                    const int c[3] = {x, y, z};
                    float enter = 0.0f, leave = 1.0f;
                    bool crosses = true;
                    for (int a = 0; a < 3 && crosses; ++a) {
                        const float cellLo = origin[a] + static_cast<float>(c[a]) * edge[a] - pad;
                        const float cellHi = origin[a] + static_cast<float>(c[a] + 2) * edge[a] + pad;
                        if (std::fabs(d[a]) < 1e-12f) {
                            crosses = o[a] >= cellLo && o[a] <= cellHi;
                            continue;
                        }
                        float t0 = (cellLo - o[a]) / d[a], t1 = (cellHi - o[a]) / d[a];
                        if (t0 > t1) std::swap(t0, t1);
                        enter = std::max(enter, t0);
                        leave = std::min(leave, t1);
                        crosses = enter <= leave;
                    }
                    if (!crosses || enter > ray->m_hitFraction) continue;
                    for (std::uint32_t e = start[cell]; e < start[cell + 1]; ++e)
                        offer(entries[e]);
                }
    }
};

// ---- The shape Bullet sees ----

namespace {

/// A static concave shape that answers Bullet's triangle queries from a TriangleGrid, at a scale.
class GridMeshShape : public btConcaveShape {
  public:
    GridMeshShape(const TriangleGrid& grid, const btVector3& scale) : grid_(grid), scale_(scale) {
        // Bullet has no special path for this type id, so every query takes the generic triangle walk.
        m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
    }

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        btVector3 a = toBt(grid_.lo) * scale_, b = toBt(grid_.hi) * scale_;
        btVector3 lo = a, hi = a;
        lo.setMin(b);
        hi.setMax(b);
        const btScalar m = getMargin();
        const btVector3 half = btScalar(0.5) * (hi - lo) + btVector3(m, m, m);
        const btVector3 centre = t(btScalar(0.5) * (hi + lo));
        const btMatrix3x3 basis = t.getBasis().absolute();
        const btVector3 extent(basis[0].dot(half), basis[1].dot(half), basis[2].dot(half));
        aabbMin = centre - extent;
        aabbMax = centre + extent;
    }

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override {
        btVector3 inv;
        for (int a = 0; a < 3; ++a) {
            if (std::fabs(scale_[a]) < 1e-12f) {
                // Flattened to nothing along this axis: every triangle is on the plane; walk them all.
                const btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
                grid_.walkBox(callback, -big, big, scale_);
                return;
            }
            inv[a] = btScalar(1) / scale_[a];
        }
        if (auto* ray = dynamic_cast<btTriangleRaycastCallback*>(callback)) {
            grid_.walkRay(ray, ray->m_from * inv, ray->m_to * inv, scale_);
            return;
        }
        btVector3 lo = aabbMin * inv, hi = aabbMax * inv;
        btVector3 qlo = lo, qhi = lo;
        qlo.setMin(hi);
        qhi.setMax(hi);
        grid_.walkBox(callback, qlo, qhi, scale_);
    }

    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setValue(0, 0, 0); }
    void setLocalScaling(const btVector3& scaling) override { scale_ = scaling; }
    const btVector3& getLocalScaling() const override { return scale_; }
    const char* getName() const override { return "GridMesh"; }

  private:
    const TriangleGrid& grid_;
    btVector3 scale_;
};

}  // namespace

// ---- The collider ----

MeshCollider::MeshCollider() : grid_(std::make_unique<TriangleGrid>()) {}
MeshCollider::~MeshCollider() {
    // The shape refers to the grid and the grid to the triangle arrays: the shape goes first.
    shapeChanged();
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
    shapeChanged();  // out of the world and the old shape gone before the grid changes under it
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    grid_->build(vertices_, indices_);
    hull_.clear();
    return true;
}

bool MeshCollider::setMesh(std::vector<glm::vec3> vertices, const std::vector<std::uint16_t>& indices) {
    return setMesh(std::move(vertices), std::vector<std::uint32_t>(indices.begin(), indices.end()));
}

void MeshCollider::clearMesh() {
    shapeChanged();
    vertices_.clear();
    indices_.clear();
    grid_->build(vertices_, indices_);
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
    if (!hull) return makeOwned<GridMeshShape>(*grid_, toBt(scale));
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
