// Reading the finished frame back and saving it as PNG.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wb {

/// An RGBA8 image with the top row first.
struct PixelImage {
    int width = 0;                   ///< pixels
    int height = 0;                  ///< pixels
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes, top row first

    /// The pixel at (x, y), y counted from the top; {0,0,0,0} outside.
    std::array<std::uint8_t, 4> pixel(int x, int y) const;
};

/// Frame capture.
class Screenshot {
  public:
    /// Reads width x height pixels of the framebuffer fbo (0 = window) from its bottom-left corner,
    /// flipped so the top row comes first.
    static PixelImage capture(int width, int height, unsigned int fbo = 0);
    /// Writes an image as PNG; returns false (logged) on failure.
    static bool writePng(const PixelImage& image, const std::string& filePath);
};

}  // namespace wb
