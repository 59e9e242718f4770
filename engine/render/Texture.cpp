/*
 * Creates, configures and deletes the GL texture object behind the derived textures, and maps the
 * engine's formats to GL's. The constructor leaves the new texture bound and its size unset, since
 * storage is allocated by the derived constructors. The setters bind the texture on whichever unit
 * is active and leave it bound there.
 */
#include "engine/render/Texture.h"

#include "engine/render/RenderStats.h"

#include <GLES3/gl3.h>

#include "engine/render/GraphicsDevice.h"

namespace wb {

GlTextureFormat glTextureFormat(TextureFormat format) {
    switch (format) {
        case TextureFormat::R8:
            return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1};
        case TextureFormat::RGBA16F:
            // Stored as half floats but uploaded as full ones, hence 16 bytes a texel: 4 channels
            // of 4 bytes.
            return {GL_RGBA16F, GL_RGBA, GL_FLOAT, 16};
        case TextureFormat::RGBA8:
        default:
            return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
    }
}

Texture::Texture(unsigned int target) : target_(target), generation_(GraphicsDevice::contextGeneration()) {
    glGenTextures(1, &id_);
    glBindTexture(target_, id_);
    // GLES defaults to mipmapped minification, which samples black until mips exist.
    glTexParameteri(target_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

Texture::~Texture() {
    // After a context change the same name may belong to another texture, so it is deleted only
    // while the generation it was made in is current.
    if (id_ && generation_ == GraphicsDevice::contextGeneration()) glDeleteTextures(1, &id_);
}

void Texture::setFilter(TextureFilter filter) {
    glBindTexture(target_, id_);
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    if (filter == TextureFilter::Nearest) minFilter = magFilter = GL_NEAREST;
    // Only minification changes, because GL has no mipmap modes for magnification.
    if (filter == TextureFilter::Trilinear) minFilter = GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(target_, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target_, GL_TEXTURE_MAG_FILTER, magFilter);
}

void Texture::setWrap(TextureWrap wrap) {
    glBindTexture(target_, id_);
    const GLint mode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target_, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(target_, GL_TEXTURE_WRAP_T, mode);
    if (target_ != GL_TEXTURE_2D) glTexParameteri(target_, GL_TEXTURE_WRAP_R, mode);
}

void Texture::generateMipmaps() {
    glBindTexture(target_, id_);
    glGenerateMipmap(target_);
}

void Texture::bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(target_, id_);
    RenderStats::stateChange();
}

}  // namespace wb
