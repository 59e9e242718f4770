// A drifting rock that dents where it is hit. It keeps the positions of the mesh it started with and, on
// each contact, pulls the vertices near the first contact point a little towards its own centre, then
// rebuilds its mesh from them and hands the new shape to both its renderer and its collider.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"

namespace wb {
class MeshCollider;
class MeshRenderer;
class Rigidbody;
struct Collision;
}  // namespace wb

/// The denting rock component (see the file comment). Needs a mesh renderer (the mesh holder) on its
/// object; a mesh collider and a rigid body are optional.
class DeformAsteroid : public wb::Component {
  public:
    /// Vertices whose world position lies closer than this to the contact point are dented, units.
    static constexpr float kDentRadius = 2.0f;
    /// Fraction of its way to the mesh's origin a vertex moves per unit of (kDentRadius - distance).
    static constexpr float kDentRate = 0.1f;
    /// Drift speed along world +Z, units per second of game time.
    static constexpr float kDriftSpeed = 1.0f;

    // State, in the game's order; all found or made at creation.
    wb::Ref<wb::MeshRenderer> _meshFilter;    ///< the mesh holder that draws the rock
    wb::Ref<wb::MeshCollider> _meshCollider;  ///< takes every rebuilt mesh (may be empty)
    std::shared_ptr<wb::Mesh> _mesh;          ///< the rock's own mesh, rebuilt on every contact
    std::vector<glm::vec3> _verts;            ///< vertex positions in the object's space, dents included
    wb::Ref<wb::Rigidbody> _rb;               ///< the rock's physics body (may be empty)
    std::vector<std::uint32_t> _triangles;    ///< the starting mesh's triangles, three indices each
    int _vertcount = 0;                       ///< number of vertices of the starting mesh

    /// How far a vertex at distance d (units) from the contact point moves towards the origin: 0..1,
    /// 0 at and beyond kDentRadius, at most kDentRadius * kDentRate (0.2) at the point itself.
    static float DentFraction(float d);

    /// Dents the mesh around a world point and rebuilds the mesh and collider; nothing without a
    /// starting mesh.
    void Dent(const glm::vec3& point);

    void awake() override;
    void update() override;
    void onCollisionEnter(const wb::Collision& collision) override;

  private:
    void Rebuild();

    // Carried over from the starting mesh so a dent keeps the rock's look (same vertex count).
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec2> uvs_;
    wb::IndexFormat indexFormat_ = wb::IndexFormat::UInt16;
};
