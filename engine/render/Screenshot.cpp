/*
 * Reads pixels back from a framebuffer into a top-down RGBA image and writes such images as PNG.
 */
#include "engine/render/Screenshot.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"

namespace wb {

std::array<std::uint8_t, 4> PixelImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Four bytes per pixel: in an image 10 wide, pixel (2, 1) starts at byte 48.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

PixelImage Screenshot::capture(int width, int height, unsigned int fbo) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    GLint previous = 0;
    // The caller's read binding is remembered and put back; the draw binding is not touched.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows are packed tightly, then the alignment returns to GL's default of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // GL delivers the bottom row first, so with height 3, output row 0 comes from row 2.
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
    }
    return image;
}

bool Screenshot::writePng(const PixelImage& image, const std::string& filePath) {
    // Empty images are refused before the encoder sees them.
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png(filePath.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::error(fmt::format("Screenshot: cannot write '{}'", filePath));
        return false;
    }
    return true;
}

}  // namespace wb
