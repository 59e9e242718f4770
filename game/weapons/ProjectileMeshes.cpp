#include "game/weapons/ProjectileMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

namespace {

// Towards the scene's sun: upper left, slightly behind the camera's shoulder.
const glm::vec3 kKeyLight = glm::normalize(glm::vec3(-0.55f, 0.7f, -0.45f));
constexpr float kPi = 3.14159265f;

// Flat-shaded triangles with the light baked into their colours.
struct FacetBuilder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;

    // inside is a point the face must look away from, so callers need not mind the winding.
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside, wb::Color colour,
             float emissive = 0.0f) {
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len < 1e-9f) return;
        n /= len;
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        glm::vec4 shade;
        if (emissive > 0.0f) {
            shade = {colour.r * emissive, colour.g * emissive, colour.b * emissive, 1.0f};
        } else {
            // Painted metal: a soft ambient floor, the key light, and a small sheen facing it.
            const float diffuse = std::max(0.0f, glm::dot(n, kKeyLight));
            const float light = 0.3f + 0.7f * diffuse + 0.25f * std::pow(diffuse, 12.0f);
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
              const glm::vec3& inside, wb::Color colour, float emissive = 0.0f) {
        tri(a, b, c, inside, colour, emissive);
        tri(a, c, d, inside, colour, emissive);
    }

    // A box around centre with half sizes h, its top face sheared by topShift (swept wings, fins).
    void box(const glm::vec3& centre, const glm::vec3& h, wb::Color colour, float emissive = 0.0f,
             const glm::vec3& topShift = glm::vec3(0.0f)) {
        glm::vec3 p[8];
        for (int i = 0; i < 8; ++i) {
            p[i] = centre + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
            if (i & 2) p[i] += topShift;
        }
        const glm::vec3 inside = centre + topShift * 0.5f;
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : faces)
            quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], inside, colour, emissive);
    }

    // A body of revolution about Z: profile points (z, radius), one colour and glow per band.
    struct Ring {
        float z, radius;
        wb::Color colour;
        float emissive;
    };
    void lathe(const std::vector<Ring>& profile, int segments, const glm::vec3& inside) {
        for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
            const Ring& r0 = profile[i];
            const Ring& r1 = profile[i + 1];
            for (int s = 0; s < segments; ++s) {
                const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
                const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
                const glm::vec3 d0(std::cos(a0), std::sin(a0), 0.0f), d1(std::cos(a1), std::sin(a1), 0.0f);
                quad(d0 * r0.radius + glm::vec3(0, 0, r0.z), d1 * r0.radius + glm::vec3(0, 0, r0.z),
                     d1 * r1.radius + glm::vec3(0, 0, r1.z), d0 * r1.radius + glm::vec3(0, 0, r1.z), inside,
                     r0.colour, r0.emissive);
            }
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

// Lumps of three octaves of value noise on the sphere, seeded so every run builds the same rock.
std::shared_ptr<wb::Mesh> noisyRock(int subdivisions, float roughness, float grain, const glm::vec4& colour) {
    std::shared_ptr<wb::Mesh> base = wb::MeshShapes::icosphere(1.0f, subdivisions);
    std::vector<glm::vec3> positions = base->vertices();
    for (glm::vec3& p : positions) {
        const glm::vec3 d = glm::normalize(p);
        float lump = 0.0f, amplitude = 1.0f, frequency = grain;
        for (int octave = 0; octave < 3; ++octave) {
            lump += amplitude * (wb::perlinNoise(d.x * frequency + 11.3f, d.y * frequency + 3.7f) +
                                 wb::perlinNoise(d.z * frequency + 7.1f, d.x * frequency + 19.9f) - 1.0f);
            amplitude *= 0.5f;
            frequency *= 2.1f;
        }
        p = d * (1.0f + roughness * lump);
    }
    auto mesh = std::make_shared<wb::Mesh>();
    mesh->setVertices(std::move(positions));
    mesh->setTriangles(base->allTriangles());
    mesh->setColors(std::vector<glm::vec4>(static_cast<std::size_t>(mesh->vertexCount()), colour));
    mesh->recalculateNormals();
    return mesh;
}

}  // namespace

namespace ProjectileMeshes {

std::shared_ptr<wb::Mesh> asteroidRock() {
    static const std::shared_ptr<wb::Mesh> mesh =
        noisyRock(3, 0.32f, 1.6f, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    return mesh;
}

std::shared_ptr<wb::Mesh> meteorRock() {
    // Red 0.9: the terrain shader's impact glow, molten orange cracks in a dark crust.
    static const std::shared_ptr<wb::Mesh> mesh =
        noisyRock(2, 0.22f, 2.4f, glm::vec4(0.9f, 0.0f, 0.0f, 1.0f));
    return mesh;
}

std::shared_ptr<wb::Mesh> missile() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        FacetBuilder b;
        const wb::Color body(0.82f, 0.84f, 0.86f), band(0.95f, 0.75f, 0.15f), nose(0.85f, 0.15f, 0.12f),
            nozzle(1.0f, 0.55f, 0.15f);
        b.lathe({{-0.8f, 0.0f, nozzle, 4.0f},
                 {-0.8f, 0.11f, body, 0.0f},
                 {-0.35f, 0.12f, band, 0.0f},
                 {-0.25f, 0.12f, body, 0.0f},
                 {0.45f, 0.12f, nose, 0.0f},
                 {0.65f, 0.08f, nose, 0.0f},
                 {0.8f, 0.0f, nose, 0.0f}},
                10, glm::vec3(0.0f));
        // Four tail fins, swept back.
        const wb::Color fin(0.25f, 0.27f, 0.3f);
        b.box({0.0f, 0.2f, -0.62f}, {0.012f, 0.1f, 0.12f}, fin, 0.0f, {0, 0, -0.08f});
        b.box({0.0f, -0.2f, -0.62f}, {0.012f, 0.1f, 0.12f}, fin, 0.0f, {0, 0, 0.08f});
        b.box({0.2f, 0.0f, -0.62f}, {0.1f, 0.012f, 0.12f}, fin);
        b.box({-0.2f, 0.0f, -0.62f}, {0.1f, 0.012f, 0.12f}, fin);
        return b.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> fighter() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        FacetBuilder b;
        const wb::Color hull(0.55f, 0.58f, 0.62f), dark(0.22f, 0.24f, 0.28f), stripe(0.9f, 0.45f, 0.1f),
            canopy(0.35f, 0.85f, 1.0f), engine(0.4f, 0.8f, 1.0f);
        // Fuselage: an eight-sided lathe, pointed nose, squared tail.
        b.lathe({{-0.9f, 0.0f, engine, 5.0f},
                 {-0.9f, 0.2f, dark, 0.0f},
                 {-0.6f, 0.24f, hull, 0.0f},
                 {0.2f, 0.22f, stripe, 0.0f},
                 {0.3f, 0.2f, hull, 0.0f},
                 {0.8f, 0.08f, hull, 0.0f},
                 {1.05f, 0.0f, hull, 0.0f}},
                8, glm::vec3(0.0f));
        // Canopy: an emissive panel on top.
        b.box({0.0f, 0.23f, 0.35f}, {0.1f, 0.06f, 0.22f}, canopy, 2.2f, {0, 0, -0.06f});
        // Swept wings with emissive tip lights.
        b.box({0.62f, 0.0f, -0.35f}, {0.45f, 0.025f, 0.25f}, hull, 0.0f);
        b.box({-0.62f, 0.0f, -0.35f}, {0.45f, 0.025f, 0.25f}, hull, 0.0f);
        b.box({1.08f, 0.0f, -0.45f}, {0.03f, 0.035f, 0.12f}, stripe, 3.0f);
        b.box({-1.08f, 0.0f, -0.45f}, {0.03f, 0.035f, 0.12f}, stripe, 3.0f);
        // Twin tail fins.
        b.box({0.18f, 0.3f, -0.7f}, {0.02f, 0.16f, 0.14f}, dark, 0.0f, {0, 0, -0.1f});
        b.box({-0.18f, 0.3f, -0.7f}, {0.02f, 0.16f, 0.14f}, dark, 0.0f, {0, 0, -0.1f});
        // Engine pods with glowing exhausts.
        b.box({0.3f, -0.08f, -0.75f}, {0.09f, 0.09f, 0.2f}, dark);
        b.box({-0.3f, -0.08f, -0.75f}, {0.09f, 0.09f, 0.2f}, dark);
        b.box({0.3f, -0.08f, -0.96f}, {0.07f, 0.07f, 0.015f}, engine, 5.0f);
        b.box({-0.3f, -0.08f, -0.96f}, {0.07f, 0.07f, 0.015f}, engine, 5.0f);
        return b.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> boltCore() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        FacetBuilder b;
        const wb::Color hot(1.0f, 1.0f, 1.0f);
        b.lathe({{-0.5f, 0.0f, hot, 3.0f},
                 {-0.35f, 0.07f, hot, 3.0f},
                 {0.35f, 0.07f, hot, 3.0f},
                 {0.5f, 0.0f, hot, 3.0f}},
                8, glm::vec3(0.0f));
        return b.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> torpedo() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        FacetBuilder b;
        // The glowing core as a faceted ball.
        std::shared_ptr<wb::Mesh> ball = wb::MeshShapes::icosphere(0.32f, 1);
        const std::vector<glm::vec3>& v = ball->vertices();
        const std::vector<std::uint32_t> t = ball->allTriangles();
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
            b.tri(v[t[i]], v[t[i + 1]], v[t[i + 2]], glm::vec3(0.0f), wb::Color(0.75f, 0.45f, 1.0f), 4.0f);
        // A dark casing ring around it, and a short stabiliser tail.
        const wb::Color casing(0.2f, 0.18f, 0.26f), trim(0.6f, 0.4f, 0.95f);
        b.lathe({{-0.12f, 0.36f, casing, 0.0f},
                 {-0.12f, 0.46f, casing, 0.0f},
                 {0.12f, 0.46f, trim, 1.6f},
                 {0.12f, 0.36f, casing, 0.0f}},
                12, glm::vec3(0.0f, 0.0f, 0.0f));
        b.box({0.0f, 0.0f, -0.5f}, {0.04f, 0.2f, 0.12f}, casing);
        b.box({0.0f, 0.0f, -0.5f}, {0.2f, 0.04f, 0.12f}, casing);
        return b.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> railgunShell() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        FacetBuilder b;
        const wb::Color metal(0.35f, 0.37f, 0.42f), tip(1.0f, 0.6f, 0.25f);
        b.lathe({{-0.3f, 0.0f, metal, 0.0f},
                 {-0.3f, 0.06f, metal, 0.0f},
                 {0.15f, 0.06f, tip, 3.0f},
                 {0.3f, 0.0f, tip, 3.0f}},
                6, glm::vec3(0.0f));
        return b.build();
    }();
    return mesh;
}

}  // namespace ProjectileMeshes
