/*
 * Turns simple solids into flat-shaded triangles and then into a mesh. The shape methods work out
 * corners and pass them, directly or through quad, to the Corner form of tri, which appends to all
 * the lists together and so keeps one entry per corner in each. Every shape also supplies a point
 * inside itself, by which tri settles the winding. build or buildSkin comes last, since both move
 * the lists out.
 */
#include "game/weapons/FacetMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace FacetMesh {
namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

glm::vec3 keyLight() {
    static const glm::vec3 light = glm::normalize(glm::vec3(-0.55f, 0.7f, -0.45f));
    return light;
}

Builder::Builder(Shading shading) : shading_(shading) {}

wb::BoneWeight Builder::bone(int index) {
    return wb::BoneWeight{{index, 0, 0, 0}, {1.0f, 0, 0, 0}};
}

wb::BoneWeight Builder::blend(int a, int b, float t) {
    return wb::BoneWeight{{a, b, 0, 0}, {1.0f - t, t, 0, 0}};
}

// Takes carrier_ as it stands at this call, so carriedBy must come before the shapes it is meant
// for.
void Builder::tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside, wb::Color colour,
                  float glow) {
    tri(Corner{a, carrier_}, Corner{b, carrier_}, Corner{c, carrier_}, inside, colour, glow);
}

void Builder::tri(Corner a, Corner b, Corner c, const glm::vec3& inside, wb::Color colour, float glow) {
    glm::vec3 n = glm::cross(b.p - a.p, c.p - a.p);
    const float len = glm::length(n);
    // The cross product's length is twice the triangle's area. Collapsed triangles stop here,
    // before the division, and add no vertices; lathe relies on this where a ring has radius 0.
    if (len < 1e-9f) return;
    n /= len;
    // A normal pointing back towards inside means the corners run the wrong way round. Whole
    // corners are swapped, so the bone weights move along, and n is negated to agree with the new
    // winding.
    if (glm::dot(n, (a.p + b.p + c.p) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    glm::vec4 shade;
    if (glow > 0.0f) {
        shade = {colour.r * glow, colour.g * glow, colour.b * glow, 1.0f};
    } else {
        const float d = std::max(0.0f, glm::dot(n, keyLight()));
        // With the default shading a face square to the light gets 0.3 + 0.7 + 0.25 = 1.25 times
        // its colour, and one turned away gets 0.3.
        const float light =
            shading_.ambient + shading_.diffuse * d + shading_.sheen * std::pow(d, shading_.sheenPower);
        shade = {colour.r * light, colour.g * light, colour.b * light, shading_.keepAlpha ? colour.a : 1.0f};
    }
    for (const Corner& k : {a, b, c}) {
        indices.push_back(static_cast<std::uint32_t>(positions.size()));
        positions.push_back(k.p);
        normals.push_back(n);
        colours.push_back(shade);
        weights.push_back(k.w);
    }
}

// The corners must go round the edge, since a-c is the shared diagonal. Each half is turned
// outward or dropped on its own, so two equal neighbouring corners leave one triangle.
void Builder::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec3& inside, wb::Color colour, float glow) {
    tri(a, b, c, inside, colour, glow);
    tri(a, c, d, inside, colour, glow);
}

void Builder::box(const glm::vec3& centre, const glm::vec3& h, wb::Color colour, float glow,
                  const glm::vec3& topShift) {
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is +x,
        // -y, +z. boxFaces depends on this numbering.
        p[i] = centre + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        if (i & 2) p[i] += topShift;
    }
    boxFaces(p, centre + topShift * 0.5f, colour, glow);
}

void Builder::taperedBox(const glm::vec3& centre, const glm::vec3& h, wb::Color colour, float glow,
                         const glm::vec3& topShift, float topScale) {
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        glm::vec3 o((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        if (i & 2) {
            // Scaling comes before the shift, so the taper leaves topShift at its full length.
            o.x *= topScale;
            o.z *= topScale;
            o += topShift;
        }
        p[i] = centre + o;
    }
    boxFaces(p, centre + topShift * 0.5f, colour, glow);
}

void Builder::boxFaces(const glm::vec3 (&p)[8], const glm::vec3& inside, wb::Color colour, float glow) {
    // Each row goes round one face: -Z, +Z, -Y, +Y, -X, +X. The winding differs between rows,
    // which tri evens out.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], inside, colour, glow);
}

// N rings make N - 1 bands, each coloured by its first ring, so the last ring gives only a place
// and a radius. Fewer than two rings add nothing.
void Builder::lathe(const std::vector<Ring>& profile, int segments, float twist) {
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const Ring& r0 = profile[i];
        const Ring& r1 = profile[i + 1];
        const glm::vec3 inside(0.0f, 0.0f, 0.5f * (r0.z + r1.z));
        for (int s = 0; s < segments; ++s) {
            const float a0 = twist + 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float a1 = twist + 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
            const glm::vec3 d0(std::cos(a0), std::sin(a0), 0.0f), d1(std::cos(a1), std::sin(a1), 0.0f);
            // With stripe 2 and 8 segments, segments 0, 1, 4 and 5 take colour and the others
            // colour2. Testing stripe first avoids dividing by 0.
            const bool alt = r0.stripe > 0 && (s / r0.stripe) % 2 == 1;
            quad(d0 * r0.radius + glm::vec3(0, 0, r0.z), d1 * r0.radius + glm::vec3(0, 0, r0.z),
                 d1 * r1.radius + glm::vec3(0, 0, r1.z), d0 * r1.radius + glm::vec3(0, 0, r1.z), inside,
                 alt ? r0.colour2 : r0.colour, alt ? r0.glow2 : r0.glow);
        }
    }
}

// One point serves all bands here, so it must lie behind every face's plane. The rings' stripe,
// colour2 and glow2 are not read.
void Builder::lathe(const std::vector<Ring>& profile, int segments, const glm::vec3& inside) {
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const Ring& r0 = profile[i];
        const Ring& r1 = profile[i + 1];
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
            const glm::vec3 d0(std::cos(a0), std::sin(a0), 0.0f), d1(std::cos(a1), std::sin(a1), 0.0f);
            quad(d0 * r0.radius + glm::vec3(0, 0, r0.z), d1 * r0.radius + glm::vec3(0, 0, r0.z),
                 d1 * r1.radius + glm::vec3(0, 0, r1.z), d0 * r1.radius + glm::vec3(0, 0, r1.z), inside,
                 r0.colour, r0.glow);
        }
    }
}

void Builder::hoop(float radius, float t, float z, int segments, wb::Color colour, float glow, int studEvery,
                   wb::Color stud, float studGlow) {
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const glm::vec3 d0(std::cos(a0), std::sin(a0), 0.0f), d1(std::cos(a1), std::sin(a1), 0.0f);
        const bool isStud = studEvery > 0 && s % studEvery == 0;
        const wb::Color c = isStud ? stud : colour;
        const float g = isStud ? studGlow : glow;
        // The middle of this segment's solid section, not a point on the axis: seen from here,
        // outward for the inner face means towards the axis.
        const glm::vec3 mid = (d0 + d1) * 0.5f * radius + glm::vec3(0, 0, z);
        auto at = [&](const glm::vec3& d, float dr, float dz) {
            return d * (radius + dr) + glm::vec3(0, 0, z + dz);
        };
        quad(at(d0, t, -t), at(d1, t, -t), at(d1, t, t), at(d0, t, t), mid, c, g);      // outer
        quad(at(d0, -t, -t), at(d1, -t, -t), at(d1, -t, t), at(d0, -t, t), mid, c, g);  // inner
        quad(at(d0, -t, t), at(d1, -t, t), at(d1, t, t), at(d0, t, t), mid, c, g);      // +Z
        quad(at(d0, -t, -t), at(d1, -t, -t), at(d1, t, -t), at(d0, t, -t), mid, c, g);  // -Z
    }
}

void Builder::ball(const glm::vec3& centre, float radius, wb::Color colour, float glow) {
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<glm::vec3> faces;
    for (int sx = 0; sx < 2; ++sx)
        for (int sy = 2; sy < 4; ++sy)
            for (int sz = 4; sz < 6; ++sz)
                faces.insert(faces.end(), {axes[sx], axes[sy], axes[sz]});
    // Each pass makes four triangles of one, 8 to 32 to 128, and normalizing the edge midpoints
    // puts them on the unit sphere.
    for (int level = 0; level < 2; ++level) {
        std::vector<glm::vec3> next;
        for (std::size_t i = 0; i + 2 < faces.size(); i += 3) {
            const glm::vec3 a = faces[i], b = faces[i + 1], c = faces[i + 2];
            const glm::vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + c),
                            ca = glm::normalize(c + a);
            next.insert(next.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
        }
        faces.swap(next);
    }
    for (std::size_t i = 0; i + 2 < faces.size(); i += 3)
        tri(centre + faces[i] * radius, centre + faces[i + 1] * radius, centre + faces[i + 2] * radius,
            centre, colour, glow);
}

std::shared_ptr<wb::Mesh> Builder::build() {
    auto mesh = std::make_shared<wb::Mesh>();
    // The count is read before positions is moved away. With 65535 vertices the highest index is
    // 65534, which still fits in 16 bits.
    if (positions.size() > 65535) mesh->setIndexFormat(wb::IndexFormat::UInt32);
    mesh->setVertices(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setColors(std::move(colours));
    mesh->setTriangles(std::move(indices));
    weights.clear();
    return mesh;
}

Builder::Skin Builder::buildSkin() {
    // Taken out first, because build() clears weights.
    std::vector<wb::BoneWeight> w = std::move(weights);
    return Skin{build(), std::move(w)};
}

}  // namespace FacetMesh
