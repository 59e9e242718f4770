// Volume textures (the game's 32 x 32 x 32 fields), sampled with texture() on a sampler3D.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace wb {

/// A 3D texture in R8 or RGBA8.
class Texture3D : public Texture {
  public:
    /// An empty volume; format must be R8 or RGBA8 (others fall back to RGBA8).
    Texture3D(int width, int height, int depth, TextureFormat format = TextureFormat::RGBA8);

    /// Replaces all texels from raw bytes, x fastest, then y, then z (1 or 4 bytes per texel).
    void setPixels(const std::uint8_t* data);
    /// Replaces all texels from colours 0..1 (clamped), same order; size must be width*height*depth.
    /// An R8 volume keeps each colour's red. Returns false (and changes nothing) on a size mismatch.
    bool setPixels(const std::vector<glm::vec4>& colors);
};

}  // namespace wb
