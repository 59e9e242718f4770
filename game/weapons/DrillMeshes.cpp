#include "game/weapons/DrillMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/render/Mesh.h"

namespace {

constexpr float kPi = 3.14159265f;

// Flat-faced triangles: each face its own normal, so the metal reads as cut plates under the light.
struct Facets {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;

    // inside is a point the face must look away from, so callers need not mind the winding.
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside, const glm::vec4& colour) {
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len < 1e-9f) return;
        n /= len;
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        for (const glm::vec3& p : {a, b, c}) {
            indices.push_back(static_cast<std::uint32_t>(positions.size()));
            positions.push_back(p);
            normals.push_back(n);
            colours.push_back(colour);
        }
    }
    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& inside, const glm::vec4& colour) {
        tri(a, b, c, inside, colour);
        tri(a, c, d, inside, colour);
    }

    // A ring band about Z between (z0, r0) and (z1, r1) with `sides` flat sides, the first side
    // starting at angle phase; a radius of 0 closes the end to a point.
    void band(float z0, float r0, float z1, float r1, int sides, float phase, const glm::vec4& colour) {
        const glm::vec3 inside(0.0f, 0.0f, 0.5f * (z0 + z1));
        for (int s = 0; s < sides; ++s) {
            const float a0 = phase + 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const float a1 = phase + 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(sides);
            const glm::vec3 d0(std::cos(a0), std::sin(a0), 0.0f), d1(std::cos(a1), std::sin(a1), 0.0f);
            const glm::vec3 p00 = d0 * r0 + glm::vec3(0, 0, z0), p10 = d1 * r0 + glm::vec3(0, 0, z0);
            const glm::vec3 p01 = d0 * r1 + glm::vec3(0, 0, z1), p11 = d1 * r1 + glm::vec3(0, 0, z1);
            if (r0 <= 0.0f)
                tri(p00, p11, p01, inside, colour);
            else if (r1 <= 0.0f)
                tri(p00, p10, p01, inside, colour);
            else
                quad(p00, p10, p11, p01, inside, colour);
        }
    }
    // A flat cap at z of radius r with `sides` sides, facing away from insideZ.
    void cap(float z, float r, int sides, float phase, float insideZ, const glm::vec4& colour) {
        const glm::vec3 centre(0.0f, 0.0f, z), inside(0.0f, 0.0f, insideZ);
        for (int s = 0; s < sides; ++s) {
            const float a0 = phase + 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const float a1 = phase + 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(sides);
            tri(centre, glm::vec3(std::cos(a0) * r, std::sin(a0) * r, z),
                glm::vec3(std::cos(a1) * r, std::sin(a1) * r, z), inside, colour);
        }
    }

    std::shared_ptr<wb::Mesh> build() {
        auto mesh = std::make_shared<wb::Mesh>();
        if (positions.size() > 65535) mesh->setIndexFormat(wb::IndexFormat::UInt32);
        mesh->setVertices(std::move(positions));
        mesh->setNormals(std::move(normals));
        mesh->setColors(std::move(colours));
        mesh->setTriangles(std::move(indices));
        return mesh;
    }
};

glm::vec4 paint(std::uint32_t hex, float glow = 0.0f) {
    const wb::Color c = wb::Color::hex(hex);
    return {c.r, c.g, c.b, glow};
}

}  // namespace

namespace DrillMeshes {

std::shared_ptr<wb::Mesh> body() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets f;
        const glm::vec4 orange = paint(0xF28C1B), dark = paint(0x2B2F36), steel = paint(0x9AA3AD),
                        gunmetal = paint(0x4A515B);
        const float phase = kPi / 8.0f;  // a flat side, not an edge, faces up
        // Collar: a hexagonal steel nut the bit turns in.
        f.band(-0.28f, 0.66f, -0.02f, 0.66f, 6, 0.0f, steel);
        f.cap(-0.02f, 0.66f, 6, 0.0f, -0.2f, gunmetal);
        // The hull: octagonal, chamfered at both ends, orange with two dark hazard bands.
        f.band(-0.5f, 0.62f, -0.28f, 0.72f, 8, phase, gunmetal);
        f.band(-0.5f, 0.72f, -0.8f, 0.72f, 8, phase, orange);
        f.band(-0.8f, 0.72f, -0.98f, 0.72f, 8, phase, dark);
        f.band(-0.98f, 0.72f, -1.45f, 0.72f, 8, phase, orange);
        f.band(-1.45f, 0.72f, -1.63f, 0.72f, 8, phase, dark);
        f.band(-1.63f, 0.72f, -1.95f, 0.72f, 8, phase, orange);
        f.band(-1.95f, 0.72f, -2.15f, 0.52f, 8, phase, gunmetal);
        // The thruster: a steel bell whose throat glows.
        f.band(-2.15f, 0.42f, -2.35f, 0.5f, 8, phase, steel);
        f.cap(-2.3f, 0.4f, 8, phase, -2.0f, glm::vec4(3.2f, 1.6f, 0.6f, 0.0f));
        // Three tail fins.
        for (int k = 0; k < 3; ++k) {
            const float a = 2.0f * kPi * static_cast<float>(k) / 3.0f + kPi / 2.0f;
            const glm::vec3 out(std::cos(a), std::sin(a), 0.0f), side(-std::sin(a), std::cos(a), 0.0f);
            const glm::vec3 root0 = out * 0.7f + glm::vec3(0, 0, -1.5f),
                            root1 = out * 0.7f + glm::vec3(0, 0, -2.1f);
            const glm::vec3 tip0 = out * 1.2f + glm::vec3(0, 0, -1.95f),
                            tip1 = out * 1.2f + glm::vec3(0, 0, -2.3f);
            const glm::vec3 t = side * 0.05f;
            const glm::vec3 c = out * 0.95f + glm::vec3(0, 0, -1.95f);
            f.quad(root0 + t, root1 + t, tip1 + t, tip0 + t, c - side, dark);
            f.quad(root0 - t, root1 - t, tip1 - t, tip0 - t, c + side, dark);
            f.quad(tip0 + t, tip1 + t, tip1 - t, tip0 - t, c - out, gunmetal);
            f.quad(root0 + t, tip0 + t, tip0 - t, root0 - t, c + glm::vec3(0, 0, -1), gunmetal);
        }
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> bit() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets f;
        // A cone whose cross-section is a three-lobed star turning as it narrows: the flutes wind a turn
        // and a quarter from the base to the point. Deep in the flutes the steel is darker; the lobes'
        // crests and the last third towards the point take the heat first.
        constexpr int kRings = 14;
        constexpr int kAround = 24;
        constexpr float kTwist = 2.5f * kPi;
        const glm::vec4 crest = paint(0xD7DDE4), flute = paint(0x5B6470);
        auto point = [&](int ring, int step) {
            const float t = static_cast<float>(ring) / kRings;
            const float a = 2.0f * kPi * static_cast<float>(step) / kAround;
            const float lobe = 0.5f + 0.5f * std::cos(3.0f * (a - kTwist * t));
            const float r = 0.6f * (1.0f - t) * (0.72f + 0.28f * lobe);
            return glm::vec3(std::cos(a) * r, std::sin(a) * r, kBitBase + (kBitTip - kBitBase) * t);
        };
        for (int ring = 0; ring < kRings; ++ring) {
            const float t0 = static_cast<float>(ring) / kRings, t1 = static_cast<float>(ring + 1) / kRings;
            const glm::vec3 inside(0.0f, 0.0f, kBitBase + (kBitTip - kBitBase) * 0.5f * (t0 + t1));
            for (int s = 0; s < kAround; ++s) {
                const float a = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / kAround;
                const float lobe = 0.5f + 0.5f * std::cos(3.0f * (a - kTwist * t0));
                const float heat = std::min(1.0f, 0.25f + 0.55f * lobe * lobe + 1.2f * t0 * t0);
                const glm::vec4 c = glm::mix(flute, crest, lobe);
                const glm::vec4 colour(c.r, c.g, c.b, heat);
                const glm::vec3 a0 = point(ring, s), b0 = point(ring, s + 1);
                if (ring + 1 == kRings)
                    f.tri(a0, b0, point(kRings, 0), inside, colour);
                else
                    f.quad(a0, b0, point(ring + 1, s + 1), point(ring + 1, s), inside, colour);
            }
        }
        // The base plate where the bit meets the collar.
        for (int s = 0; s < kAround; ++s)
            f.tri(glm::vec3(0.0f, 0.0f, kBitBase), point(0, s), point(0, s + 1), glm::vec3(0, 0, 0.3f),
                  flute);
        return f.build();
    }();
    return mesh;
}

}  // namespace DrillMeshes
