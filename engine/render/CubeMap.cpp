/*
 * Allocates all six faces of a cube texture at once, so that setFace() only has to overwrite
 * texels in storage that exists.
 */
#include "engine/render/CubeMap.h"

#include "engine/render/RenderStats.h"

#include <GLES3/gl3.h>

namespace wb {

CubeMap::CubeMap(int size) : Texture(GL_TEXTURE_CUBE_MAP) {
    width_ = height_ = size;
    glBindTexture(GL_TEXTURE_CUBE_MAP, id_);
    // GL's face constants are consecutive, so adding 0..5 to +X reaches each face.
    for (int face = 0; face < 6; ++face) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA8, size, size, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    setWrap(TextureWrap::Clamp);
}

void CubeMap::setFace(int face, const std::uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_CUBE_MAP, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, 0, 0, width_, height_,
                    GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Widened before multiplying; a 512-texel face counts 1048576 bytes.
    RenderStats::uploaded(static_cast<std::int64_t>(width_) * height_ * 4);
}

}  // namespace wb
