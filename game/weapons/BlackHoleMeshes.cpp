/*
 * Builds the ball once, on first use, and hands the same mesh to later callers; the ring is
 * computed afresh per call, since its shape depends on the inner radius. Its vertices are laid
 * down circle by circle from the inside out, an order the triangle indices rely on.
 */
#include "game/weapons/BlackHoleMeshes.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

namespace BlackHoleMeshes {

std::shared_ptr<wb::Mesh> horizon() {
    static const std::shared_ptr<wb::Mesh> mesh = wb::MeshShapes::icosphere(1.0f, 3);
    return mesh;
}

std::shared_ptr<wb::Mesh> disc(float inner) {
    // Enough segments round that the swirl's arms stay smooth at full size; a few rings across so the
    // vertex positions follow the UVs closely.
    constexpr int kAround = 96;
    constexpr int kAcross = 6;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;
    for (int j = 0; j <= kAcross; ++j) {
        const float v = static_cast<float>(j) / kAcross;
        // With inner 0.27, the middle circle (j = 3, v = 0.5) gets r = 0.27 + 0.73 * 0.5 = 0.635.
        const float r = inner + (1.0f - inner) * v;
        // The inclusive bound repeats the first position with u = 1; sharing it instead would run
        // u backwards to 0 across the last segment.
        for (int i = 0; i <= kAround; ++i) {
            const float u = static_cast<float>(i) / kAround;
            const float a = u * 6.28318531f;
            positions.emplace_back(r * std::cos(a), r * std::sin(a), 0.0f);
            normals.emplace_back(0.0f, 0.0f, -1.0f);
            uvs.emplace_back(u, v);
            colours.emplace_back(1.0f);
        }
    }
    const std::uint32_t row = kAround + 1;
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kAcross); ++j)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kAround); ++i) {
            // The first quad is a = 0, b = 1, c = 97, d = 98.
            const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    auto mesh = std::make_shared<wb::Mesh>();
    mesh->setVertices(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setUVs(std::move(uvs));
    mesh->setColors(std::move(colours));
    mesh->setTriangles(std::move(indices));
    return mesh;
}

}  // namespace BlackHoleMeshes
