/*
 * Builds the ship models from lathe profiles, boxes, balls, hoops and quads gathered in a
 * FacetMesh::Builder. The functions without a parameter keep their mesh in a function static, so
 * the first call builds it and later calls return the same pointer; gyroRing keeps a map of meshes
 * by radius instead. Ships therefore share geometry, and a change made through one pointer shows
 * on the others. Several positions used here appear again as numbers in ShipTemplates.cpp, where
 * glows and beacons are placed on these models, so both places must change together.
 */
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
#include "game/weapons/FacetMesh.h"

namespace {

using wb::Color;

constexpr float kPi = 3.14159265f;

// Painted metal: a soft floor so the night side reads, the key light and a small sheen.
constexpr FacetMesh::Shading kPaint{0.32f, 0.68f, 0.3f, 14.0f};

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
        FacetMesh::Builder f(kPaint);
        // A row starts with its place along Z and its radius. The widest rows have radius 1.36,
        // which makes the saucer 2.72 across and is also the radius the rim lights sit on.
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
            // The lights stand 30 degrees apart, so i = 3 lands at (0, 1.36). The count must stay
            // even, or two lights of the same colour would meet where the ring closes.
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
        FacetMesh::Builder f(kPaint);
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
        f.taperedBox({0.0f, 1.05f, -1.2f}, {0.3f, 0.22f, 0.7f}, kHull, 0.0f, {0.0f, 0.0f, -0.2f}, 0.7f);
        f.taperedBox({0.0f, 1.2f, -0.72f}, {0.22f, 0.05f, 0.04f}, kAmber, 3.0f);
        // Four heavy engine blocks round the tail with violet-white nozzles.
        for (int i = 0; i < 4; ++i) {
            // Angles of 45, 135, 225 and 315 degrees keep the blocks clear of the fins along X and
            // the bridge on +Y. makePlanetKiller uses the same angles and the same 0.95 for its
            // engine glows.
            const float a = kPi / 4.0f + kPi / 2.0f * static_cast<float>(i);
            const glm::vec3 d(std::cos(a), std::sin(a), 0.0f);
            f.taperedBox(d * 0.95f + glm::vec3(0, 0, -2.2f), {0.28f, 0.28f, 0.55f}, kDark);
            // Box sizes are half extents: the block ends at -2.2 - 0.55 = -2.75 and the nozzle at
            // -2.80, so a lit face stands 0.05 proud of the block.
            f.taperedBox(d * 0.95f + glm::vec3(0, 0, -2.77f), {0.2f, 0.2f, 0.03f}, kViolet, 5.0f);
        }
        // Side fins with crimson running lights at their tips.
        f.taperedBox({1.25f, 0.0f, -1.0f}, {0.45f, 0.05f, 0.8f}, kHull, 0.0f, {0, 0, -0.3f});
        f.taperedBox({-1.25f, 0.0f, -1.0f}, {0.45f, 0.05f, 0.8f}, kHull, 0.0f, {0, 0, -0.3f});
        // The fin spans 0.80 to 1.70 in X before its sweep, which puts the light just past the
        // tip. The killer's beacons blink at these same two points.
        f.ball({1.72f, 0.0f, -1.4f}, 0.08f, kCrimson, 5.0f);
        f.ball({-1.72f, 0.0f, -1.4f}, 0.08f, kCrimson, 5.0f);
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> killerCharger() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        FacetMesh::Builder f(kPaint);
        f.hoop(1.05f, 0.1f, 0.0f, 36, kDark, 0.0f, 6, kCrimson, 3.5f);
        // Six vanes from the ring in to the glowing core.
        for (int i = 0; i < 6; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
            const glm::vec3 d(std::cos(a), std::sin(a), 0.0f);
            // d turned a quarter circle in the XY plane, giving the direction across the vane: for
            // d = (1, 0, 0) it is (0, 1, 0).
            const glm::vec3 side(-d.y, d.x, 0.0f);
            // Both ends are buried, the inner one inside the core of radius 0.38 and the outer one
            // in the ring, so no gap shows at the joints.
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
        FacetMesh::Builder f(kPaint);
        // A long tapering blade with a burning edge on its inner face.
        f.taperedBox({0.0f, 0.0f, 1.2f}, {0.22f, 0.06f, 1.2f}, kHull, 0.0f, {0.0f, 0.0f, 0.0f}, 1.0f);
        f.taperedBox({0.0f, -0.07f, 1.3f}, {0.05f, 0.02f, 1.05f}, kCrimson, 3.0f);
        f.taperedBox({0.0f, 0.09f, 0.5f}, {0.16f, 0.05f, 0.45f}, kDark);
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> cannon() {
    static const std::shared_ptr<wb::Mesh> mesh = [] {
        FacetMesh::Builder f(kPaint);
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
            // The strut spans 0.5 to 1.1, from the drum's surface to the inner edge of the panel,
            // which itself runs from 1.1 to 2.4.
            f.taperedBox({side * 0.8f, 0.0f, -0.2f}, {0.3f, 0.04f, 0.04f}, kDark);
            f.taperedBox({side * 1.75f, 0.0f, -0.2f}, {0.65f, 0.02f, 0.45f}, Color(0.12f, 0.2f, 0.45f), 0.0f);
            // Strips at 1.20, 1.56, 1.92 and 2.28 stay within the panel. At height 0.025 with half
            // thickness 0.005 they rest exactly on its face at 0.02, so they are not hidden inside
            // it.
            for (int i = 0; i < 4; ++i)
                f.taperedBox({side * (1.2f + 0.36f * static_cast<float>(i)), 0.025f, -0.2f},
                             {0.015f, 0.005f, 0.43f}, kCyan, 1.3f);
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
        FacetMesh::Builder f(kPaint);
        // A flat disc, its rim lit, round the core.
        f.lathe({{-0.35f, 0.5f, kTrim},
                 {-0.3f, 0.95f, kHull, 0.0f, 3, kTrim},
                 {-0.12f, 1.2f, kHull},
                 {0.0f, 1.22f, kCyan, 2.2f, 2, kDark},
                 {0.12f, 1.2f, kHull},
                 {0.3f, 0.95f, kDark},
                 {0.35f, 0.5f, kDark}},
                18);
        // The disc's profile stops at radius 0.5 on both sides. These two flat rings carry it in
        // to 0.42, the radius of the core, and close the gap round it.
        f.lathe({{0.35f, 0.5f, kDark}, {0.35f, 0.42f, kCyan, 2.0f}}, 18);
        f.lathe({{-0.35f, 0.42f, kCyan, 2.0f}, {-0.35f, 0.5f, kTrim}}, 18);
        f.ball(glm::vec3(0.0f), 0.42f, kCyan, 3.5f);
        // Three engine pods round the rim, nozzles at -Z glowing.
        for (int i = 0; i < 3; ++i) {
            // The pods sit at 90, 210 and 330 degrees; makeShieldShip repeats these angles and the
            // radius 1.3 for its engine glows.
            const float a = kPi / 2.0f + 2.0f * kPi * static_cast<float>(i) / 3.0f;
            const glm::vec3 d(std::cos(a), std::sin(a), 0.0f);
            f.taperedBox(d * 1.3f + glm::vec3(0, 0, -0.1f), {0.16f, 0.16f, 0.4f}, kDark);
            f.taperedBox(d * 1.3f + glm::vec3(0, 0, -0.52f), {0.11f, 0.11f, 0.03f}, kCyan, 5.0f);
        }
        return f.build();
    }();
    return mesh;
}

std::shared_ptr<wb::Mesh> gyroRing(float radius) {
    static std::map<int, std::shared_ptr<wb::Mesh>> cache;
    // Rounded to thousandths because an integer compares exactly where a float might not: 1.75
    // gives 1750 and 1.55 gives 1550. Radii that round to the same key share the mesh built first.
    const int key = static_cast<int>(std::lround(radius * 1000.0f));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    FacetMesh::Builder f(kPaint);
    f.hoop(radius, 0.05f, 0.0f, 40, kTrim, 0.0f, 5, kCyan, 4.0f);
    return cache[key] = f.build();
}

}  // namespace ShipMeshes
