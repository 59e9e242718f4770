/*
 * Draws numbers, points and rotations from one shared 64-bit Mersenne Twister, and computes
 * gradient noise from a fixed table. Each random call advances the shared sequence, so adding or
 * removing one changes what later calls return for the same seed. The noise uses no generator
 * state: equal coordinates give equal values, whatever the seed.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace wb {
namespace {

std::mt19937_64& engine() {
    static std::mt19937_64 e(0x5eed2026ULL);
    return e;
}

// Uniform double in [0, 1) from 53 bits, independent of the library's distribution code so that a
// seed gives the same values on every standard library.
double unit() {
    // The shift keeps the top 53 bits and the factor is 1 / 2^53, so the result stays below 1.
    return static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace

void Random::seed(std::uint64_t s) {
    engine().seed(s);
}

std::uint64_t Random::bits() {
    return engine()();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min can overflow an int, for instance from INT_MIN to
    // INT_MAX.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // For range(3, 7) the span is 4; a draw of 10 leaves 2 and returns 5.
    return static_cast<int>(min + static_cast<std::int64_t>(engine()() % span));
}

float Random::range(float min, float max) {
    // Inclusive at both ends: scale by the largest value strictly below 1 stretched to 1.
    double t = static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(min + (max - min) * t);
}

float Random::value() {
    return range(0.0f, 1.0f);
}

glm::vec3 Random::insideUnitSphere() {
    // Points in the cube are redrawn until one falls inside the sphere, which keeps the density
    // even. About 52 percent are accepted, so the number of draws per call varies.
    for (;;) {
        glm::vec3 p(unit() * 2 - 1, unit() * 2 - 1, unit() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float len = glm::length(p);
        // Very short vectors are redrawn, since dividing by a length near zero would give a poor
        // direction.
        if (len > 1e-4f) return p / len;
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(unit() * 2 - 1, unit() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::quat Random::rotation() {
    // Shoemake's uniform quaternion.
    double u1 = unit(), u2 = unit() * 2 * M_PI, u3 = unit() * 2 * M_PI;
    // The squares of a and b add up to 1, so the four parts already form a unit quaternion apart
    // from rounding. The glm constructor takes w first.
    double a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(
        glm::quat(static_cast<float>(b * std::cos(u3)), static_cast<float>(a * std::sin(u2)),
                  static_cast<float>(a * std::cos(u2)), static_cast<float>(b * std::sin(u3))));
}

namespace {

// Ken Perlin's reference permutation, doubled.
const int kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

inline int perm(int i) {
    // The mask wraps the index, negative ones included (-1 becomes 255), so the noise repeats
    // every 256 units.
    return kPerm[i & 255];
}
inline float fade(float t) {
    // Slope is zero at 0 and 1, which hides the seams between cells.
    return t * t * t * (t * (t * 6 - 15) + 10);
}
inline float grad(int h, float x, float y) {
    // The low three bits pick one of eight directions, four diagonal and four along the axes.
    switch (h & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

}  // namespace

float perlinNoise(float x, float y) {
    // Floor rather than truncation keeps negative cells right: -0.25 lies in cell -1 at offset
    // 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int xi = static_cast<int>(fx), yi = static_cast<int>(fy);
    float xf = x - fx, yf = y - fy;
    float u = fade(xf), v = fade(yf);
    // Hashes depend on the corner alone, so neighbouring cells agree on shared corners. At whole
    // coordinates the offsets are zero and the result is exactly 0.5.
    int aa = perm(perm(xi) + yi), ab = perm(perm(xi) + yi + 1);
    int ba = perm(perm(xi + 1) + yi), bb = perm(perm(xi + 1) + yi + 1);
    float x1 = grad(aa, xf, yf) + u * (grad(ba, xf - 1, yf) - grad(aa, xf, yf));
    float x2 = grad(ab, xf, yf - 1) + u * (grad(bb, xf - 1, yf - 1) - grad(ab, xf, yf - 1));
    float n = x1 + v * (x2 - x1);  // about -1..1
    return 0.5f + 0.5f * n;
}

}  // namespace wb
