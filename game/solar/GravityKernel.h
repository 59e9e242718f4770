// The inner loop of the solar sandbox: Newtonian gravity summed over every pair of bodies, on positions
// and masses laid out as structure-of-arrays. Every code path (AVX, SSE2, plain C++) works on the same
// eight logical lanes in the same order with exact square roots and divisions and no fused multiply-add,
// so all paths give the same bits and a run is repeatable on any machine. The live simulation and the
// orbit prediction both call it.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace gravity {

/// Logical lanes of every path; the arrays are padded to a multiple of this plus one spare block.
inline constexpr int kLanes = 8;
/// Squared distance at or below which two bodies count as coincident and do not attract each other
/// (1e-6 units apart). The force law has no softening, so a zero distance would divide by zero and
/// turn every velocity it touches into NaN.
inline constexpr float kMinDistanceSq = 1e-12f;

/// Bodies as arrays: positions and gravitational parameters (G × mass). Padding entries have gm = 0.
struct Bodies {
    std::vector<float> x, y, z, gm;
    int count = 0;  ///< real bodies; the arrays hold more (padding)

    /// Makes room for n bodies, all at the origin with gm 0.
    void resize(int n);
    /// Sets body i (0 <= i < count).
    void set(int i, const glm::vec3& position, float gmValue) {
        x[static_cast<std::size_t>(i)] = position.x;
        y[static_cast<std::size_t>(i)] = position.y;
        z[static_cast<std::size_t>(i)] = position.z;
        gm[static_cast<std::size_t>(i)] = gmValue;
    }
    /// Position of body i.
    glm::vec3 position(int i) const {
        const auto k = static_cast<std::size_t>(i);
        return {x[k], y[k], z[k]};
    }
};

/// Accelerations as arrays, units/s²; sized by accumulateAll.
struct Accelerations {
    std::vector<float> x, y, z;
    /// Acceleration of body i.
    glm::vec3 at(int i) const {
        const auto k = static_cast<std::size_t>(i);
        return {x[k], y[k], z[k]};
    }
};

/// The code paths; Auto picks the widest the processor runs.
enum class Path { Auto, Portable, Sse2, Avx };

/// The acceleration of every body from all the others (each pair computed once and applied to both).
/// Coincident pairs are skipped. out is resized to match.
void accumulateAll(const Bodies& bodies, Accelerations& out);
/// The acceleration at point from every body except index ignore (-1: none). Coincident bodies are
/// skipped.
glm::vec3 accelerationAt(const Bodies& bodies, const glm::vec3& point, int ignore);

/// Forces a path for tests and benchmarks (Auto restores the choice); a path the processor cannot run
/// falls back to the next narrower one.
void forcePath(Path path);
/// The path in use now: "avx", "sse2" or "portable".
const char* pathName();

}  // namespace gravity
