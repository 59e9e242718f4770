/*
 * Builds each model once, in a function's static local on first use, and hands out the same shared
 * mesh after that, so a change made through one pointer shows on every user of that model. The
 * rocks come from noisyRock, which displaces a sphere; the others go through FacetMesh::Builder,
 * which gathers lathes, boxes and triangles with their colour and emission. The two fighters share
 * buildFighter and differ only in their Livery.
 */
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
#include "game/weapons/FacetMesh.h"

namespace {

// Painted metal: a soft ambient floor, the key light, and a small sheen facing it.
constexpr FacetMesh::Shading kPaint{0.3f, 0.7f, 0.25f, 12.0f};

// Lumps of three octaves of value noise on the sphere, seeded so every run builds the same rock.
std::shared_ptr<wb::Mesh> noisyRock(int subdivisions, float roughness, float grain, const glm::vec4& colour) {
    // Only the positions are changed below. Their order and number must stay as the sphere's,
    // because its triangle indices are used again for the rock.
    std::shared_ptr<wb::Mesh> base = wb::MeshShapes::icosphere(1.0f, subdivisions);
    std::vector<glm::vec3> positions = base->vertices();
    for (glm::vec3& p : positions) {
        const glm::vec3 d = glm::normalize(p);
        // Amplitudes of 1, 0.5 and 0.25 let the first octave set the shape and the others roughen
        // it. With a grain of 1.6 the frequencies are 1.6, 3.36 and 7.056.
        float lump = 0.0f, amplitude = 1.0f, frequency = grain;
        for (int octave = 0; octave < 3; ++octave) {
            // Subtracting 1 centres the sum of two samples that average 0.5 each, so lumps go
            // inwards as well as outwards and the radius stays near 1. The differing offsets keep
            // the two samples from reading the same part of the noise.
            lump += amplitude * (wb::perlinNoise(d.x * frequency + 11.3f, d.y * frequency + 3.7f) +
                                 wb::perlinNoise(d.z * frequency + 7.1f, d.x * frequency + 19.9f) - 1.0f);
            amplitude *= 0.5f;
            frequency *= 2.1f;
        }
        // The vertex moves along its own direction from the centre, so neighbours keep their
        // places around the sphere while their radii change. A lump of 0.5 at roughness 0.32 gives
        // a radius of 1.16.
        p = d * (1.0f + roughness * lump);
    }
    auto mesh = std::make_shared<wb::Mesh>();
    mesh->setVertices(std::move(positions));
    mesh->setTriangles(base->allTriangles());
    // The count is read from the mesh because positions was moved from above and can no longer be
    // relied on for its size.
    mesh->setColors(std::vector<glm::vec4>(static_cast<std::size_t>(mesh->vertexCount()), colour));
    // Normals depend on both the displaced vertices and the triangles, so they are computed after
    // both are set.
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
        FacetMesh::Builder b(kPaint);
        const wb::Color body(0.82f, 0.84f, 0.86f), band(0.95f, 0.75f, 0.15f), nose(0.85f, 0.15f, 0.12f),
            nozzle(1.0f, 0.55f, 0.15f);
        // Each row gives a position along z, a radius, a colour and an emission, and its colour
        // covers the stretch up to the next row. The first two rows share z -0.8, which makes the
        // flat glowing nozzle cap, and the yellow band runs from -0.35 to -0.25.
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
        // The upper and lower fins take opposite values in the last argument, so they mirror each
        // other; the side fins are plain boxes.
        b.box({0.0f, 0.2f, -0.62f}, {0.012f, 0.1f, 0.12f}, fin, 0.0f, {0, 0, -0.08f});
        b.box({0.0f, -0.2f, -0.62f}, {0.012f, 0.1f, 0.12f}, fin, 0.0f, {0, 0, 0.08f});
        b.box({0.2f, 0.0f, -0.62f}, {0.1f, 0.012f, 0.12f}, fin);
        b.box({-0.2f, 0.0f, -0.62f}, {0.1f, 0.012f, 0.12f}, fin);
        return b.build();
    }();
    return mesh;
}

namespace {

// Both liveries are filled in by position, so a reordered or inserted colour here shifts the
// values in fighter and playerFighter.
struct Livery {
    wb::Color hull, dark, stripe, canopy, engine;
    bool cannons;
    float tailGlow;  // emission of the tail's end cap
};

std::shared_ptr<wb::Mesh> buildFighter(const Livery& l) {
    FacetMesh::Builder b(kPaint);
    // Fuselage: an eight-sided lathe, pointed nose, squared tail.
    b.lathe({{-0.9f, 0.0f, l.engine, l.tailGlow},
             {-0.9f, 0.2f, l.dark, 0.0f},
             {-0.6f, 0.24f, l.hull, 0.0f},
             {0.2f, 0.22f, l.stripe, 0.0f},
             {0.3f, 0.2f, l.hull, 0.0f},
             {0.8f, 0.08f, l.hull, 0.0f},
             {1.05f, 0.0f, l.hull, 0.0f}},
            8, glm::vec3(0.0f));
    // Canopy: an emissive panel on top.
    b.box({0.0f, 0.23f, 0.35f}, {0.1f, 0.06f, 0.22f}, l.canopy, 2.2f, {0, 0, -0.06f});
    // Swept wings with emissive tip lights.
    b.box({0.62f, 0.0f, -0.35f}, {0.45f, 0.025f, 0.25f}, l.hull, 0.0f);
    b.box({-0.62f, 0.0f, -0.35f}, {0.45f, 0.025f, 0.25f}, l.hull, 0.0f);
    // The wing box is centred at 0.62 with an extent of 0.45, which ends at 1.07, so the light at
    // 1.08 sits on its tip. Moving or widening the wings means moving the lights too.
    b.box({1.08f, 0.0f, -0.45f}, {0.03f, 0.035f, 0.12f}, l.stripe, 3.0f);
    b.box({-1.08f, 0.0f, -0.45f}, {0.03f, 0.035f, 0.12f}, l.stripe, 3.0f);
    // Twin tail fins.
    b.box({0.18f, 0.3f, -0.7f}, {0.02f, 0.16f, 0.14f}, l.dark, 0.0f, {0, 0, -0.1f});
    b.box({-0.18f, 0.3f, -0.7f}, {0.02f, 0.16f, 0.14f}, l.dark, 0.0f, {0, 0, -0.1f});
    // Engine pods with glowing exhausts.
    b.box({0.3f, -0.08f, -0.75f}, {0.09f, 0.09f, 0.2f}, l.dark);
    b.box({-0.3f, -0.08f, -0.75f}, {0.09f, 0.09f, 0.2f}, l.dark);
    // The pods end at -0.75 - 0.2 = -0.95, so these thin panels at -0.96 close their rear faces.
    // makeFighter hangs its exhaust trails at the same x and y.
    b.box({0.3f, -0.08f, -0.96f}, {0.07f, 0.07f, 0.015f}, l.engine, 5.0f);
    b.box({-0.3f, -0.08f, -0.96f}, {0.07f, 0.07f, 0.015f}, l.engine, 5.0f);
    if (l.cannons) {
        // Wing-root cannons with hot muzzles, and a stripe across each wing.
        for (float x : {0.42f, -0.42f}) {
            b.box({x, -0.04f, 0.05f}, {0.03f, 0.03f, 0.4f}, l.dark);
            b.box({x, -0.04f, 0.46f}, {0.025f, 0.025f, 0.02f}, l.stripe, 3.0f);
            b.box({x * 1.55f, 0.028f, -0.3f}, {0.1f, 0.004f, 0.05f}, l.stripe, 1.4f);
        }
        // A dorsal spine behind the canopy.
        b.box({0.0f, 0.25f, -0.2f}, {0.05f, 0.04f, 0.3f}, l.dark);
    }
    return b.build();
}

}  // namespace

std::shared_ptr<wb::Mesh> fighter() {
    static const std::shared_ptr<wb::Mesh> mesh = buildFighter(
        {wb::Color(0.55f, 0.58f, 0.62f), wb::Color(0.22f, 0.24f, 0.28f), wb::Color(0.9f, 0.45f, 0.1f),
         wb::Color(0.35f, 0.85f, 1.0f), wb::Color(0.4f, 0.8f, 1.0f), false, 5.0f});
    return mesh;
}

std::shared_ptr<wb::Mesh> playerFighter() {
    // The tail cap glows at 1.2 instead of the squadron fighter's 5, while the exhaust panels keep
    // the emission of 5 set in buildFighter.
    static const std::shared_ptr<wb::Mesh> mesh = buildFighter(
        {wb::Color(0.86f, 0.88f, 0.9f), wb::Color(0.12f, 0.2f, 0.36f), wb::Color(0.22f, 0.74f, 0.97f),
         wb::Color(0.55f, 0.9f, 1.0f), wb::Color(1.0f, 0.55f, 0.2f), true, 1.2f});
    return mesh;
}

std::shared_ptr<wb::Mesh> boltCore() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        FacetMesh::Builder b(kPaint);
        const wb::Color hot(1.0f, 1.0f, 1.0f);
        // Both end rows have radius 0, so the core closes in a point at each end, over the last
        // 0.15 of its length. Every row is white with emission 3.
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
        FacetMesh::Builder b(kPaint);
        // The glowing core as a faceted ball.
        std::shared_ptr<wb::Mesh> ball = wb::MeshShapes::icosphere(0.32f, 1);
        // This reference points into ball, which therefore has to stay alive until the loop has
        // copied the triangles into the builder.
        const std::vector<glm::vec3>& v = ball->vertices();
        const std::vector<std::uint32_t> t = ball->allTriangles();
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
            b.tri(v[t[i]], v[t[i + 1]], v[t[i + 2]], glm::vec3(0.0f), wb::Color(0.75f, 0.45f, 1.0f), 4.0f);
        // A dark casing ring around it, and a short stabiliser tail.
        const wb::Color casing(0.2f, 0.18f, 0.26f), trim(0.6f, 0.4f, 0.95f);
        // The profile steps out from 0.36 to 0.46, runs forward, and steps back in, leaving the
        // inside of the ring open. Its inner radius clears the core's 0.32, and the third row
        // makes the front face the glowing trim.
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
        FacetMesh::Builder b(kPaint);
        const wb::Color metal(0.35f, 0.37f, 0.42f), tip(1.0f, 0.6f, 0.25f);
        // The first two rows close the rear with a flat cap; the colour changes at z 0.15, so the
        // last quarter of the 0.6 length is the glowing tip.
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
