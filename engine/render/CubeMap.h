// Cube-map textures (the sky).
#pragma once

#include <cstdint>

#include "engine/render/Texture.h"

namespace wb {

/// A square RGBA8 cube map. Faces are numbered as GL numbers them: +X, -X, +Y, -Y, +Z, -Z.
class CubeMap : public Texture {
  public:
    /// An empty cube map with faces of size x size texels.
    explicit CubeMap(int size);

    /// Replaces one face (0..5) from size*size RGBA8 texels, in GL's cube-face orientation.
    void setFace(int face, const std::uint8_t* rgba);
};

}  // namespace wb
