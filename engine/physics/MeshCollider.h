// A collider made of a triangle mesh built at run time (voxel chunks, debris). Non-convex meshes are
// static or kinematic geometry; the convex switch wraps the vertices in a hull for moving pieces.
// Replacing the triangles rebuilds only this collider's triangle grid (one counting pass, no tree);
// other bodies are not disturbed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace wb {

struct TriangleGrid;

/// Triangle-mesh collider. Owns a copy of its vertices and indices.
class MeshCollider : public Collider {
  public:
    /// An empty mesh collider (collides with nothing until setMesh).
    MeshCollider();
    /// Releases the shapes, the tree and the triangle store, in that order.
    ~MeshCollider() override;

    /// Replaces the mesh with vertices (object units) and indices (three per triangle). Returns false
    /// and leaves the collider empty (colliding with nothing) when the index count is not a multiple
    /// of three or an index is out of range; an empty mesh is accepted and collides with nothing.
    bool setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    /// setMesh with 16-bit indices.
    bool setMesh(std::vector<glm::vec3> vertices, const std::vector<std::uint16_t>& indices);
    /// Drops the mesh; the collider then collides with nothing.
    void clearMesh();
    /// The vertices in use, object units.
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    /// The indices in use, three per triangle.
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    /// Number of triangles.
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    /// True when the collider uses the convex hull of its vertices (needed under a moving body).
    bool convex() const { return convex_; }
    /// Switches between the exact triangles and their convex hull.
    void setConvex(bool convex);

  protected:
    BulletPtr<btCollisionShape> buildShape(const glm::vec3& scale, bool dynamic) override;
    bool reportsTriangles() const override { return !convex_ && !shapeIsHull_; }

  private:
    void buildGrid();

    std::vector<glm::vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<glm::vec3> hull_;  // reduced hull points, made on first convex use
    // Uniform grid of triangle lists over the mesh's box; Bullet's triangle queries read it through a
    // light shape made per scale. Rebuilt in place, so its arrays keep their capacity between digs.
    std::unique_ptr<TriangleGrid> grid_;
    bool gridStale_ = true;  // the grid does not yet hold the current triangles
    bool convex_ = false;
    bool shapeIsHull_ = false;
    bool warnedDynamic_ = false;
};

}  // namespace wb
