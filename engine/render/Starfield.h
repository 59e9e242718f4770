// The deep-space background: a few thousand stars of varied size and warmth and a faint nebula band,
// generated once into a cube map from a fixed seed.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/render/CubeMap.h"

namespace wb {

/// What the starfield looks like.
struct StarfieldSettings {
    int faceSize = 1024;          ///< cube face size in texels
    int starCount = 4500;         ///< number of stars
    std::uint32_t seed = 0x5eed;  ///< same seed, same sky
    float nebulaStrength = 1.0f;  ///< 0 turns the band off
};

/// Generator of the starfield cube map.
class Starfield {
  public:
    /// Builds the cube map (needs a current context).
    static std::shared_ptr<CubeMap> generate(const StarfieldSettings& settings = {});
    /// The unit world direction GL samples for texel (x, y) of a cube face (0..5), at texel centres.
    static glm::vec3 faceTexelDirection(int face, int x, int y, int size);
};

}  // namespace wb
