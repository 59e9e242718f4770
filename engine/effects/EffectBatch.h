// One frame's worth of effect geometry that shares a material: camera-facing quads and ribbons in
// world space, written into a mesh the renderer draws. Alpha batches are sorted back to front per
// primitive (a particle or a whole ribbon); additive ones keep their order, as addition commutes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace wb {

class Mesh;

/// One point of a camera-facing ribbon.
struct RibbonPoint {
    glm::vec3 position{0.0f};      ///< world position of the ribbon's centre line
    float width = 1.0f;            ///< full width across the ribbon, world units
    Color color = Color::white();  ///< colour (values above 1 glow under bloom)
    float u = 0.0f;                ///< texture coordinate along the ribbon
};

/// Geometry collector for one material. Its vectors keep their capacity from frame to frame.
class EffectBatch {
  public:
    /// Forgets last frame's geometry, keeping the storage.
    void begin(const glm::vec3& cameraPosition, bool sortBackToFront);
    /// A quad from four world corners (bottom-left, bottom-right, top-right, top-left), UV 0..1.
    void addQuad(const glm::vec3& c0, const glm::vec3& c1, const glm::vec3& c2, const glm::vec3& c3,
                 const Color& color);
    /// A ribbon through count points that turns its face to the camera; fewer than two points draw nothing.
    void addRibbon(const RibbonPoint* points, int count);
    /// Writes the geometry into mesh (clearing it when empty). Returns the number of primitives.
    int finish(Mesh& mesh);

    /// Quads and ribbons collected since begin.
    int primitiveCount() const { return static_cast<int>(prims_.size()); }
    /// Vertices collected since begin.
    int vertexCount() const { return static_cast<int>(positions_.size()); }

  private:
    struct Prim {
        float distance;
        std::uint32_t firstIndex;
        std::uint32_t indexCount;
    };

    glm::vec3 camera_{0.0f};
    bool sort_ = false;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint32_t> sorted_;
    std::vector<Prim> prims_;
};

}  // namespace wb
