/*
 * Collects quads and ribbons into shared vertex and index lists, then writes them to a mesh as one
 * submesh. begin() comes first, because the camera position it stores turns the ribbons and gives
 * each primitive its distance. Each added primitive records its range in indices_, so finish() can
 * reorder whole primitives without touching the vertices.
 */
#include "engine/effects/EffectBatch.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace wb {

void EffectBatch::begin(const glm::vec3& cameraPosition, bool sortBackToFront) {
    camera_ = cameraPosition;
    sort_ = sortBackToFront;
    positions_.clear();
    colors_.clear();
    uvs_.clear();
    indices_.clear();
    prims_.clear();
}

void EffectBatch::addQuad(const glm::vec3& c0, const glm::vec3& c1, const glm::vec3& c2, const glm::vec3& c3,
                          const Color& color) {
    const auto base = static_cast<std::uint32_t>(positions_.size());
    positions_.push_back(c0);
    positions_.push_back(c1);
    positions_.push_back(c2);
    positions_.push_back(c3);
    const glm::vec4 c = color.vec();
    for (int i = 0; i < 4; ++i)
        colors_.push_back(c);
    uvs_.emplace_back(0.0f, 0.0f);
    uvs_.emplace_back(1.0f, 0.0f);
    uvs_.emplace_back(1.0f, 1.0f);
    uvs_.emplace_back(0.0f, 1.0f);
    const auto first = static_cast<std::uint32_t>(indices_.size());
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices_.push_back(base + i);
    const glm::vec3 centre = (c0 + c2) * 0.5f;
    prims_.push_back({glm::distance(centre, camera_), first, 6});
}

void EffectBatch::addRibbon(const RibbonPoint* points, int count) {
    if (count < 2) return;
    const auto base = static_cast<std::uint32_t>(positions_.size());
    const auto first = static_cast<std::uint32_t>(indices_.size());
    glm::vec3 lastSide(0.0f, 1.0f, 0.0f);
    glm::vec3 centre(0.0f);
    for (int i = 0; i < count; ++i) {
        const RibbonPoint& p = points[i];
        const glm::vec3 ahead = points[std::min(i + 1, count - 1)].position;
        const glm::vec3 behind = points[std::max(i - 1, 0)].position;
        glm::vec3 tangent = ahead - behind;
        glm::vec3 toCamera = camera_ - p.position;
        // The cross product is at right angles to both the ribbon's direction and the view, so the
        // band lies across the line of sight. The direction comes from both neighbours, or from
        // one at the ends.
        glm::vec3 side = glm::cross(tangent, toCamera);
        const float len = glm::length(side);
        // A segment pointing straight at the camera has no side; keep the previous one so the ribbon
        // does not twist or vanish there.
        if (len > 1e-6f) {
            side /= len;
            // Keeps neighbouring sides on the same half, or the strip would cross over itself
            // where the cross product changes sign.
            if (i > 0 && glm::dot(side, lastSide) < 0.0f) side = -side;
            lastSide = side;
        } else {
            side = lastSide;
        }
        const glm::vec3 half = side * (p.width * 0.5f);
        positions_.push_back(p.position - half);
        positions_.push_back(p.position + half);
        colors_.push_back(p.color.vec());
        colors_.push_back(p.color.vec());
        uvs_.emplace_back(p.u, 0.0f);
        uvs_.emplace_back(p.u, 1.0f);
        centre += p.position;
        if (i + 1 < count) {
            // The pair at a belongs to this point and the pair at a + 2 to the next, which the
            // next pass adds. With base 10 and i = 1 the triangles are 12, 13, 15 and 12, 15, 14.
            const std::uint32_t a = base + static_cast<std::uint32_t>(i) * 2;
            for (std::uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u})
                indices_.push_back(a + k);
        }
    }
    centre /= static_cast<float>(count);
    prims_.push_back(
        {glm::distance(centre, camera_), first, static_cast<std::uint32_t>(indices_.size()) - first});
}

int EffectBatch::finish(Mesh& mesh) {
    if (prims_.empty()) {
        if (mesh.vertexCount() > 0) mesh.clear();
        return 0;
    }
    const std::vector<std::uint32_t>* indices = &indices_;
    // Farthest first. Only index ranges are copied, into a second list because the offsets in
    // prims_ refer to indices_.
    if (sort_ && prims_.size() > 1) {
        std::sort(prims_.begin(), prims_.end(),
                  [](const Prim& a, const Prim& b) { return a.distance > b.distance; });
        sorted_.clear();
        for (const Prim& p : prims_)
            sorted_.insert(sorted_.end(), indices_.begin() + p.firstIndex,
                           indices_.begin() + p.firstIndex + p.indexCount);
        indices = &sorted_;
    }
    // With 65535 vertices the highest index is 65534, which 16 bits can hold.
    const bool wide = positions_.size() > 65535;
    mesh.setSubMeshCount(1);
    // Drops the old triangles first, so none refers past the end of a shorter vertex list.
    mesh.setTriangles({}, 0);
    // The index width changes on the side where it cannot refuse the vertex count.
    if (wide) mesh.setIndexFormat(IndexFormat::UInt32);
    mesh.setVertices(positions_);
    if (!wide) mesh.setIndexFormat(IndexFormat::UInt16);
    mesh.setColors(colors_);
    mesh.setUVs(uvs_);
    mesh.setNormals({});
    mesh.setTriangles(*indices, 0);
    return static_cast<int>(prims_.size());
}

}  // namespace wb
