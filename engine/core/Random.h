// Random numbers with the semantics game code expects: integer ranges exclude the top, float ranges
// include both ends. One seedable generator for the process, so a seeded run repeats exactly.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace wb {

/// The process-wide random source.
class Random {
  public:
    /// Reseeds the generator.
    static void seed(std::uint64_t seed);
    /// Integer in [min, max); returns min when max <= min.
    static int range(int min, int max);
    /// Float in [min, max] (either order).
    static float range(float min, float max);
    /// Float in [0, 1].
    static float value();
    /// Uniform point inside the unit sphere.
    static glm::vec3 insideUnitSphere();
    /// Uniform point on the unit sphere.
    static glm::vec3 onUnitSphere();
    /// Uniform point inside the unit circle.
    static glm::vec2 insideUnitCircle();
    /// Uniformly distributed rotation.
    static glm::quat rotation();
    /// Raw 64 random bits.
    static std::uint64_t bits();
};

/// 2-D Perlin noise with values in about 0..1 (a little outside is possible).
float perlinNoise(float x, float y);

}  // namespace wb
