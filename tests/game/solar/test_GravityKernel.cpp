/*
 * Checks the gravity kernel's portable, SSE2 and AVX paths against a plain double-precision sum
 * and against each other. Test systems are built as position and mass lists, converted to the
 * kernel's own layout, then evaluated once per forced path, both for all bodies together and for a
 * single point. The forced path is state shared by the whole process, so each test holds a guard
 * that puts automatic selection back when it leaves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "game/solar/GravityController.h"
#include "game/solar/GravityKernel.h"

namespace {

constexpr float G = GravityController::_gravitationalConstant;

struct Sys {
    std::vector<glm::vec3> p;
    std::vector<float> m;
};

Sys randomSystem(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-300.0f, 300.0f), mass(1.0f, 1e6f);
    Sys s;
    for (int i = 0; i < n; ++i) {
        s.p.emplace_back(pos(rng), pos(rng) * 0.1f, pos(rng));
        s.m.push_back(mass(rng));
    }
    return s;
}

// The kernel is handed G × m already multiplied, whereas reference() takes the raw mass and
// applies G itself. Passing raw masses here would make every comparison differ by the factor G.
gravity::Bodies soaOf(const Sys& s) {
    gravity::Bodies b;
    b.resize(static_cast<int>(s.p.size()));
    for (std::size_t i = 0; i < s.p.size(); ++i)
        b.set(static_cast<int>(i), s.p[i], G * s.m[i]);
    return b;
}

// The force law written plainly, one body at a time in registry order, in double precision:
// (d normalised) × G × m / |d|², coincident bodies skipped.
glm::dvec3 reference(const Sys& s, std::size_t i) {
    glm::dvec3 a(0.0);
    for (std::size_t j = 0; j < s.p.size(); ++j) {
        if (j == i) continue;
        const glm::dvec3 d = glm::dvec3(s.p[j]) - glm::dvec3(s.p[i]);
        const double r2 = glm::dot(d, d);
        // This has to come before the normalize: a zero-length d would divide by zero and turn the
        // whole sum into NaN.
        if (r2 <= gravity::kMinDistanceSq) continue;
        a += glm::normalize(d) * (static_cast<double>(G) * s.m[j] / r2);
    }
    return a;
}

struct PathGuard {
    ~PathGuard() { gravity::forcePath(gravity::Path::Auto); }
};

const gravity::Path kPaths[] = {gravity::Path::Portable, gravity::Path::Sse2, gravity::Path::Avx};

}  // namespace

TEST(GravityKernelTest, EveryPathMatchesThePlainForceLaw) {
    PathGuard guard;
    // An AVX register holds eight floats, so 7, 8 and 9 fall just under, on and just over one full
    // register, and 257 leaves one body over after 32 of them.
    for (int n : {1, 2, 3, 7, 8, 9, 17, 100, 257}) {
        const Sys s = randomSystem(n, 11u + static_cast<unsigned>(n));
        const gravity::Bodies b = soaOf(s);
        for (gravity::Path path : kPaths) {
            gravity::forcePath(path);
            gravity::Accelerations acc;
            gravity::accumulateAll(b, acc);
            for (int i = 0; i < n; ++i) {
                const glm::dvec3 want = reference(s, static_cast<std::size_t>(i));
                // The tolerance scales with the length of the whole vector, so a component that
                // nearly cancels out is not held to its own tiny size. With n = 1 the wanted
                // vector is zero and only the 1e-12 remains.
                const double tol = 1e-4 * glm::length(want) + 1e-12;
                const glm::vec3 all = acc.at(i);
                const glm::vec3 at = gravity::accelerationAt(b, s.p[static_cast<std::size_t>(i)], i);
                EXPECT_NEAR(all.x, want.x, tol) << gravity::pathName() << " n=" << n << " i=" << i;
                EXPECT_NEAR(all.y, want.y, tol) << gravity::pathName() << " n=" << n << " i=" << i;
                EXPECT_NEAR(all.z, want.z, tol) << gravity::pathName() << " n=" << n << " i=" << i;
                EXPECT_NEAR(at.x, want.x, tol) << gravity::pathName() << " n=" << n << " i=" << i;
                EXPECT_NEAR(at.z, want.z, tol) << gravity::pathName() << " n=" << n << " i=" << i;
            }
        }
    }
}

TEST(GravityKernelTest, AllPathsGiveTheSameBits) {
    PathGuard guard;
    const Sys s = randomSystem(203, 5u);
    const gravity::Bodies b = soaOf(s);
    std::vector<gravity::Accelerations> results;
    std::vector<glm::vec3> points;
    for (gravity::Path path : kPaths) {
        gravity::forcePath(path);
        results.emplace_back();
        gravity::accumulateAll(b, results.back());
        points.push_back(gravity::accelerationAt(b, glm::vec3(1.5f, -2.0f, 40.0f), 17));
    }
    for (std::size_t k = 1; k < results.size(); ++k) {
        for (int i = 0; i < b.count; ++i) {
            const glm::vec3 x = results[0].at(i), y = results[k].at(i);
            // Comparing bytes is stricter than comparing floats: +0 and -0 would count as
            // different here.
            EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "path " << k << " body " << i;
        }
        EXPECT_EQ(std::memcmp(&points[0], &points[k], sizeof(glm::vec3)), 0) << "path " << k;
    }
}

TEST(GravityKernelTest, CoincidentBodiesAreSkippedInsteadOfDividingByZero) {
    PathGuard guard;
    // Bodies 0 and 1 share a position; body 2 is 10 units away.
    Sys s{{glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(10.0f, 0.0f, 0.0f)}, {1000.0f, 1000.0f, 1000.0f}};
    const gravity::Bodies b = soaOf(s);
    for (gravity::Path path : kPaths) {
        gravity::forcePath(path);
        gravity::Accelerations acc;
        gravity::accumulateAll(b, acc);
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 a = acc.at(i);
            EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z))
                << gravity::pathName();
        }
        // G × 1000 / 10² = 0.001 with G at 0.0001. Body 2 is pulled by both coincident bodies,
        // hence twice that, in the negative direction.
        EXPECT_NEAR(acc.at(0).x, 0.001f, 1e-8f) << gravity::pathName();
        EXPECT_NEAR(acc.at(2).x, -0.002f, 1e-8f) << gravity::pathName();
        // A point on top of a body feels only the others.
        EXPECT_NEAR(gravity::accelerationAt(b, glm::vec3(0.0f), -1).x, 0.001f, 1e-8f);
    }
}
