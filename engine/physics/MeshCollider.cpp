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
#include <limits>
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
constexpr int kTrianglesPerCell = 1;
// A triangle whose box spans more cells than this is tested by every query instead of being listed.
constexpr int kMaxCellsPerTriangle = 27;

}  // namespace

// ---- The triangle grid ----

/// Triangle lists per cell of a uniform grid over a mesh's box. Each triangle is listed in every cell its
/// box (grown by a small pad against rounding) meets, so a ray walks the cells it crosses in order and
/// stops at the first cell that ends beyond its best hit, and a box query reports each triangle once, in
/// the first cell of its own range that the query holds. Triangles spanning more than a few cells are
/// kept aside and tested by every query. Points at the collider's vertex and index arrays, which it never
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
    float pad = 0.0f;                        // growth of every triangle's box, units
    std::vector<std::uint32_t> start;        // first entry of each cell in `entries`; one more than cells
    std::vector<std::uint32_t> entries;      // triangle numbers, cell after cell
    std::vector<std::uint32_t> low;   // per triangle: its first cell packed x | y << 8 | z << 16, or kWide
    std::vector<std::uint32_t> span;  // per triangle: its last cell, packed the same way
    std::vector<std::uint32_t> wide;  // triangles spanning too many cells
    // Per triangle, the last ray that tested it: a triangle listed in several cells along a ray is tested
    // once. Queries run on the game's one thread, so a stamp on the grid is safe.
    mutable std::vector<std::uint32_t> tested;
    std::vector<float> boxes;  // per triangle its grown box: low x, y, z, then high x, y, z
    mutable std::uint32_t ray = 0;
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

    static std::uint32_t pack(int x, int y, int z) {
        return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 8 |
               static_cast<std::uint32_t>(z) << 16;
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
        pad = 1e-4f * longest + 1e-6f;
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
        low.resize(static_cast<std::size_t>(triangles));
        span.resize(static_cast<std::size_t>(triangles));
        tested.assign(static_cast<std::size_t>(triangles), 0u);
        boxes.resize(6 * static_cast<std::size_t>(triangles));
        ray = 0;
        wide.clear();

        // Count pass: the cell range of every triangle's grown box.
        for (int t = 0; t < triangles; ++t) {
            const std::uint32_t* tri = indices + 3 * t;
            const glm::vec3 a = vertices[tri[0]], b = vertices[tri[1]], c = vertices[tri[2]];
            const glm::vec3 tlo = glm::min(a, glm::min(b, c)) - pad, thi = glm::max(a, glm::max(b, c)) + pad;
            float* box = boxes.data() + 6 * t;
            box[0] = tlo.x, box[1] = tlo.y, box[2] = tlo.z, box[3] = thi.x, box[4] = thi.y, box[5] = thi.z;
            const int x0 = cellOf(tlo.x, 0), y0 = cellOf(tlo.y, 1), z0 = cellOf(tlo.z, 2);
            const int x1 = cellOf(thi.x, 0), y1 = cellOf(thi.y, 1), z1 = cellOf(thi.z, 2);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1) > kMaxCellsPerTriangle) {
                low[t] = kWide;
                wide.push_back(static_cast<std::uint32_t>(t));
                continue;
            }
            low[t] = pack(x0, y0, z0);
            span[t] = pack(x1, y1, z1);
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y)
                    for (int z = z0; z <= z1; ++z)
                        ++start[cellIndex(x, y, z) + 1];
        }
        for (int i = 0; i < cells; ++i)
            start[i + 1] += start[i];
        entries.resize(start[cells]);
        // Fill pass, with `start` shifted down one cell as a write cursor and shifted back at the end.
        for (int t = 0; t < triangles; ++t) {
            const std::uint32_t l = low[t];
            if (l == kWide) continue;
            const std::uint32_t s = span[t];
            for (int x = static_cast<int>(l & 255u); x <= static_cast<int>(s & 255u); ++x)
                for (int y = static_cast<int>(l >> 8 & 255u); y <= static_cast<int>(s >> 8 & 255u); ++y)
                    for (int z = static_cast<int>(l >> 16); z <= static_cast<int>(s >> 16); ++z)
                        entries[start[cellIndex(x, y, z)]++] = static_cast<std::uint32_t>(t);
        }
        for (int i = cells; i > 0; --i)
            start[i] = start[i - 1];
        start[0] = 0;
    }

    // Hands every triangle whose box meets [qlo, qhi] to the callback once, its corners times scale.
    void walkBox(btTriangleCallback* callback, const btVector3& qlo, const btVector3& qhi,
                 const btVector3& scale) const {
        if (triangles == 0) return;
        if (!boxesMeet(qlo, qhi, toBt(lo), toBt(hi))) return;  // misses the mesh (or holds a NaN)
        const int x0 = cellOf(qlo.x(), 0), y0 = cellOf(qlo.y(), 1), z0 = cellOf(qlo.z(), 2);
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
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = z0; z <= z1; ++z) {
                    const int cell = cellIndex(x, y, z);
                    for (std::uint32_t e = start[cell]; e < start[cell + 1]; ++e) {
                        const std::uint32_t t = entries[e], l = low[t];
                        // Only in the first cell of the triangle's range that the query holds.
                        if (std::max(static_cast<int>(l & 255u), x0) != x ||
                            std::max(static_cast<int>(l >> 8 & 255u), y0) != y ||
                            std::max(static_cast<int>(l >> 16), z0) != z)
                            continue;
                        offer(t);
                    }
                }
        for (std::uint32_t t : wide)
            offer(t);
    }

    // Hands the triangles of the cells the segment from..to crosses (unscaled units) to a ray callback,
    // nearest cells first, and stops once the best hit lies before the end of the cell just walked. A
    // triangle listed in several cells is offered once.
    void walkRay(btTriangleRaycastCallback* callback, const btVector3& from, const btVector3& to,
                 const btVector3& scale) const {
        if (triangles == 0) return;
        if (++ray == 0) {  // the stamps wrapped: start them again
            std::fill(tested.begin(), tested.end(), 0u);
            ray = 1;
        }
        const std::uint32_t stamp = ray;
        btVector3 tri[3];
        const float o[3] = {from.x(), from.y(), from.z()};
        const float d[3] = {to.x() - from.x(), to.y() - from.y(), to.z() - from.z()};
        float inv[3];
        for (int a = 0; a < 3; ++a)
            inv[a] = std::fabs(d[a]) < 1e-30f ? std::numeric_limits<float>::infinity() : 1.0f / d[a];
        auto offer = [&](std::uint32_t t) {
            if (tested[t] == stamp) return;
            tested[t] = stamp;
            // The segment, up to the best hit so far, must cross the triangle's box: a few compares
            // spare most triangles the full test.
            const float* box = boxes.data() + 6 * t;
            float enter = 0.0f, leave = callback->m_hitFraction;
            for (int a = 0; a < 3; ++a) {
                if (inv[a] == std::numeric_limits<float>::infinity()) {
                    if (o[a] < box[a] || o[a] > box[a + 3]) return;
                    continue;
                }
                float t0 = (box[a] - o[a]) * inv[a], t1 = (box[a + 3] - o[a]) * inv[a];
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
            }
            if (enter > leave) return;
            corners(t, tri);
            for (btVector3& p : tri)
                p *= scale;
            callback->processTriangle(tri, 0, static_cast<int>(t));
        };
        for (std::uint32_t t : wide)
            offer(t);
        // Clip the segment to the grid's box, grown by the pad.
        float enter = 0.0f, leave = 1.0f;
        for (int a = 0; a < 3; ++a) {
            const float boxLo = origin[a] - pad,
                        boxHi = origin[a] + static_cast<float>(dims[a]) * edge[a] + pad;
            if (std::fabs(d[a]) < 1e-30f) {
                if (!(o[a] >= boxLo && o[a] <= boxHi)) return;
                continue;
            }
            float t0 = (boxLo - o[a]) / d[a], t1 = (boxHi - o[a]) / d[a];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (!(enter <= leave)) return;  // misses the grid (or holds a NaN)
        int cell[3], step[3];
        float next[3], delta[3];
        for (int a = 0; a < 3; ++a) {
            cell[a] = cellOf(o[a] + d[a] * enter, a);
            if (std::fabs(d[a]) < 1e-30f) {
                step[a] = 0;
                next[a] = delta[a] = std::numeric_limits<float>::infinity();
                continue;
            }
            step[a] = d[a] > 0 ? 1 : -1;
            const float boundary = origin[a] + static_cast<float>(cell[a] + (d[a] > 0 ? 1 : 0)) * edge[a];
            next[a] = (boundary - o[a]) / d[a];
            delta[a] = edge[a] / std::fabs(d[a]);
        }
        for (;;) {
            const int c = cellIndex(cell[0], cell[1], cell[2]);
            for (std::uint32_t e = start[c]; e < start[c + 1]; ++e)
                offer(entries[e]);
            const int a = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
            const float exit = next[a];
            // Every triangle holding a point before this cell's exit has been offered.
            if (callback->m_hitFraction <= exit || exit > leave) return;
            cell[a] += step[a];
            if (cell[a] < 0 || cell[a] >= dims[a]) return;
            next[a] += delta[a];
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
    // A piece that moves collides by its hull: its grid is built only if the exact triangles are wanted.
    gridStale_ = true;
    if (!convex_) buildGrid();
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
    gridStale_ = true;
    buildGrid();
    hull_.clear();
}

void MeshCollider::buildGrid() {
    if (!gridStale_) return;
    grid_->build(vertices_, indices_);
    gridStale_ = false;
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
    if (!hull) {
        buildGrid();
        return makeOwned<GridMeshShape>(*grid_, toBt(scale));
    }
    shapeIsHull_ = true;
    if (hull_.empty()) {
        // A few points are the hull as they are; only a larger set is reduced first.
        if (vertices_.size() > kMaxHullPoints) {
            btConvexHullShape all;
            for (const glm::vec3& v : vertices_)
                all.addPoint(toBt(v), false);
            all.recalcLocalAabb();
            btShapeHull reduce(&all);
            reduce.buildHull(all.getMargin());
            for (int i = 0; i < reduce.numVertices(); ++i)
                hull_.push_back(toGlm(reduce.getVertexPointer()[i]));
        }
        if (hull_.empty()) hull_ = vertices_;
    }
    // Built from the whole point array at once: one allocation and one box, not one per point.
    btAlignedObjectArray<btVector3> points;
    points.resize(static_cast<int>(hull_.size()));
    for (std::size_t i = 0; i < hull_.size(); ++i)
        points[static_cast<int>(i)] = toBt(hull_[i]);
    auto shape =
        makeOwned<btConvexHullShape>(&points[0].x(), points.size(), static_cast<int>(sizeof(btVector3)));
    shape->setMargin(kHullMargin);
    shape->setLocalScaling(toBt(scale));
    return shape;
}

}  // namespace wb
