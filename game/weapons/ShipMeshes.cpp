#include "game/weapons/ShipMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/render/Mesh.h"

namespace {

using wb::Color;

// Towards the scene's sun: upper left, slightly behind the camera's shoulder.
const glm::vec3 kKeyLight = glm::normalize(glm::vec3(-0.55f, 0.7f, -0.45f));
constexpr float kPi = 3.14159265f;

// Flat-shaded triangles with the light baked into their colours.
struct Facets {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;

    // inside is a point the face looks away from, so callers need not mind the winding.
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside, Color colour,
             float glow = 0.0f) {
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len < 1e-9f) return;
        n /= len;
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        glm::vec4 shade;
        if (glow > 0.0f) {
            shade = {colour.r * glow, colour.g * glow, colour.b * glow, 1.0f};
        } else {
            // Painted metal: a soft floor so the night side reads, the key light and a small sheen.
            const float diffuse = std::max(0.0f, glm::dot(n, kKeyLight));
            const float light = 0.32f + 0.68f * diffuse + 0.3f * std::pow(diffuse, 14.0f);
            shade = {colour.r * light, colour.g * light, colour.b * light, 1.0f};
        }
        for (const glm::vec3& p : {a, b, c}) {
            indices.push_back(static_cast<std::uint32_t>(positions.size()));
            positions.push_back(p);
            normals.push_back(n);
            colours.push_back(shade);
        }
    }

    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& inside, Color colour, float glow = 0.0f) {
        tri(a, b, c, inside, colour, glow);
        tri(a, c, d, inside, colour, glow);
    }

    // A box round centre with half sizes h; its +Y face is shifted by topShift (tapers and sweeps).
    void box(const glm::vec3& centre, const glm::vec3& h, Color colour, float glow = 0.0f,
             const glm::vec3& topShift = glm::vec3(0.0f), float topScale = 1.0f) {
        glm::vec3 p[8];
        for (int i = 0; i < 8; ++i) {
            glm::vec3 o((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
            if (i & 2) {
                o.x *= topScale;
                o.z *= topScale;
                o += topShift;
            }
            p[i] = centre + o;
        }
        const glm::vec3 inside = centre + topShift * 0.5f;
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : faces)
            quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], inside, colour, glow);
    }

    // A body of revolution about Z: profile points (z, radius), each band with its own colour and glow.
    // Bands may carry a second colour that alternates every `stripe` segments (panel lines, lights).
    struct Ring {
        float z, radius;
        Color colour;
        float glow = 0.0f;
        int stripe = 0;
        Color colour2{0, 0, 0};
        float glow2 = 0.0f;
    };
    void lathe(const std::vector<Ring>& profile, int segments, float twist = 0.0f) {
        for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
            const Ring& r0 = profile[i];
            const Ring& r1 = profile[i + 1];
            const glm::vec3 inside(0.0f, 0.0f, 0.5f * (r0.z + r1.z));
            for (int s = 0; s < segments; ++s) {
                const float a0 = twist + 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
                const float a1 =
                    twist + 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
                const glm::vec3 d0(std::cos(a0), std::sin(a0), 0.0f), d1(std::cos(a1), std::sin(a1), 0.0f);
                const bool alt = r0.stripe > 0 && (s / r0.stripe) % 2 == 1;
                quad(d0 * r0.radius + glm::vec3(0, 0, r0.z), d1 * r0.radius + glm::vec3(0, 0, r0.z),
                     d1 * r1.radius + glm::vec3(0, 0, r1.z), d0 * r1.radius + glm::vec3(0, 0, r1.z), inside,
                     alt ? r0.colour2 : r0.colour, alt ? r0.glow2 : r0.glow);
            }
        }
    }

    // A ring of square section round Z: radius, half thickness t, z centre.
    void hoop(float radius, float t, float z, int segments, Color colour, float glow = 0.0f,
              int studEvery = 0, Color stud = Color(1, 1, 1), float studGlow = 0.0f) {
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
            const glm::vec3 d0(std::cos(a0), std::sin(a0), 0.0f), d1(std::cos(a1), std::sin(a1), 0.0f);
            const bool isStud = studEvery > 0 && s % studEvery == 0;
            const Color c = isStud ? stud : colour;
            const float g = isStud ? studGlow : glow;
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

    // A faceted ball (an octahedron split twice, pushed out to the sphere).
    void ball(const glm::vec3& centre, float radius, Color colour, float glow = 0.0f) {
        std::vector<glm::vec3> tris = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        std::vector<glm::vec3> faces;
        for (int sx = 0; sx < 2; ++sx)
            for (int sy = 2; sy < 4; ++sy)
                for (int sz = 4; sz < 6; ++sz)
                    faces.insert(faces.end(), {axes[sx], axes[sy], axes[sz]});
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

// The shared palette.
const Color kHull(0.52f, 0.5f, 0.6f);
const Color kDark(0.2f, 0.2f, 0.25f);
const Color kTrim(0.75f, 0.74f, 0.8f);
const Color kAmber(1.0f, 0.62f, 0.18f);
const Color kWhite(1.0f, 0.97f, 0.9f);
const Color kGreen(0.35f, 1.0f, 0.45f);
const Color kCrimson(1.0f, 0.12f, 0.2f);
const Color kCyan(0.3f, 0.85f, 1.0f);
const Color kViolet(0.6f, 0.4f, 1.0f);

}  // namespace

namespace ShipMeshes {

std::shared_ptr<wb::Mesh> saucer() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets f;
        f.lathe({{-0.78f, 0.0f, kCyan, 1.6f},
                 {-0.7f, 0.3f, kCyan, 1.6f},
                 {-0.5f, 0.52f, kCyan, 1.2f},
                 {-0.36f, 0.62f, kTrim},
                 {-0.3f, 0.8f, kHull},
                 {-0.12f, 1.28f, kHull, 0.0f, 2, kTrim},
                 {-0.02f, 1.36f, kDark},
                 {0.06f, 1.36f, kHull},
                 {0.16f, 1.12f, kHull, 0.0f, 3, kDark},
                 {0.28f, 0.62f, kDark},
                 {0.34f, 0.42f, kGreen, 3.5f},
                 {0.38f, 0.0f, kGreen, 3.5f}},
                24);
        // Running lights round the rim, amber and white by turns.
        for (int i = 0; i < 12; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / 12.0f;
            const glm::vec3 at(1.36f * std::cos(a), 1.36f * std::sin(a), 0.02f);
            f.ball(at, 0.07f, i % 2 ? kWhite : kAmber, 4.0f);
        }
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> killerHull() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets f;
        // An eight-sided armoured spine, widest behind the charger, crimson seams between the plates.
        f.lathe({{-2.7f, 0.0f, kViolet, 4.0f},
                 {-2.7f, 0.55f, kDark},
                 {-2.4f, 0.8f, kDark, 0.0f, 1, kCrimson, 2.2f},
                 {-2.2f, 0.85f, kHull},
                 {-0.8f, 1.05f, kHull, 0.0f, 1, kDark},
                 {0.2f, 0.95f, kDark, 0.0f, 1, kCrimson, 2.5f},
                 {0.35f, 0.8f, kDark},
                 {1.1f, 0.55f, kDark},
                 {1.2f, 0.0f, kDark}},
                8, kPi / 8.0f);
        // Command bridge on the back, with a lit window band.
        f.box({0.0f, 1.05f, -1.2f}, {0.3f, 0.22f, 0.7f}, kHull, 0.0f, {0.0f, 0.0f, -0.2f}, 0.7f);
        f.box({0.0f, 1.2f, -0.72f}, {0.22f, 0.05f, 0.04f}, kAmber, 3.0f);
        // Four heavy engine blocks round the tail with violet-white nozzles.
        for (int i = 0; i < 4; ++i) {
            const float a = kPi / 4.0f + kPi / 2.0f * static_cast<float>(i);
            const glm::vec3 d(std::cos(a), std::sin(a), 0.0f);
            f.box(d * 0.95f + glm::vec3(0, 0, -2.2f), {0.28f, 0.28f, 0.55f}, kDark);
            f.box(d * 0.95f + glm::vec3(0, 0, -2.77f), {0.2f, 0.2f, 0.03f}, kViolet, 5.0f);
        }
        // Side fins with crimson running lights at their tips.
        f.box({1.25f, 0.0f, -1.0f}, {0.45f, 0.05f, 0.8f}, kHull, 0.0f, {0, 0, -0.3f});
        f.box({-1.25f, 0.0f, -1.0f}, {0.45f, 0.05f, 0.8f}, kHull, 0.0f, {0, 0, -0.3f});
        f.ball({1.72f, 0.0f, -1.4f}, 0.08f, kCrimson, 5.0f);
        f.ball({-1.72f, 0.0f, -1.4f}, 0.08f, kCrimson, 5.0f);
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> killerCharger() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets f;
        f.hoop(1.05f, 0.1f, 0.0f, 36, kDark, 0.0f, 6, kCrimson, 3.5f);
        // Six vanes from the ring in to the glowing core.
        for (int i = 0; i < 6; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
            const glm::vec3 d(std::cos(a), std::sin(a), 0.0f);
            const glm::vec3 side(-d.y, d.x, 0.0f);
            const glm::vec3 inner = d * 0.35f, outer = d * 0.98f;
            const glm::vec3 inside(0.0f);
            f.quad(inner + side * 0.06f, outer + side * 0.1f, outer + side * 0.1f + glm::vec3(0, 0, 0.08f),
                   inner + side * 0.06f + glm::vec3(0, 0, 0.08f), inside, kHull);
            f.quad(inner - side * 0.06f, outer - side * 0.1f, outer + side * 0.1f, inner + side * 0.06f,
                   glm::vec3(0, 0, 1), kCrimson, 1.8f);
        }
        f.ball(glm::vec3(0.0f), 0.38f, Color(1.0f, 0.35f, 0.4f), 4.5f);
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> killerBlade() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets f;
        // A long tapering blade with a burning edge on its inner face.
        f.box({0.0f, 0.0f, 1.2f}, {0.22f, 0.06f, 1.2f}, kHull, 0.0f, {0.0f, 0.0f, 0.0f}, 1.0f);
        f.box({0.0f, -0.07f, 1.3f}, {0.05f, 0.02f, 1.05f}, kCrimson, 3.0f);
        f.box({0.0f, 0.09f, 0.5f}, {0.16f, 0.05f, 0.45f}, kDark);
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> cannon() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets f;
        // Drum body, a collar, the long barrel and its muzzle.
        f.lathe({{-0.9f, 0.0f, kDark},
                 {-0.9f, 0.35f, kDark},
                 {-0.75f, 0.5f, kTrim, 0.0f, 2, kHull},
                 {0.35f, 0.5f, kTrim},
                 {0.5f, 0.3f, kDark},
                 {0.6f, 0.18f, kHull},
                 {1.7f, 0.14f, kHull, 0.0f, 1, kDark},
                 {1.75f, 0.2f, kDark},
                 {1.9f, 0.2f, kCyan, 4.0f},
                 {1.92f, 0.0f, kCyan, 5.0f}},
                10);
        // Coil rings down the barrel, lit.
        for (float z : {0.85f, 1.15f, 1.45f})
            f.hoop(0.19f, 0.035f, z, 12, kCyan, 2.5f);
        // Two wings of solar cells on struts.
        for (float side : {1.0f, -1.0f}) {
            f.box({side * 0.8f, 0.0f, -0.2f}, {0.3f, 0.04f, 0.04f}, kDark);
            f.box({side * 1.75f, 0.0f, -0.2f}, {0.65f, 0.02f, 0.45f}, Color(0.12f, 0.2f, 0.45f), 0.0f);
            for (int i = 0; i < 4; ++i)
                f.box({side * (1.2f + 0.36f * static_cast<float>(i)), 0.025f, -0.2f}, {0.015f, 0.005f, 0.43f},
                      kCyan, 1.3f);
        }
        // Sensor dish and a blinking beacon on the back.
        f.lathe({{-1.05f, 0.0f, kTrim}, {-1.0f, 0.35f, kTrim}, {-0.92f, 0.4f, kDark}}, 10);
        f.ball({0.0f, 0.52f, -0.4f}, 0.06f, kAmber, 5.0f);
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> shieldShipHull() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        Facets f;
        // A flat disc, its rim lit, round the core.
        f.lathe({{-0.35f, 0.5f, kTrim},
                 {-0.3f, 0.95f, kHull, 0.0f, 3, kTrim},
                 {-0.12f, 1.2f, kHull},
                 {0.0f, 1.22f, kCyan, 2.2f, 2, kDark},
                 {0.12f, 1.2f, kHull},
                 {0.3f, 0.95f, kDark},
                 {0.35f, 0.5f, kDark}},
                18);
        f.lathe({{0.35f, 0.5f, kDark}, {0.35f, 0.42f, kCyan, 2.0f}}, 18);
        f.lathe({{-0.35f, 0.42f, kCyan, 2.0f}, {-0.35f, 0.5f, kTrim}}, 18);
        f.ball(glm::vec3(0.0f), 0.42f, kCyan, 3.5f);
        // Three engine pods round the rim, nozzles at -Z glowing.
        for (int i = 0; i < 3; ++i) {
            const float a = kPi / 2.0f + 2.0f * kPi * static_cast<float>(i) / 3.0f;
            const glm::vec3 d(std::cos(a), std::sin(a), 0.0f);
            f.box(d * 1.3f + glm::vec3(0, 0, -0.1f), {0.16f, 0.16f, 0.4f}, kDark);
            f.box(d * 1.3f + glm::vec3(0, 0, -0.52f), {0.11f, 0.11f, 0.03f}, kCyan, 5.0f);
        }
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> gyroRing(float radius) {
    static std::map<int, std::shared_ptr<wb::Mesh>> cache;
    const int key = static_cast<int>(std::lround(radius * 1000.0f));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Facets f;
    f.hoop(radius, 0.05f, 0.0f, 40, kTrim, 0.0f, 5, kCyan, 4.0f);
    return cache[key] = f.build();
}

}  // namespace ShipMeshes
