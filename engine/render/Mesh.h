// Meshes built at run time: positions, normals, float vertex colours, UVs and indexed sub-meshes.
//
// Vertex colours are RGBA floats sent to the GPU as GL_FLOAT and never clamped: the game keeps values
// above 1 and below 0 in them (impact glow, temperature). Winding follows the world's left-handed
// convention: a triangle is front-facing when its corners run clockwise as seen by the viewer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace wb {

/// Width of the index buffer: 16-bit meshes hold at most 65535 vertices.
enum class IndexFormat { UInt16, UInt32 };

/// An axis-aligned box given by centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};   ///< centre of the box
    glm::vec3 extents{0.0f};  ///< half the size on each axis
    /// Smallest corner.
    glm::vec3 min() const { return center - extents; }
    /// Largest corner.
    glm::vec3 max() const { return center + extents; }
    /// Full size on each axis.
    glm::vec3 size() const { return extents * 2.0f; }
};

/// A triangle mesh on the CPU with a lazily refreshed copy on the GPU. Not copyable (it owns GL buffers);
/// share through std::shared_ptr.
class Mesh {
  public:
    /// Attribute locations every engine shader declares (see shaders/common.glsl).
    enum Attribute { kPosition = 0, kNormal = 1, kColor = 2, kTexCoord = 3 };

    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// Drops all vertex data and sub-meshes; keeps the GL buffers for reuse.
    void clear();

    /// Replaces the positions; fails (logs, returns false) past 65535 vertices on a 16-bit mesh.
    bool setVertices(std::vector<glm::vec3> vertices);
    /// Replaces the normals (one per vertex, or empty).
    void setNormals(std::vector<glm::vec3> normals);
    /// Replaces the vertex colours (one per vertex, or empty for white); any float value is kept. On a
    /// mesh already uploaded with nothing else changed, only the vertices from the first to the last
    /// changed colour are sent again.
    void setColors(std::vector<glm::vec4> colors);
    /// Replaces the vertex colours from engine colours (red = x); any float value is kept.
    void setColors(const std::vector<wb::Color>& colors);
    /// Replaces colours [first, first + count) in place, from `colors`; on a mesh already on the GPU only
    /// that span goes up again when nothing else changed. False (nothing changed) when the span passes
    /// the mesh's colours.
    bool setColorRange(std::size_t first, const glm::vec4* colors, std::size_t count);
    /// Colours [first, first + count) to change in place: on a mesh already on the GPU only that span
    /// goes up again when nothing else changed. Write them before the next upload or draw. Null (nothing
    /// marked) when the span passes the mesh's colours.
    glm::vec4* editColorRange(std::size_t first, std::size_t count);
    /// Replaces the texture coordinates (one per vertex, or empty).
    void setUVs(std::vector<glm::vec2> uvs);
    /// Sets the number of sub-meshes; new ones start empty, extra ones are dropped.
    void setSubMeshCount(int count);
    /// Replaces a sub-mesh's triangle list (three indices per triangle), growing the sub-mesh count as
    /// needed; fails (logs, returns false, changes nothing) on an index past the vertex count or a length
    /// that is not a multiple of three.
    bool setTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);
    /// Replaces the positions, the normals (null for none) and the triangles (one sub-mesh) together,
    /// copied into the mesh's own storage, so a mesh re-made again and again allocates nothing once it
    /// has held one as big. The first `keptVertices` positions and normals and `keptIndices` indices
    /// may be left as the mesh holds them (the arrays are read from there on). Fails (logs, returns
    /// false, changes nothing) as setVertices and setTriangles do: too many vertices for 16-bit indices,
    /// a length that is not whole triangles, an index past the vertices; and when more is to be kept
    /// than the mesh holds.
    bool assignGeometry(const glm::vec3* vertices, const glm::vec3* normals, std::size_t vertexCount,
                        const std::uint32_t* indices, std::size_t indexCount, std::size_t keptVertices = 0,
                        std::size_t keptIndices = 0);
    /// Gives every vertex the same colour, in the mesh's own storage.
    void fillColors(const glm::vec4& color);
    /// Chooses 16- or 32-bit indices; 16 fails (logs, returns false) when there are more than 65535 vertices.
    bool setIndexFormat(IndexFormat format);

    /// Positions.
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    /// Normals (empty when never set or calculated).
    const std::vector<glm::vec3>& normals() const { return normals_; }
    /// Vertex colours (empty means white).
    const std::vector<glm::vec4>& colors() const { return colors_; }
    /// Texture coordinates (empty means zero).
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    /// A sub-mesh's indices (empty for an unknown sub-mesh).
    const std::vector<std::uint32_t>& triangles(int subMesh = 0) const;
    /// Every sub-mesh's indices, one after another.
    std::vector<std::uint32_t> allTriangles() const;
    /// Number of sub-meshes.
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    /// Number of vertices.
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    /// The index width.
    IndexFormat indexFormat() const { return indexFormat_; }

    /// Smooth normals from the triangles: each vertex gets the area-weighted mean of its faces' normals.
    void recalculateNormals();
    /// Recomputes the bounds from the positions (setVertices does this too).
    void recalculateBounds();
    /// Local-space bounds of the positions.
    const Bounds& bounds() const { return bounds_; }

    /// Sends changed data to the GPU (draw does this on demand); reuses the buffers when they are big enough.
    void upload();
    /// Draws one sub-mesh with the currently bound program; uploads first if the data changed.
    void draw(int subMesh = 0);
    /// Number of uploads so far (lets tests and profiling see re-upload behaviour).
    int uploadCount() const { return uploadCount_; }

  private:
    void release();
    void markDirty();                                    // everything is sent again on the next upload
    bool colorSpanOnly(std::size_t count) const;         // `count` new colours could go up as a span alone
    void markColorSpan(std::size_t lo, std::size_t hi);  // colours [lo, hi) wait to go up

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    Bounds bounds_;

    bool filled_ = false;  // every colour is fillColor_ (set by fillColors, cleared by any other writer)
    glm::vec4 fillColor_{0.0f};
    bool dirty_ = true;
    bool colorsOnly_ = false;  // of what is dirty, only colours in [colorLo_, colorHi_)
    size_t colorLo_ = 0, colorHi_ = 0;
    unsigned int vao_ = 0;
    unsigned int vbo_ = 0;
    unsigned int ibo_ = 0;
    size_t vboCapacity_ = 0;
    size_t iboCapacity_ = 0;
    std::vector<size_t> subMeshOffsets_;  // byte offsets of each sub-mesh in the index buffer
    std::vector<float> staging_;
    std::vector<std::uint8_t> indexStaging_;
    int uploadCount_ = 0;
    unsigned int generation_ = 0;
};

}  // namespace wb
