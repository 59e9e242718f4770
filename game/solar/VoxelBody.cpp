#include "game/solar/VoxelBody.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/solar/Body.h"
#include "game/solar/OrbitalGameController.h"
#include "game/voxel/ChunkMesher.h"

namespace {

// One mesher for every body: they share a grid size, so its weld table stays warm between them.
ChunkMesher<VoxelBody::kSamples>& bodyMesher() {
    static ChunkMesher<VoxelBody::kSamples> mesher;
    return mesher;
}

// Every sample of a body's grid may mesh.
const std::uint8_t* allAlive() {
    static const std::vector<std::uint8_t> alive(
        VoxelBody::kSamples * VoxelBody::kSamples * VoxelBody::kSamples, 1u);
    return alive.data();
}

}  // namespace

// The shell's vertices by axis, for the glow. Bodies whose shells have the same vertices share one copy
// (each kind of body wears one sphere), so the next crater on any of them finds it in the cache.
struct VoxelBody::ShellAxes {
    std::vector<glm::vec3> vertices;
    std::vector<float> x, y, z;
};

std::shared_ptr<const VoxelBody::ShellAxes> VoxelBody::sharedShellAxes(
    const std::vector<glm::vec3>& vertices) {
    static std::vector<std::weak_ptr<const ShellAxes>> known;
    for (auto it = known.begin(); it != known.end();) {
        std::shared_ptr<const ShellAxes> axes = it->lock();
        if (!axes) {
            it = known.erase(it);
            continue;
        }
        if (axes->vertices.size() == vertices.size() &&
            std::memcmp(axes->vertices.data(), vertices.data(), vertices.size() * sizeof(glm::vec3)) == 0)
            return axes;
        ++it;
    }
    auto axes = std::make_shared<ShellAxes>();
    axes->vertices = vertices;
    for (const glm::vec3& v : vertices) {
        axes->x.push_back(v.x);
        axes->y.push_back(v.y);
        axes->z.push_back(v.z);
    }
    known.push_back(axes);
    return axes;
}

void VoxelBody::awake() {
    _body = gameObject().getComponent<Body>();
    if (!_meshCollider) _meshCollider = gameObject().getComponent<wb::MeshCollider>();
    if (wb::MeshRenderer* shell = _shell.get())
        if (const auto& m = shell->mesh()) {
            _shellVerts = m->vertices();
            // The glow lives in the shell mesh's own colours, one per vertex.
            if (m->colors().size() != _shellVerts.size()) {
                std::vector<glm::vec4> colours = m->colors();
                colours.resize(_shellVerts.size(), glm::vec4(0.0f));
                m->setColors(std::move(colours));
            }
            shellAxes_ = sharedShellAxes(_shellVerts);
        }
    if (!_impactParticles && _impactParticlesTemplate)
        if (wb::GameObject* fx = scene().instantiate(_impactParticlesTemplate, transform().position(),
                                                     glm::quat(1, 0, 0, 0), &transform()))
            _impactParticles = fx->getComponentInChildren<wb::ParticleSystem>(true);
    _size = kSamples - 1;
    _chunkPos = glm::vec3(5.0f);
    if (!_mesh) _mesh = std::make_shared<wb::Mesh>();
    if (wb::MeshRenderer* r = _meshRenderer.get()) r->setMesh(_mesh);
    PopulateChunk();
}

void VoxelBody::PopulateChunk() {
    Fill();
    Mesh();
}

void VoxelBody::Fill() {
    _currentMass = 0;
    for (int x = 0; x < kSamples; ++x)
        for (int y = 0; y < kSamples; ++y)
            for (int z = 0; z < kSamples; ++z) {
                const float d = glm::length(glm::vec3(x, y, z) - _chunkPos);
                const float density = d < 3.5f ? 0.0f : d - 4.5f;
                _terrainMap[x][y][z] = density;
                if (density < _terrainSurface) ++_currentMass;
            }
    record_.valid = false;  // a new grid: the next build marches every cube
}

void VoxelBody::March() {
    // Cubes x outermost, z innermost over the shared tables; each lattice-edge crossing is interpolated
    // once and welded, so a vertex at one position is one index. Vertices are in the body's local space:
    // grid point (x, y, z) sits at (x, y, z) - (5, 5, 5). Cubes away from the samples carved since the last
    // build are that build's again, taken from the mesh it went into. The build stays in the shared
    // mesher until Build copies it into the mesh.
    ChunkMesher<kSamples>& mesher = bodyMesher();
    ChunkMesher<kSamples>::Previous previous{};
    const bool kept = _mesh && _mesh->normals().size() == _mesh->vertices().size();
    if (kept)
        previous = {_mesh->vertices().data(),
                    _mesh->normals().data(),
                    _mesh->triangles().data(),
                    _mesh->vertexCount(),
                    static_cast<int>(_mesh->triangles().size()),
                    true};
    mesher.Remesh(&_terrainMap[0][0][0], allAlive(), -_chunkPos, _terrainSurface, carved_.data(),
                  kept ? &previous : nullptr, record_);
    carved_.fill(0u);
}

void VoxelBody::HullPoints(const std::vector<glm::vec3>& vertices, std::vector<glm::vec3>& out) {
    // Sector of a direction: each coordinate of the unit direction read as -1, 0 or 1 (beyond ±0.38,
    // about 22.5 degrees off the plane across it), 3^3 - 1 sectors in all. The sectors and distances of
    // four vertices at a time where SSE2 is there (the same operations, so the same bits); the farthest
    // of each sector kept in order, the first on a tie.
    float best[27];
    int pick[27];
    for (int k = 0; k < 27; ++k) {
        best[k] = -1.0f;
        pick[k] = -1;
    }
    auto offer = [&](std::size_t at, int k, float d2) {
        if (d2 > best[k]) {
            best[k] = d2;
            pick[k] = static_cast<int>(at);
        }
    };
    constexpr float kTilt2 = 0.38f * 0.38f;
    const std::size_t n = vertices.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(glm::vec3) == 12, "vertices are packed x, y, z");
    const __m128 tilt = _mm_set1_ps(kTilt2), zero = _mm_setzero_ps();
    const __m128i one = _mm_set1_epi32(1), minusOne = _mm_set1_epi32(-1);
    // 1 + (off the plane) × (sign) for one coordinate of four vertices.
    auto axis = [&](__m128 c, __m128 t) {
        const __m128i off = _mm_castps_si128(_mm_cmpgt_ps(_mm_mul_ps(c, c), t));
        const __m128i positive = _mm_castps_si128(_mm_cmpgt_ps(c, zero));
        const __m128i sign = _mm_or_si128(_mm_and_si128(positive, one), _mm_andnot_si128(positive, minusOne));
        return _mm_add_epi32(one, _mm_and_si128(off, sign));
    };
    const float* const f = n > 0 ? &vertices[0].x : nullptr;
    for (; i + 4 <= n; i += 4) {
        // Four packed vertices, x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3, turned into x, y and z.
        const float* q = f + 3 * i;
        const __m128 a = _mm_loadu_ps(q), b = _mm_loadu_ps(q + 4), c = _mm_loadu_ps(q + 8);
        const __m128 bc = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 3, 2));    // b2 b3 c0 c1
        const __m128 x = _mm_shuffle_ps(a, bc, _MM_SHUFFLE(3, 0, 3, 0));    // a0 a3 b2 c1
        const __m128 ab = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 2, 1));    // a1 a2 b0 b0
        const __m128 bcy = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 0, 0, 3));   // b3 b0 c0 c2
        const __m128 y = _mm_shuffle_ps(ab, bcy, _MM_SHUFFLE(3, 0, 2, 0));  // a1 b0 b3 c2
        const __m128 abz = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2));   // a2 a2 b1 b1
        const __m128 cz = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0));    // c0 c0 c3 c3
        const __m128 z = _mm_shuffle_ps(abz, cz, _MM_SHUFFLE(2, 0, 2, 0));  // a2 b1 c0 c3
        const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
        const __m128 t = _mm_mul_ps(tilt, d2);
        const __m128i sx = axis(x, t), sy = axis(y, t), sz = axis(z, t);
        // sx × 9 + sy × 3 + sz
        const __m128i k = _mm_add_epi32(
            _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(sx, 3), sx), _mm_add_epi32(_mm_slli_epi32(sy, 1), sy)),
            sz);
        alignas(16) int ks[4];
        alignas(16) float ds[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(ks), k);
        _mm_store_ps(ds, d2);
        for (int l = 0; l < 4; ++l)
            offer(i + static_cast<std::size_t>(l), ks[l], ds[l]);
    }
#endif
    for (; i < n; ++i) {
        const glm::vec3& v = vertices[i];
        const float d2 = v.x * v.x + v.y * v.y + v.z * v.z;
        const float t = kTilt2 * d2;
        // 1 + (off the plane) × (sign), without branches: the signs of a ball's vertices follow no pattern.
        const int sx = 1 + static_cast<int>(v.x * v.x > t) * (2 * static_cast<int>(v.x > 0.0f) - 1);
        const int sy = 1 + static_cast<int>(v.y * v.y > t) * (2 * static_cast<int>(v.y > 0.0f) - 1);
        const int sz = 1 + static_cast<int>(v.z * v.z > t) * (2 * static_cast<int>(v.z > 0.0f) - 1);
        offer(i, sx * 9 + sy * 3 + sz, d2);
    }
    out.clear();
    for (int k = 0; k < 27; ++k)
        if (pick[k] >= 0) out.push_back(vertices[static_cast<std::size_t>(pick[k])]);
}

void VoxelBody::Mesh() {
    March();
    Build();
}

void VoxelBody::Build() {
    if (_defaultMass > 0 && static_cast<float>(_currentMass) / static_cast<float>(_defaultMass) < 0.3f) {
        if (Body* b = _body.get()) b->Destroy();
        record_.valid = false;  // this build never reached the mesh
        return;
    }
    if (_defaultMass == 0) _defaultMass = _currentMass;
    // The build is copied over the mesh's last one, in the mesh's own storage (which the re-mesh has just
    // read, so it is in the cache), the leading part the two share left where it is; heating recolours
    // the mesh's own colours without a new mesh. The rock shader reads the temperature from the blue
    // channel of the interior's colours.
    const ChunkMesher<kSamples>& mesher = bodyMesher();
    if (!_mesh->assignGeometry(
            mesher.vertices(), mesher.normals(), static_cast<std::size_t>(mesher.vertexCount()),
            mesher.indices(), static_cast<std::size_t>(mesher.indexCount()),
            static_cast<std::size_t>(mesher.keptVertices()), static_cast<std::size_t>(mesher.keptIndices())))
        record_.valid = false;  // the mesh kept its last build, which the record no longer describes
    appliedTemperature_ = _body ? _body->_temperature : 0.0f;
    _mesh->fillColors(glm::vec4(0.0f, 0.0f, appliedTemperature_, 0.0f));
    wb::MeshCollider* const c = _meshCollider.get();
    // A moving body collides by its hull: a few far points make the same hull at a fraction of the cost
    // of reducing every vertex. A crater that leaves the outermost points where they were leaves the
    // collider's shape alone (rebuilding it costs the physics world a shape and a body).
    const bool hullChanged = c && c->convex() && [&] {
        HullPoints(_mesh->vertices(), hull_);
        return hull_.empty() || hull_ != c->vertices();
    }();
    if (c && !c->convex()) c->setMesh(_mesh->vertices(), _mesh->triangles());
    if (hullChanged) {
        // The triangles only tell the collider it is not empty.
        hullTriangles_.clear();
        for (std::uint32_t i = 2; i < hull_.size(); ++i)
            hullTriangles_.insert(hullTriangles_.end(), {0u, i - 1, i});
        c->setMesh(hull_, hullTriangles_);
    }
}

void VoxelBody::GlowShell(const glm::vec3& h, float reach) {
    // Each shell vertex within `reach` of the crater: red = clamp((red + 1 - d / reach) × 3, 0, 1), in the
    // shell mesh's own colours. First which vertices are in reach and d / reach for them, four at a time
    // where SSE2 is there (its square root and division round as the scalar ones do), from the shared
    // axes; then only the span they cover is edited (and sent to the GPU again).
    wb::MeshRenderer* const shell = _shell.get();
    wb::Mesh* const mesh = shell ? shell->mesh().get() : nullptr;
    if (!mesh) return;
    const float reach2 = reach * reach;
    const std::size_t n = std::min(_shellVerts.size(), mesh->colors().size());
    static std::vector<float> ratio;        // d / reach, where in reach
    static std::vector<std::uint8_t> near;  // bit k of near[i / 4]: vertex i + k is in reach
    ratio.resize(n + 4);
    near.assign(n / 4 + 1, 0u);
    std::size_t first = n, last = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (shellAxes_ && shellAxes_->x.size() >= n) {
        const float* const xs = shellAxes_->x.data();
        const float* const ys = shellAxes_->y.data();
        const float* const zs = shellAxes_->z.data();
        const __m128 hx = _mm_set1_ps(h.x), hy = _mm_set1_ps(h.y), hz = _mm_set1_ps(h.z);
        const __m128 r2 = _mm_set1_ps(reach2), r = _mm_set1_ps(reach);
        for (; i + 4 <= n; i += 4) {
            const __m128 ex = _mm_sub_ps(_mm_loadu_ps(xs + i), hx);
            const __m128 ey = _mm_sub_ps(_mm_loadu_ps(ys + i), hy);
            const __m128 ez = _mm_sub_ps(_mm_loadu_ps(zs + i), hz);
            const __m128 e2 =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)), _mm_mul_ps(ez, ez));
            const __m128 d = _mm_sqrt_ps(e2);
            const int in = _mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(e2, r2), _mm_cmplt_ps(d, r)));
            if (in == 0) continue;
            _mm_storeu_ps(ratio.data() + i, _mm_div_ps(d, r));
            near[i / 4] = static_cast<std::uint8_t>(in);
            first = std::min(first, i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(in))));
            last = i + 4 - static_cast<std::size_t>(__builtin_clz(static_cast<unsigned>(in)) - 28);
        }
    }
#endif
    for (; i < n; ++i) {
        const glm::vec3 e = _shellVerts[i] - h;
        const float e2 = glm::dot(e, e);
        if (!(e2 < reach2)) continue;
        const float d = std::sqrt(e2);
        if (!(d < reach)) continue;
        ratio[i] = d / reach;
        near[i / 4] = static_cast<std::uint8_t>(near[i / 4] | (1u << (i % 4)));
        first = std::min(first, i);
        last = i + 1;
    }
    if (last <= first) return;
    glm::vec4* const colours = mesh->editColorRange(first, last - first) - first;
    for (std::size_t g = first / 4; g * 4 < last; ++g)
        for (unsigned in = near[g]; in != 0; in &= in - 1) {
            const std::size_t v = g * 4 + static_cast<std::size_t>(__builtin_ctz(in));
            colours[v].r = std::clamp((colours[v].r + 1.0f - ratio[v]) * 3.0f, 0.0f, 1.0f);
        }
}

void VoxelBody::RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude, wb::GameObject* cause) {
    if (!(brushSize > 0.0f) || !std::isfinite(brushSize)) return;
    const glm::vec3 h = transform().inverseTransformPoint(pos);
    if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z)) return;  // nothing to carve
    bool changed = false;
    // Only the grid points inside the brush's box can change.
    const glm::vec3 g = h + _chunkPos;
    // Clamped before the conversion, so a far hit or a huge brush never overflows an int.
    auto toGrid = [](float c, float from, float to) { return static_cast<int>(std::clamp(c, from, to)); };
    constexpr float kEdge = static_cast<float>(kSamples);
    auto lo = [&](float c) { return toGrid(std::floor(c - brushSize), 0.0f, kEdge); };
    auto hi = [&](float c) { return toGrid(std::ceil(c + brushSize) + 1.0f, 0.0f, kEdge); };
    const int x0 = lo(g.x), x1 = hi(g.x), y0 = lo(g.y), y1 = hi(g.y), z0 = lo(g.z), z1 = hi(g.z);
    const float reachSq = brushSize * brushSize * 1.0001f;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            // The row's samples that can be in reach, a sample wider each way than the chord through
            // the ball (every one of them is still measured below).
            const float ex = static_cast<float>(x) - _chunkPos.x - h.x;
            const float ey = static_cast<float>(y) - _chunkPos.y - h.y;
            const float room = reachSq - ex * ex - ey * ey;
            if (!(room >= 0.0f)) continue;
            const float half = std::sqrt(room);
            const int zFrom =
                toGrid(std::floor(g.z - half) - 1.0f, static_cast<float>(z0), static_cast<float>(z1));
            const int zTo =
                toGrid(std::ceil(g.z + half) + 2.0f, static_cast<float>(z0), static_cast<float>(z1));
            for (int z = zFrom; z < zTo; ++z) {
                const glm::vec3 e = glm::vec3(x, y, z) - _chunkPos - h;
                const float e2 = glm::dot(e, e);
                if (e2 > reachSq) continue;  // well outside: no square root spent on it
                const float d = std::sqrt(e2);
                if (d >= brushSize) continue;
                float& density = _terrainMap[x][y][z];
                const float before = density;
                const float f = std::clamp((1.0f - d / brushSize) * amplitude, 0.0f, 1.0f);
                density = density + (1.0f - density) * f;
                if (density != before) {
                    changed = true;
                    carved_[static_cast<std::size_t>(x * kSamples + y)] |= 1u << z;
                }
                if (before < _terrainSurface && density >= _terrainSurface) --_currentMass;
            }
        }
    GlowShell(h, 3.0f * brushSize);
    if (!changed) {
        // Heating alone: the colours follow the temperature without a new mesh.
        if (_body && _body->_temperature != appliedTemperature_ && _mesh && !_mesh->colors().empty()) {
            appliedTemperature_ = _body->_temperature;
            _mesh->fillColors(glm::vec4(0.0f, 0.0f, appliedTemperature_, 0.0f));
        }
        return;
    }
    if (cause != &gameObject()) {
        if (wb::ParticleSystem* p = _impactParticles.get()) {
            p->transform().setPosition(pos);
            p->play();
        }
        OrbitalGameController::PlaySound(_impactSound, false);
    }
    Mesh();
}
