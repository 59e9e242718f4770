/*
 * Paints a starry sky with a faint nebula band into the six faces of a cube map, on the CPU. The
 * stars are drawn once from a seeded generator as directions; then each face is built in turn from
 * upsampled noise, has the stars near it added on top, and is converted to bytes and handed to the
 * cube map. Noise is sampled by 3D direction rather than by face position, so the pattern carries
 * on across face edges.
 */
#include "engine/render/Starfield.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace wb {
namespace {

// GL's cube-face axes: for face f, direction = major + sc * s + tc * t with s, t in -1..1.
struct FaceAxes {
    glm::vec3 major, s, t;
};
// Ordered +X, -X, +Y, -Y, +Z, -Z as GL numbers its cube faces; the index is also what generate
// passes to setFace.
constexpr FaceAxes kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

// Hashes a lattice point to 0..1, both ends included. The arithmetic is unsigned so that negative
// coordinates and overflow wrap in a defined way, and 24 bits are kept because a float holds them
// exactly.
float hash3(int x, int y, int z, std::uint32_t seed) {
    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 0x8da6b343u) ^
                      (static_cast<std::uint32_t>(y) * 0xd8163841u) ^
                      (static_cast<std::uint32_t>(z) * 0xcb1ab31fu);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float valueNoise(glm::vec3 p, std::uint32_t seed) {
    // Floor, not a cast, finds the cell: -0.3 lies in cell -1 at fraction 0.7, whereas truncation
    // would give cell 0 and a negative fraction.
    const glm::vec3 i = glm::floor(p);
    glm::vec3 f = p - i;
    // Smoothstep flattens the slope at cell borders, which would otherwise show as creases; 0.25
    // becomes 0.156.
    f = f * f * (3.0f - 2.0f * f);
    const int x = static_cast<int>(i.x), y = static_cast<int>(i.y), z = static_cast<int>(i.z);
    auto h = [&](int dx, int dy, int dz) { return hash3(x + dx, y + dy, z + dz, seed); };
    const float a = h(0, 0, 0) + (h(1, 0, 0) - h(0, 0, 0)) * f.x;
    const float b = h(0, 1, 0) + (h(1, 1, 0) - h(0, 1, 0)) * f.x;
    const float c = h(0, 0, 1) + (h(1, 0, 1) - h(0, 0, 1)) * f.x;
    const float d = h(0, 1, 1) + (h(1, 1, 1) - h(0, 1, 1)) * f.x;
    const float e = a + (b - a) * f.y;
    const float g = c + (d - c) * f.y;
    return e + (g - e) * f.z;
}

float fbm(glm::vec3 p, std::uint32_t seed) {
    float v = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < 5; ++o) {
        // Each octave gets its own seed, so the layers do not repeat one lattice at different
        // scales.
        v += amp * valueNoise(p, seed + static_cast<std::uint32_t>(o) * 101u);
        total += amp;
        p *= 2.07f;
        amp *= 0.5f;
    }
    // The weights sum to 0.96875, so dividing by them brings the result back to the full 0..1
    // range.
    return v / total;
}

// Star colour by warmth 0 (hot, blue-white) .. 1 (cool, orange).
glm::vec3 starColor(float warmth) {
    const glm::vec3 blue(0.72f, 0.82f, 1.0f), white(1.0f, 0.97f, 0.94f), yellow(1.0f, 0.88f, 0.68f),
        orange(1.0f, 0.68f, 0.45f);
    if (warmth < 0.33f) return glm::mix(blue, white, warmth / 0.33f);
    if (warmth < 0.66f) return glm::mix(white, yellow, (warmth - 0.33f) / 0.33f);
    return glm::mix(yellow, orange, (warmth - 0.66f) / 0.34f);
}

}  // namespace

glm::vec3 Starfield::faceTexelDirection(int face, int x, int y, int size) {
    const FaceAxes& a = kFaces[face];
    // Samples texel centres: with size 16, x = 0 gives -0.9375 and x = 15 gives 0.9375.
    const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
    const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
    return glm::normalize(a.major + a.s * s + a.t * t);
}

std::shared_ptr<CubeMap> Starfield::generate(const StarfieldSettings& settings) {
    const int size = std::max(16, settings.faceSize);
    std::mt19937 rng(settings.seed);
    std::uniform_real_distribution<float> uni(0.0f, 1.0f);
    const glm::vec3 bandNormal = glm::normalize(glm::vec3(0.35f, 0.88f, -0.3f));

    // Stars: mostly faint pinpoints, a few bright ones; more of them near the band, as in a galaxy's disc.
    // Drawn first, so each face can then be built and handed over on its own: only one face of float
    // texels is ever held.
    struct Star {
        glm::vec3 direction, color;
        float radius;
    };
    std::vector<Star> stars;
    // The clamp matters because a negative count cast to size_t would ask for a huge reservation.
    stars.reserve(static_cast<size_t>(std::max(0, settings.starCount)));
    for (int i = 0; i < settings.starCount; ++i) {
        glm::vec3 d;
        // Keeping only points inside the unit ball makes directions even; the cube's corners would
        // otherwise gather extra stars. The lower bound avoids normalizing a vector near zero.
        do {
            d = glm::vec3(uni(rng), uni(rng), uni(rng)) * 2.0f - 1.0f;
        } while (glm::dot(d, d) > 1.0f || glm::dot(d, d) < 1e-4f);
        d = glm::normalize(d);
        if (uni(rng) < 0.35f) {
            // Pull a share of the stars towards the band plane.
            d = glm::normalize(d - bandNormal * glm::dot(d, bandNormal) * 0.85f);
        }
        const float magnitude = std::pow(uni(rng), 5.0f);  // heavy tail of bright stars
        // A draw of 0.5 gives magnitude 0.031 and brightness 0.21; a draw of 0.9 gives 0.59 and
        // 0.66.
        const float brightness = 0.18f + 0.82f * magnitude;
        // In texels, scaled with the face so stars keep roughly their angular size: 0.9 to 2.5 at
        // size 1024. The fixed 0.35 keeps them from vanishing on small faces.
        const float radius = (0.55f + 1.6f * magnitude) * (static_cast<float>(size) / 1024.0f) + 0.35f;
        stars.push_back({d, starColor(uni(rng)) * brightness, radius});
    }

    auto cube = std::make_shared<CubeMap>(size);
    std::vector<glm::vec3> face(static_cast<size_t>(size) * size);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size) * size * 4);
    const int coarse = std::max(8, size / 8);
    std::vector<glm::vec3> low(static_cast<size_t>(coarse) * coarse);
    for (int f = 0; f < 6; ++f) {
        // The buffer is reused and stars are added to it, so the previous face must be wiped even
        // when the nebula is skipped.
        std::fill(face.begin(), face.end(), glm::vec3(0.0f));
        // Nebula: computed coarsely and bilinearly spread, since it is soft and the noise is the costly part.
        if (settings.nebulaStrength > 0.0f) {
            for (int y = 0; y < coarse; ++y) {
                for (int x = 0; x < coarse; ++x) {
                    const glm::vec3 d = faceTexelDirection(f, x, y, coarse);
                    const float off = glm::dot(d, bandNormal);
                    // Falls from 1 on the band plane to about 0.37 where off is 0.187.
                    const float band = std::exp(-off * off / 0.035f);
                    const float cloud = fbm(d * 3.0f + glm::vec3(11.0f), settings.seed);
                    const float wisps = fbm(d * 7.0f + glm::vec3(3.0f), settings.seed + 7u);
                    // Cloud values below about 0.22 leave clear sky. The clamp must come before
                    // pow, since a negative base with a fractional exponent gives NaN.
                    const float density = band * std::pow(std::clamp(cloud * 1.6f - 0.35f, 0.0f, 1.0f), 1.6f);
                    const glm::vec3 tint =
                        glm::mix(glm::vec3(0.28f, 0.16f, 0.42f), glm::vec3(0.12f, 0.22f, 0.40f), wisps);
                    // Very faint: the planet must own the screen.
                    low[static_cast<size_t>(y) * coarse + x] =
                        tint * density * 0.3f * settings.nebulaStrength + glm::vec3(0.004f, 0.005f, 0.009f);
                }
            }
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    // Maps a fine texel centre into coarse texel space. For size 1024 and coarse
                    // 128, x = 0 lands on -0.44 and is held at 0, so border texels repeat the edge
                    // sample instead of reading outside low.
                    const float fx = std::clamp((x + 0.5f) * coarse / size - 0.5f, 0.0f, coarse - 1.0f);
                    const float fy = std::clamp((y + 0.5f) * coarse / size - 0.5f, 0.0f, coarse - 1.0f);
                    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
                    const int x1 = std::min(x0 + 1, coarse - 1), y1 = std::min(y0 + 1, coarse - 1);
                    const float tx = fx - x0, ty = fy - y0;
                    auto at = [&](int xx, int yy) { return low[static_cast<size_t>(yy) * coarse + xx]; };
                    face[static_cast<size_t>(y) * size + x] = glm::mix(
                        glm::mix(at(x0, y0), at(x1, y0), tx), glm::mix(at(x0, y1), at(x1, y1), tx), ty);
                }
            }
        }
        const FaceAxes& a = kFaces[f];
        for (const Star& star : stars) {
            const glm::vec3& d = star.direction;
            const float m = glm::dot(d, a.major);
            // Directions that land on this face have m of at least 0.577 (a corner). The looser
            // 0.5 also admits stars just past the edge, whose glow may spill over, and keeps the
            // division below away from zero.
            if (m <= 0.5f) continue;
            const float s = glm::dot(d, a.s) / m, t = glm::dot(d, a.t) / m;
            // Inverse of faceTexelDirection: s = -0.9375 at size 16 gives px = 0.
            const float px = (s + 1.0f) * 0.5f * size - 0.5f, py = (t + 1.0f) * 0.5f * size - 0.5f;
            const float radius = star.radius;
            // At 2.5 radii the glow is e^-6.25, about 0.002, already under the cutoff used below.
            const int reach = static_cast<int>(std::ceil(radius * 2.5f));
            for (int y = static_cast<int>(py) - reach; y <= static_cast<int>(py) + reach; ++y) {
                for (int x = static_cast<int>(px) - reach; x <= static_cast<int>(px) + reach; ++x) {
                    // What falls outside is dropped here; the neighbouring face draws its own part
                    // of the same star.
                    if (x < 0 || y < 0 || x >= size || y >= size) continue;
                    const float dx = x - px, dy = y - py;
                    const float g = std::exp(-(dx * dx + dy * dy) / (radius * radius));
                    if (g < 0.004f) continue;
                    face[static_cast<size_t>(y) * size + x] += star.color * g;
                }
            }
        }
        for (size_t i = 0; i < face.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                // Overlapping stars can sum past 1, hence the clamp; adding 0.5 rounds to nearest,
                // so 0.5 becomes 128.
                bytes[i * 4 + c] =
                    static_cast<std::uint8_t>(std::clamp(face[i][c], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            bytes[i * 4 + 3] = 255;
        }
        cube->setFace(f, bytes.data());
    }
    return cube;
}

}  // namespace wb
