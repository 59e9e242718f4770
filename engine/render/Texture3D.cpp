/*
 * Allocates a volume texture and fills it from raw bytes or from float colours. The colour
 * overload checks the count, converts to bytes and hands them to the byte overload, which does the
 * upload.
 */
#include "engine/render/Texture3D.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace wb {

Texture3D::Texture3D(int width, int height, int depth, TextureFormat format) : Texture(GL_TEXTURE_3D) {
    // Both setPixels() overloads supply 8-bit channels, so RGBA16F is replaced by RGBA8 here.
    format_ = format == TextureFormat::R8 ? TextureFormat::R8 : TextureFormat::RGBA8;
    width_ = width;
    height_ = height;
    depth_ = depth;
    const GlTextureFormat f = glTextureFormat(format_);
    glBindTexture(GL_TEXTURE_3D, id_);
    glTexImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(f.internalFormat), width, height, depth, 0, f.format,
                 f.type, nullptr);
    setWrap(TextureWrap::Clamp);
}

void Texture3D::setPixels(const std::uint8_t* data) {
    const GlTextureFormat f = glTextureFormat(format_);
    glBindTexture(GL_TEXTURE_3D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, width_, height_, depth_, f.format, f.type, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

bool Texture3D::setPixels(const std::vector<glm::vec4>& colors) {
    // Widening the first factor makes the whole product size_t, so large volumes do not overflow
    // int.
    const size_t count = static_cast<size_t>(width_) * height_ * depth_;
    if (colors.size() != count) {
        Log::error(fmt::format("Texture3D: {} colours given for a {}x{}x{} volume", colors.size(), width_,
                               height_, depth_));
        return false;
    }
    const int channels = format_ == TextureFormat::R8 ? 1 : 4;
    std::vector<std::uint8_t> bytes(count * channels);
    auto toByte = [](float v) {
        // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which
        // truncates to 255.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    // Channels are interleaved: in RGBA8, texel 2 fills bytes 8 to 11, while in R8 it fills byte 2
    // alone.
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c)
            bytes[i * channels + c] = toByte(colors[i][c]);
    }
    setPixels(bytes.data());
    return true;
}

}  // namespace wb
