// Procedural meshes: sphere, icosphere, cube, quad and cylinder, all with normals, UVs and white colours,
// wound clockwise seen from outside (front-facing in the left-handed world).
#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace wb {

/// Builders of simple shapes centred on the origin.
class MeshShapes {
  public:
    /// A latitude-longitude sphere of the given radius; segments >= 3 around, rings >= 2 from pole to pole.
    static std::shared_ptr<Mesh> uvSphere(float radius = 0.5f, int segments = 32, int rings = 16);
    /// A sphere from a subdivided icosahedron (subdivisions 0..7), shared vertices, smooth normals.
    static std::shared_ptr<Mesh> icosphere(float radius = 0.5f, int subdivisions = 3);
    /// An axis-aligned cube of the given edge length with flat faces (24 vertices).
    static std::shared_ptr<Mesh> cube(float size = 1.0f);
    /// A quad in the XY plane facing -Z (towards a camera looking along +Z), width x height.
    static std::shared_ptr<Mesh> quad(float width = 1.0f, float height = 1.0f);
    /// A capped cylinder along Y, of the given radius and height, with segments >= 3 around.
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
};

}  // namespace wb
