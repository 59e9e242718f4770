// The debris shapes, built procedurally from fixed seeds so every run (and every machine) makes the same
// ones: rough low-poly rock chunks, machine parts (plates, struts, brackets with a lit panel) and thin
// translucent ghost shards. Each shape is faceted (no shared vertices, so each face shades flat), carries
// a per-vertex glow weight the look turns into colour, and a small point set whose convex hull is the
// collider.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace wb {
class Mesh;
}

/// The three kinds of debris.
enum class DebrisKind { Rock = 0, Machine = 1, Ghost = 2 };

/// One shape variant, in the piece's own space, about one unit across.
struct DebrisShape {
    std::vector<glm::vec3> vertices;           ///< three per triangle (faceted)
    std::vector<std::uint32_t> triangles;      ///< indices into vertices, clockwise seen from outside
    std::vector<float> glow;                   ///< per vertex 0..1: how strongly it glows (cracks, panels)
    std::vector<glm::vec3> hull;               ///< points whose convex hull is the collider
    std::vector<std::uint32_t> hullTriangles;  ///< a triangulation of the hull points (the collider's mesh)
};

/// Builders and the cached variants of each kind.
class DebrisMeshes {
  public:
    /// Shape variants made per kind.
    static constexpr int kVariants = 4;

    /// Variant `index` (wrapped into 0..kVariants-1) of a kind, built on first use and kept.
    static const DebrisShape& Variant(DebrisKind kind, int index);
    /// A fresh shape of a kind from a seed (the cached variants use seeds 1..kVariants).
    static DebrisShape Build(DebrisKind kind, std::uint64_t seed);
    /// A new mesh of a shape with flat normals and white colours (the look recolours it).
    static std::shared_ptr<wb::Mesh> MakeMesh(const DebrisShape& shape);
};
