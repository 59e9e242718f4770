// A CPU stand-in for the renderer's text pass: draws laid-out text into an RGBA image and writes it
// as PNG, so text can be checked and reviewed on machines with no GPU.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextLayout.h"

namespace wb {

/// An 8-bit straight-alpha RGBA image that text quads are blended into.
class TextImage {
  public:
    /// An image of the given size in pixels, filled with the colour (straight-alpha RGBA, 0 to 1).
    TextImage(int width, int height, glm::vec4 fill = glm::vec4(0.0f));

    /// Width in pixels.
    int width() const { return width_; }
    /// Height in pixels.
    int height() const { return height_; }
    /// Pixels, 4 bytes each, row by row from the top.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// The RGBA bytes of one pixel; all zero outside the image.
    glm::u8vec4 pixel(int x, int y) const;

    /// Blends a rectangle of colour over the image (source-over), clipped to the image.
    void fillRect(int x, int y, int width, int height, glm::vec4 colour);
    /// Blends every quad of a layout at (originX, originY), its coverage times the quad's colour;
    /// quads whose generation no longer matches the atlas are skipped.
    void draw(const TextLayoutResult& layout, const GlyphAtlas& atlas, float originX, float originY);
    /// As draw, with every quad in one colour (a drop shadow is this at an offset, then draw).
    void drawTinted(const TextLayoutResult& layout, const GlyphAtlas& atlas, float originX, float originY,
                    glm::vec4 colour);
    /// Writes the image as PNG; false (and an error line) when the file cannot be written.
    bool writePng(const std::string& path) const;

  private:
    void blend(int x, int y, glm::vec4 colour, float coverage);
    void drawQuads(const TextLayoutResult& layout, const GlyphAtlas& atlas, float originX, float originY,
                   const glm::vec4* tint);

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace wb
