/*
 * Holds mesh data in CPU arrays and mirrors it into one interleaved vertex buffer and one index
 * buffer when it is drawn. Setters check their input, replace an array and mark what must be sent.
 * draw calls upload, which either patches a span of colours or rebuilds both buffers from the
 * arrays. The two paths share the staging copy of the vertex buffer, which must match the last
 * upload for a patch to be possible. Stored indices stay below the vertex count, so positions go
 * in before triangles. Upload, draw and the deletion of buffers need the GL context to be current.
 */
#include "engine/render/Mesh.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderStats.h"

namespace wb {
namespace {

// With at most 65535 vertices the highest index is 65534, so 0xFFFF, the value GLES 3 uses for
// fixed-index primitive restart, is never stored in a 16-bit buffer.
constexpr size_t kMaxIndex16 = 65535;
// Interleaved layout: position 3, normal 3, colour 4, uv 2.
constexpr int kFloatsPerVertex = 12;

// A function-local static, so triangles() can hand out a reference that stays valid when the
// sub-mesh does not exist.
const std::vector<std::uint32_t>& emptyIndices() {
    static const std::vector<std::uint32_t> empty;
    return empty;
}

// True when every index names one of `limit` vertices; else logs the first that does not. One
// branch-free pass (eight indices at a time where SSE2 is there), then the first index past the vertices
// is looked for (for the message) only when there is one.
bool indicesWithin(const std::uint32_t* p, std::size_t n, std::size_t limit) {
    // This also makes the narrowing on the next line lossless.
    if (limit > 0xFFFFFFFFu) return true;  // every 32-bit index is in range
    const std::uint32_t count = static_cast<std::uint32_t>(limit);
    std::uint32_t past = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Unsigned compared as signed with the top bit flipped.
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
    // For a count of 3 the bound is 0x80000003: index 2 becomes 0x80000002 and is below it, while
    // 0xFFFFFFFF becomes 0x7FFFFFFF, the largest signed value, and is not.
    const __m128i bound = _mm_set1_epi32(static_cast<int>(count ^ 0x80000000u));
    // Starts with every bit set. One index out of range clears its lane for good, so the result
    // needs testing only once, after the loop.
    __m128i inside = _mm_set1_epi32(-1);
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), flip);
        const __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4)), flip);
        inside = _mm_and_si128(inside, _mm_and_si128(_mm_cmplt_epi32(a, bound), _mm_cmplt_epi32(b, bound)));
    }
    // The mask has one bit for each of the 16 bytes, so anything but 0xFFFF means some lane
    // failed. With fewer than eight indices the loop never ran and this gives 0.
    past = static_cast<std::uint32_t>(_mm_movemask_epi8(inside) != 0xFFFF);
#endif
    // Takes the last indices, up to seven after the SSE2 loop, or the whole list without SSE2.
    for (; i < n; ++i)
        past |= static_cast<std::uint32_t>(p[i] >= count);
    if (past == 0) return true;
    for (std::size_t k = 0; k < n; ++k) {
        if (p[k] >= count) {
            Log::error(fmt::format("Mesh: index {} is past the {} vertices", p[k], limit));
            return false;
        }
    }
    return true;
}

}  // namespace

Mesh::~Mesh() {
    release();
}

void Mesh::release() {
    // GL names mean something only in the context that made them. Under a newer generation the
    // same numbers could belong to other objects, so they are forgotten instead of deleted.
    if (generation_ == GraphicsDevice::contextGeneration()) {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
    vboCapacity_ = iboCapacity_ = 0;
}

// filled_ may stay set: with no colours left, a later fillColors with the same colour grows the
// list from empty and still writes every entry.
void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uvs_.clear();
    subMeshes_.clear();
    bounds_ = {};
    markDirty();
}

bool Mesh::setVertices(std::vector<glm::vec3> vertices) {
    if (indexFormat_ == IndexFormat::UInt16 && vertices.size() > kMaxIndex16) {
        Log::error(fmt::format("Mesh: {} vertices need 32-bit indices (setIndexFormat(IndexFormat::UInt32))",
                               vertices.size()));
        return false;
    }
    // Each stored index is below the old count, so only a smaller count can leave one out of
    // range.
    if (vertices.size() < vertices_.size()) {
        // Triangles that would point past the new vertex list are dropped rather than drawn from garbage.
        for (auto& s : subMeshes_) {
            // The highest index decides for the whole sub-mesh. A list whose highest index is 9
            // survives ten vertices, but with nine it is emptied completely, including triangles
            // that would still fit.
            if (!s.empty() && *std::max_element(s.begin(), s.end()) >= vertices.size()) {
                Log::error("Mesh: fewer vertices than the triangles use; those triangles were cleared");
                s.clear();
            }
        }
    }
    vertices_ = std::move(vertices);
    // Only the bounds follow the new positions. Normals, colours and UVs keep their old length,
    // and upload replaces a channel with defaults while its length differs from the vertex count.
    recalculateBounds();
    markDirty();
    return true;
}

// The count is not checked here: upload sends zero normals unless there is exactly one per vertex.
void Mesh::setNormals(std::vector<glm::vec3> normals) {
    normals_ = std::move(normals);
    markDirty();
}

// The staging size matters because the span path patches that copy and sends from it, so it must
// already hold a full interleaved vertex for each position.
bool Mesh::colorSpanOnly(std::size_t count) const {
    // Same count on a mesh already on the GPU, with nothing but colours waiting: a span can go alone.
    return vao_ && (!dirty_ || colorsOnly_) && count == colors_.size() &&
           colors_.size() == vertices_.size() && staging_.size() == vertices_.size() * kFloatsPerVertex;
}

// Call only after colorSpanOnly has returned true: setting colorsOnly_ while other data waits
// would keep that data from being sent.
void Mesh::markColorSpan(std::size_t lo, std::size_t hi) {
    // On a clean mesh the old span is stale and is overwritten. Otherwise the two are merged into
    // one range: [2, 5) and [10, 12) become [2, 12), which also resends the unchanged colours
    // between them.
    if (!dirty_) {
        colorLo_ = lo;
        colorHi_ = hi;
    } else {
        colorLo_ = std::min(colorLo_, lo);
        colorHi_ = std::max(colorHi_, hi);
    }
    dirty_ = true;
    colorsOnly_ = true;
}

void Mesh::setColors(std::vector<glm::vec4> colors) {
    filled_ = false;
    // Only the vertices whose colour changed are sent again, when that can be done.
    if (!colorSpanOnly(colors.size())) {
        colors_ = std::move(colors);
        markDirty();
        return;
    }
    const size_t n = colors.size();
    // Trims equal colours from both ends. If only colours 3 and 6 of ten differ, the span is [3,
    // 7). If none differ, lo and hi both end at 10 and nothing new is marked.
    size_t lo = 0, hi = n;
    // Compared bit for bit: a NaN written again is no change, a sign of zero is.
    while (lo < n && std::memcmp(&colors[lo], &colors_[lo], sizeof(glm::vec4)) == 0)
        ++lo;
    while (hi > lo && std::memcmp(&colors[hi - 1], &colors_[hi - 1], sizeof(glm::vec4)) == 0)
        --hi;
    // The move has to follow the comparison, which needs the old colours. A span already waiting
    // stays marked even if these colours undo it, since the GPU may hold something else.
    colors_ = std::move(colors);
    if (lo != hi) markColorSpan(lo, hi);
}

// Relies on editColorRange for the range check and the marking. The source must not overlap the
// target span, because memcpy does not allow it.
bool Mesh::setColorRange(std::size_t first, const glm::vec4* colors, std::size_t count) {
    glm::vec4* const to = editColorRange(first, count);
    if (!to) return false;
    if (count > 0) std::memcpy(to, colors, count * sizeof(glm::vec4));
    return true;
}

glm::vec4* Mesh::editColorRange(std::size_t first, std::size_t count) {
    // Subtracting instead of adding avoids overflow in first + count. With ten colours, first 8
    // and count 3 is refused because 3 > 2.
    if (first > colors_.size() || count > colors_.size() - first) return nullptr;
    if (count > 0) {
        // The writes through the returned pointer cannot be seen, so the span is marked before
        // they happen and the colours no longer count as one uniform fill. The pointer lasts until
        // the colour list is replaced or resized.
        filled_ = false;
        if (colorSpanOnly(colors_.size()))
            markColorSpan(first, first + count);
        else
            markDirty();
    }
    return colors_.data() + first;
}

// Converts into the existing storage without comparing old and new values, so this overload leads
// to a full upload even when nothing changed.
void Mesh::setColors(const std::vector<wb::Color>& colors) {
    filled_ = false;
    colors_.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        colors_[i] = colors[i].vec();
    markDirty();
}

void Mesh::setUVs(std::vector<glm::vec2> uvs) {
    uvs_ = std::move(uvs);
    markDirty();
}

// A negative count is treated as zero. The full upload this asks for also rebuilds
// subMeshOffsets_, which draw indexes by sub-mesh.
void Mesh::setSubMeshCount(int count) {
    subMeshes_.resize(static_cast<size_t>(std::max(0, count)));
    markDirty();
}

bool Mesh::setTriangles(std::vector<std::uint32_t> indices, int subMesh) {
    if (subMesh < 0) return false;
    if (indices.size() % 3 != 0) {
        Log::error(fmt::format("Mesh: {} indices is not a whole number of triangles", indices.size()));
        return false;
    }
    // Checked against the current positions, so those must be set first: on a mesh without
    // vertices only an empty list passes. Testing before the resize below leaves the mesh
    // unchanged on failure.
    if (!indicesWithin(indices.data(), indices.size(), vertices_.size())) return false;
    // Skipped sub-meshes are created empty: asking for 3 on a mesh with one sub-mesh gives four,
    // with 1 and 2 empty.
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
    markDirty();
    return true;
}

// All checks come before the first write, so a refused call leaves the old geometry whole.
bool Mesh::assignGeometry(const glm::vec3* vertices, const glm::vec3* normals, std::size_t vertexCount,
                          const std::uint32_t* indices, std::size_t indexCount, std::size_t keptVertices,
                          std::size_t keptIndices) {
    if (indexFormat_ == IndexFormat::UInt16 && vertexCount > kMaxIndex16) {
        Log::error(fmt::format("Mesh: {} vertices need 32-bit indices (setIndexFormat(IndexFormat::UInt32))",
                               vertexCount));
        return false;
    }
    if (indexCount % 3 != 0) {
        Log::error(fmt::format("Mesh: {} indices is not a whole number of triangles", indexCount));
        return false;
    }
    // Refers to the mesh's own first list, or to the shared empty one if there are no sub-meshes;
    // in that case only a keptIndices of 0 is accepted.
    const std::vector<std::uint32_t>& current = triangles(0);
    // Keeping vertices means keeping their normals too, so the caller must pass normals and the
    // mesh must already hold enough of them. With nothing kept, either choice is fine.
    const bool normalsKept = keptVertices == 0 || (normals != nullptr && normals_.size() >= keptVertices);
    if (keptVertices > vertexCount || keptVertices > vertices_.size() || keptIndices > indexCount ||
        keptIndices > current.size() || !normalsKept) {
        Log::error(fmt::format("Mesh: cannot keep {} vertices and {} indices of {} and {}", keptVertices,
                               keptIndices, vertices_.size(), current.size()));
        return false;
    }
    // The mesh's own indices all name its vertices (every setter keeps that true), so the kept ones need
    // checking only when there will be fewer vertices.
    const bool keptFit =
        vertexCount >= vertices_.size() || indicesWithin(current.data(), keptIndices, vertexCount);
    // The entries before keptIndices are never read from the caller's array, so they may hold
    // anything.
    if (!keptFit || !indicesWithin(indices + keptIndices, indexCount - keptIndices, vertexCount))
        return false;
    // Cut back to the kept part, then the rest appended (copied once, nothing zeroed first).
    auto tail = [](auto& to, const auto* from, std::size_t kept, std::size_t count) {
        // With 10 held, 4 kept and a count of 7, this cuts back to 4 and appends source entries 4
        // to 6. Erasing keeps the capacity. The source must not be the mesh's own storage, which
        // is cut before the source is read.
        to.erase(to.begin() + static_cast<std::ptrdiff_t>(kept), to.end());
        to.insert(to.end(), from + kept, from + count);
    };
    tail(vertices_, vertices, keptVertices, vertexCount);
    if (normals)
        tail(normals_, normals, keptVertices, vertexCount);
    else
        normals_.clear();
    // Other sub-meshes are dropped. Colours and UVs are left alone, so after a change in vertex
    // count they need setting again, or upload sends white and zero.
    subMeshes_.resize(1);
    tail(subMeshes_[0], indices, keptIndices, indexCount);
    recalculateBounds();
    markDirty();
    return true;
}

// Sized by the current positions, so call it after they change. Going from 100 to 120 vertices
// with the same colour writes only the 20 new entries.
void Mesh::fillColors(const glm::vec4& color) {
    // Colours that are all this one already need only the new vertices' written (bit for bit the same
    // colour: a NaN or a signed zero asks for a fresh fill).
    if (filled_ && std::memcmp(&fillColor_, &color, sizeof(glm::vec4)) == 0)
        colors_.resize(vertices_.size(), color);
    else
        colors_.assign(vertices_.size(), color);
    filled_ = true;
    fillColor_ = color;
    markDirty();
}

bool Mesh::setIndexFormat(IndexFormat format) {
    if (format == IndexFormat::UInt16 && vertices_.size() > kMaxIndex16) {
        Log::error(fmt::format("Mesh: {} vertices do not fit 16-bit indices", vertices_.size()));
        return false;
    }
    // The CPU lists are 32-bit in either format and only upload narrows them, so switching needs
    // no conversion here, just a full upload.
    indexFormat_ = format;
    markDirty();
    return true;
}

const std::vector<std::uint32_t>& Mesh::triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return emptyIndices();
    return subMeshes_[static_cast<size_t>(subMesh)];
}

// The lists can be joined without adjusting them because all sub-meshes index the same vertex
// array.
std::vector<std::uint32_t> Mesh::allTriangles() const {
    std::vector<std::uint32_t> all;
    for (const auto& s : subMeshes_)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::recalculateNormals() {
    std::vector<glm::vec3> normals(vertices_.size(), glm::vec3(0.0f));
    // All sub-meshes add into the same sums, so a vertex they share is smoothed across the border
    // between them.
    for (const auto& s : subMeshes_) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const glm::vec3& a = vertices_[s[t]];
            const glm::vec3& b = vertices_[s[t + 1]];
            const glm::vec3& c = vertices_[s[t + 2]];
            // Unnormalised, so larger faces weigh more; clockwise corners give an outward normal here.
            const glm::vec3 n = glm::cross(b - a, c - a);
            // Corners (0,0,0), (0,1,0), (1,0,0) give n = (0,0,-1). Its length, 1, is twice the
            // area of 0.5, which is where the weighting comes from.
            normals[s[t]] += n;
            normals[s[t + 1]] += n;
            normals[s[t + 2]] += n;
        }
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out, has a sum near zero. It gets
        // a unit up vector instead of a division by zero.
        n = len > 1e-20f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    normals_ = std::move(normals);
    markDirty();
}

void Mesh::recalculateBounds() {
    // An empty mesh gets a zero box at the origin, as there is no first vertex to start from.
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    std::size_t i = 0;
    const std::size_t n = vertices_.size();
#if defined(__SSE2__)
    if (n >= 8) {
        // Four vertices (twelve floats, three registers) at a time: lane j of register r holds the
        // coordinates (4r + j) % 3 of its vertices. Each lane starts from the first vertex and takes a
        // value only when it is below (above) what it holds, as the plain loop does.
        const float* const f = &vertices_[0].x;
        const float* const v0 = f;
        // Reading twelve packed floats gives the lanes x y z x, y z x y and z x y z, so each
        // register needs its own starting pattern.
        __m128 lo0 = _mm_setr_ps(v0[0], v0[1], v0[2], v0[0]), hi0 = lo0;
        __m128 lo1 = _mm_setr_ps(v0[1], v0[2], v0[0], v0[1]), hi1 = lo1;
        __m128 lo2 = _mm_setr_ps(v0[2], v0[0], v0[1], v0[2]), hi2 = lo2;
        // Stops while four whole vertices remain to be read, so no load passes the end. With ten
        // vertices the blocks start at 0 and 4, and the plain loop below takes 8 and 9.
        for (; i + 4 <= n; i += 4) {
            const float* q = f + 3 * i;
            const __m128 a = _mm_loadu_ps(q), b = _mm_loadu_ps(q + 4), c = _mm_loadu_ps(q + 8);
            // The operand order matters: these instructions return the second operand when either
            // is NaN, so a NaN coordinate leaves the running value in place.
            lo0 = _mm_min_ps(a, lo0);
            hi0 = _mm_max_ps(a, hi0);
            lo1 = _mm_min_ps(b, lo1);
            hi1 = _mm_max_ps(b, hi1);
            lo2 = _mm_min_ps(c, lo2);
            hi2 = _mm_max_ps(c, hi2);
        }
        alignas(16) float l[12], h[12];
        _mm_store_ps(l, lo0);
        _mm_store_ps(l + 4, lo1);
        _mm_store_ps(l + 8, lo2);
        _mm_store_ps(h, hi0);
        _mm_store_ps(h + 4, hi1);
        _mm_store_ps(h + 8, hi2);
        // Folds the four lanes of each axis into one. Entry 4, for example, is lane 0 of the
        // second register, and 4 % 3 = 1 makes it a y value.
        for (int k = 0; k < 12; ++k) {
            const int axis = k % 3;
            if (l[k] < lo[axis]) lo[axis] = l[k];
            if (hi[axis] < h[k]) hi[axis] = h[k];
        }
    }
#endif
    for (; i < n; ++i) {
        lo = glm::min(lo, vertices_[i]);
        hi = glm::max(hi, vertices_[i]);
    }
    // Stored as centre and half size: x running from -1 to 3 gives a centre of 1 and an extent of
    // 2.
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

// Clearing colorsOnly_ overrides any waiting colour span, because the full upload sends the
// colours as well.
void Mesh::markDirty() {
    dirty_ = true;
    colorsOnly_ = false;
}

void Mesh::upload() {
    if (!dirty_ && vao_) return;
    if (colorsOnly_ && vao_ && generation_ == GraphicsDevice::contextGeneration()) {
        // Only colours changed, in [colorLo_, colorHi_): rewrite those vertices of the interleaved buffer.
        float* out = staging_.data() + colorLo_ * kFloatsPerVertex;
        // Colours start at float 6 of each vertex. Patching staging_ rather than a temporary keeps
        // it equal to the GPU copy, which the next span update depends on.
        for (size_t i = colorLo_; i < colorHi_; ++i, out += kFloatsPerVertex)
            std::memcpy(out + 6, &colors_[i], 4 * sizeof(float));
        const size_t stride = kFloatsPerVertex * sizeof(float);
        // Whole vertices are sent, not just their colours. At 48 bytes each, span [2, 5) sends 144
        // bytes at offset 96.
        const size_t bytes = (colorHi_ - colorLo_) * stride;
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(colorLo_ * stride),
                        static_cast<GLsizeiptr>(bytes), staging_.data() + colorLo_ * kFloatsPerVertex);
        RenderStats::uploaded(static_cast<std::int64_t>(bytes));
        dirty_ = false;
        colorsOnly_ = false;
        ++uploadCount_;
        return;
    }
    colorsOnly_ = false;
    if (vao_ && generation_ != GraphicsDevice::contextGeneration()) {
        // The buffers belonged to a context that has gone; start again in the current one.
        vao_ = vbo_ = ibo_ = 0;
        // Zero capacity makes the size tests below allocate storage for the new buffers.
        vboCapacity_ = iboCapacity_ = 0;
    }
    if (!vao_) {
        generation_ = GraphicsDevice::contextGeneration();
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        // The vertex array object must be bound first: it records the element buffer binding and
        // the attribute setup. Each glVertexAttribPointer call captures the array buffer bound at
        // that moment, so vbo_ has to be bound before them.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(kTexCoord);
        glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(10 * sizeof(float)));
    } else {
        // Binding it also restores ibo_ as the element buffer, which the index upload below writes
        // to without binding it again.
        glBindVertexArray(vao_);
    }

    const size_t n = vertices_.size();
    // A channel counts only with exactly one entry per vertex. Otherwise the loop writes defaults:
    // zero normals, white colours, zero UVs.
    const bool hasNormals = normals_.size() == n;
    const bool hasColors = colors_.size() == n;
    const bool hasUVs = uvs_.size() == n;
    staging_.resize(n * kFloatsPerVertex);
    float* out = staging_.data();
    for (size_t i = 0; i < n; ++i, out += kFloatsPerVertex) {
        std::memcpy(out, &vertices_[i], 3 * sizeof(float));
        const glm::vec3 nrm = hasNormals ? normals_[i] : glm::vec3(0.0f);
        std::memcpy(out + 3, &nrm, 3 * sizeof(float));
        const glm::vec4 col = hasColors ? colors_[i] : glm::vec4(1.0f);
        std::memcpy(out + 6, &col, 4 * sizeof(float));
        const glm::vec2 uv = hasUVs ? uvs_[i] : glm::vec2(0.0f);
        std::memcpy(out + 10, &uv, 2 * sizeof(float));
    }
    const size_t vboBytes = staging_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // 1000 vertices take 48000 bytes and reserve 72000, so the mesh can grow to 1500 vertices
    // before it needs larger storage.
    if (vboBytes > vboCapacity_) {
        // Grow with headroom so a chunk that gains a few triangles does not reallocate every frame.
        vboCapacity_ = vboBytes + vboBytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    } else if (vboBytes > 0) {
        // Orphan the old storage so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    if (vboBytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vboBytes), staging_.data());
    RenderStats::uploaded(static_cast<std::int64_t>(vboBytes));

    const size_t indexSize = indexFormat_ == IndexFormat::UInt16 ? 2 : 4;
    size_t totalIndices = 0;
    for (const auto& s : subMeshes_)
        totalIndices += s.size();
    indexStaging_.resize(totalIndices * indexSize);
    // Offsets are in bytes, as glDrawElements expects. Two sub-meshes of 6 and 3 indices at 16
    // bits start at 0 and 12, in a buffer of 18 bytes.
    subMeshOffsets_.clear();
    size_t offset = 0;
    for (const auto& s : subMeshes_) {
        subMeshOffsets_.push_back(offset);
        if (indexSize == 4) {
            std::memcpy(indexStaging_.data() + offset, s.data(), s.size() * 4);
        } else {
            auto* dst = reinterpret_cast<std::uint16_t*>(indexStaging_.data() + offset);
            // Narrowing loses nothing: a 16-bit mesh has at most 65535 vertices and each index is
            // below that count.
            for (size_t i = 0; i < s.size(); ++i)
                dst[i] = static_cast<std::uint16_t>(s[i]);
        }
        offset += s.size() * indexSize;
    }
    const size_t iboBytes = indexStaging_.size();
    // Same policy as the vertex buffer: grow by half again when too small, otherwise orphan the
    // storage and refill it.
    if (iboBytes > iboCapacity_) {
        iboCapacity_ = iboBytes + iboBytes / 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboCapacity_), nullptr,
                     GL_DYNAMIC_DRAW);
    } else if (iboBytes > 0) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboCapacity_), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (iboBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iboBytes), indexStaging_.data());
        RenderStats::uploaded(static_cast<std::int64_t>(iboBytes));
    }
    // Unbound so that a later element buffer binding elsewhere cannot change the one recorded in
    // this mesh's vertex array object.
    glBindVertexArray(0);
    dirty_ = false;
    ++uploadCount_;
}

void Mesh::draw(int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) return;
    // Has to come before the offsets are used, since it rebuilds them, and before the bind below,
    // since it may leave no vertex array bound.
    upload();
    const auto& indices = subMeshes_[static_cast<size_t>(subMesh)];
    if (indices.empty()) return;
    glBindVertexArray(vao_);
    const GLenum type = indexFormat_ == IndexFormat::UInt16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    RenderStats::draw();
    // With an element buffer bound, the last argument is a byte offset into it, not a CPU address.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), type,
                   reinterpret_cast<void*>(subMeshOffsets_[static_cast<size_t>(subMesh)]));
    glBindVertexArray(0);
}

}  // namespace wb
