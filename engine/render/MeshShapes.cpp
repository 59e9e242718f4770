/*
 * Builds each shape as plain arrays of positions, normals, UVs and triangle indices, then passes
 * them to finish(), which turns them into a Mesh. The three vertex arrays must stay the same
 * length, because one index picks an entry from each. Vertices are duplicated where a normal or UV
 * has to differ at the same point, such as cube corners, cap rims and the seam of the sphere.
 * Triangles run clockwise seen from outside, so any change to vertex order has to keep that
 * winding.
 */
#include "engine/render/MeshShapes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace wb {
namespace {

// Takes the arrays by value so that callers can move them in without a copy.
std::shared_ptr<Mesh> finish(std::vector<glm::vec3> v, std::vector<glm::vec3> n, std::vector<glm::vec2> uv,
                             std::vector<std::uint32_t> tris) {
    auto mesh = std::make_shared<Mesh>();
    // At 65535 vertices the highest index is 65534, which still fits 16 bits; larger meshes switch
    // to 32-bit indices.
    if (v.size() > 65535) mesh->setIndexFormat(IndexFormat::UInt32);
    // Taken before the move below, which leaves v without its contents; the colour array needs the
    // same length.
    const size_t count = v.size();
    mesh->setVertices(std::move(v));
    mesh->setNormals(std::move(n));
    mesh->setUVs(std::move(uv));
    mesh->setColors(std::vector<glm::vec4>(count, glm::vec4(1.0f)));
    mesh->setTriangles(std::move(tris));
    return mesh;
}

}  // namespace

// Lays out rings + 1 rows of segments + 1 vertices, from the +Y pole down to the -Y pole. The
// default 32 by 16 gives 17 * 33 = 561 vertices and 32 * (2 * 16 - 2) = 960 triangles.
std::shared_ptr<Mesh> MeshShapes::uvSphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    for (int r = 0; r <= rings; ++r) {
        const float theta = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's position with u = 1 instead of 0, so the texture
        // does not run backwards across the closing strip.
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 dir(std::sin(theta) * std::cos(phi), std::cos(theta),
                                std::sin(theta) * std::sin(phi));
            // dir has unit length, so it serves as the normal as it is, whatever the radius.
            v.push_back(dir * radius);
            n.push_back(dir);
            uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                            1.0f - static_cast<float>(r) / static_cast<float>(rings));
        }
    }
    std::vector<std::uint32_t> tris;
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            const std::uint32_t b = a + row;
            // Row r is above row r+1; phi grows anticlockwise seen from +Y, so (a, a+1, b) runs clockwise
            // seen from outside in the left-handed world.
            if (r != 0) tris.insert(tris.end(), {a, a + 1, b});
            // In the last ring b and b + 1 both sit on the pole, so this triangle would have no
            // area. The test above skips the other triangle in the first ring for the same reason.
            if (r != rings - 1) tris.insert(tris.end(), {a + 1, b + 1, b});
        }
    }
    return finish(std::move(v), std::move(n), std::move(uv), std::move(tris));
}

// Each level splits a triangle into four, giving 20 * 4^n triangles and 10 * 4^n + 2 vertices:
// 1280 and 642 at level 3. Level 7 has 163842 vertices and so needs 32-bit indices.
std::shared_ptr<Mesh> MeshShapes::icosphere(float radius, int subdivisions) {
    subdivisions = std::clamp(subdivisions, 0, 7);
    // The golden ratio: with it, the points (±1, ±t, 0) and their rotations are the 12 corners of
    // a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v)
        p = glm::normalize(p);
    std::vector<std::uint32_t> tris = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                       4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                       6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (int level = 0; level < subdivisions; ++level) {
        // Fresh for each level, since the edges split in one level do not occur in the next.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
        auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // Neighbouring triangles walk their shared edge in opposite directions. Sorting the
            // pair makes (5, 2) and (2, 5) find the same midpoint, so the vertex is shared and no
            // crack or doubled vertex appears.
            const auto key = std::minmax(a, b);
            auto it = midpoints.find(key);
            if (it != midpoints.end()) return it->second;
            // Normalising pushes the midpoint out from the flat edge onto the unit sphere.
            v.push_back(glm::normalize(v[a] + v[b]));
            const auto index = static_cast<std::uint32_t>(v.size() - 1);
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::uint32_t> next;
        next.reserve(tris.size() * 4);
        for (size_t i = 0; i < tris.size(); i += 3) {
            const std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            const std::uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // Three corner triangles and the middle one, each in the parent's winding.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        tris = std::move(next);
    }
    // Must be copied while v still holds unit vectors; the loop below scales v by the radius. The
    // UV of a point is likewise worked out before its scaling, as asin needs a value within -1..1.
    std::vector<glm::vec3> n = v;
    std::vector<glm::vec2> uv;
    uv.reserve(v.size());
    for (auto& p : v) {
        uv.emplace_back(0.5f + std::atan2(p.z, p.x) / glm::two_pi<float>(),
                        0.5f + std::asin(p.y) / glm::pi<float>());
        p *= radius;
    }
    return finish(std::move(v), std::move(n), std::move(uv), std::move(tris));
}

// Every face has its own four vertices so that its normal stays flat.
std::shared_ptr<Mesh> MeshShapes::cube(float size) {
    const float h = size * 0.5f;
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tris;
    // Each face: outward normal, and right/up axes as seen from outside (so corners run clockwise).
    const glm::vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                   {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                                   {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const auto& f : faces) {
        const glm::vec3 normal = f[0], right = f[1], up = f[2];
        const auto base = static_cast<std::uint32_t>(v.size());
        const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            // With size 1, the first corner of the +X face is ((1, 0, 0) - (0, 0, 1) - (0, 1, 0))
            // * 0.5 = (0.5, -0.5, -0.5).
            v.push_back((normal + right * c.x + up * c.y) * h);
            n.push_back(normal);
            uv.emplace_back(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f);
        }
        // bottom-left, top-left, top-right: clockwise seen from outside.
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return finish(std::move(v), std::move(n), std::move(uv), std::move(tris));
}

// Corners go bottom-left, top-left, top-right, bottom-right as seen from -Z, which is clockwise
// for a viewer looking along +Z.
std::shared_ptr<Mesh> MeshShapes::quad(float width, float height) {
    const float w = width * 0.5f, h = height * 0.5f;
    std::vector<glm::vec3> v = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
    std::vector<glm::vec3> n(4, glm::vec3(0, 0, -1));
    std::vector<glm::vec2> uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    return finish(std::move(v), std::move(n), std::move(uv), {0, 1, 2, 0, 2, 3});
}

// The side and the two caps use separate vertices, because the side needs radial normals and the
// caps need vertical ones. With 24 segments that makes 50 side vertices and 26 per cap, 102 in
// all.
std::shared_ptr<Mesh> MeshShapes::cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tris;
    // Each step adds a top and a bottom vertex, so column s starts at index 2s. The extra last
    // column closes the seam with u = 1.
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float phi = glm::two_pi<float>() * u;
        const glm::vec3 dir(std::cos(phi), 0.0f, std::sin(phi));
        v.push_back(dir * radius + glm::vec3(0, h, 0));
        n.push_back(dir);
        uv.emplace_back(u, 1.0f);
        v.push_back(dir * radius - glm::vec3(0, h, 0));
        n.push_back(dir);
        uv.emplace_back(u, 0.0f);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t top = s * 2, bottom = top + 1, nextTop = top + 2, nextBottom = top + 3;
        // For s = 0 this gives (0, 2, 1) and (2, 3, 1).
        tris.insert(tris.end(), {top, nextTop, bottom, nextTop, nextBottom, bottom});
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const glm::vec3 normal(0, cap == 0 ? 1.0f : -1.0f, 0);
        // Read before the centre vertex is added, so it is that vertex's index; the rim follows
        // from centre + 1.
        const auto centre = static_cast<std::uint32_t>(v.size());
        v.emplace_back(0, y, 0);
        n.push_back(normal);
        uv.emplace_back(0.5f, 0.5f);
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            v.emplace_back(std::cos(phi) * radius, y, std::sin(phi) * radius);
            n.push_back(normal);
            uv.emplace_back(0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi));
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = centre + 1 + s, b = a + 1;
            if (cap == 0) {
                // The angle grows anticlockwise seen from above, so the top fan goes from b back
                // to a. The bottom cap is seen from below, where the same order appears reversed.
                tris.insert(tris.end(), {centre, b, a});
            } else {
                tris.insert(tris.end(), {centre, a, b});
            }
        }
    }
    return finish(std::move(v), std::move(n), std::move(uv), std::move(tris));
}

}  // namespace wb
