/*
 * Draws laid-out text into an RGBA byte image on the CPU and saves it as PNG. Both draw calls
 * share one routine that reads glyph coverage from the atlas and passes each covered pixel to the
 * blend, which also serves rectangle fills. Pixels are stored row by row with straight alpha, and
 * row 0 is the top of the saved picture.
 */
#include "engine/ui/TextImage.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace wb {
namespace {

uint8_t toByte(float v) {
    // Rounds to nearest, so 0.5 becomes 128 rather than 127.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

TextImage::TextImage(int width, int height, glm::vec4 fill)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
    // Widened before multiplying, so a large image does not overflow int.
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    const uint8_t c[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4)
        std::copy(c, c + 4, pixels_.begin() + static_cast<ptrdiff_t>(i));
}

glm::u8vec4 TextImage::pixel(int x, int y) const {
    // Reads outside the image give transparent black, just as writes outside are dropped.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::u8vec4(0);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void TextImage::blend(int x, int y, glm::vec4 colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    // Straight-alpha source-over.
    const float da = static_cast<float>(p[3]) / 255.0f;
    const float outA = a + da * (1.0f - a);
    for (int c = 0; c < 3; ++c) {
        const float d = static_cast<float>(p[c]) / 255.0f;
        // Dividing by outA takes the alpha weighting out again. White at alpha 0.5 over a fully
        // transparent pixel stays 255 with alpha 128; over opaque black it gives 128 with alpha
        // 255.
        const float v = outA > 0.0f ? (colour[c] * a + d * da * (1.0f - a)) / outA : 0.0f;
        p[c] = toByte(v);
    }
    p[3] = toByte(outA);
}

void TextImage::fillRect(int x, int y, int width, int height, glm::vec4 colour) {
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    // Clipping first keeps the loops inside the image: x -5 with width 8 fills columns 0 to 2. A
    // zero or negative size fills nothing.
    const int x1 = std::min(width_, x + width);
    const int y1 = std::min(height_, y + height);
    for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx)
            blend(xx, yy, colour, 1.0f);
    }
}

void TextImage::drawQuads(const TextLayoutResult& layout, const GlyphAtlas& atlas, float originX,
                          float originY, const glm::vec4* tint) {
    // Quads hold atlas positions, so a layout from another atlas generation draws nothing rather
    // than the wrong texels.
    if (layout.atlasGeneration != atlas.generation()) return;
    for (const TextQuad& q : layout.quads) {
        // A tint replaces the quad's colour, alpha included; it does not multiply it.
        const glm::vec4 colour = tint != nullptr ? *tint : q.colour;
        // Rounds the sum, not each part, so every glyph lands on the pixel nearest its true
        // position.
        const int dx = static_cast<int>(std::lround(originX + q.x));
        const int dy = static_cast<int>(std::lround(originY + q.y));
        const int w = static_cast<int>(q.width);
        const int h = static_cast<int>(q.height);
        for (int y = 0; y < h; ++y) {
            // Quads are drawn at their atlas size; a scaled quad samples its nearest texel.
            const int sy = q.atlasY + (h == q.atlasHeight ? y : y * q.atlasHeight / std::max(1, h));
            for (int x = 0; x < w; ++x) {
                // For 20 texels drawn 30 wide, x 29 reads 29 * 20 / 30 = 19, the last texel, so
                // the sample stays inside the glyph's cell.
                const int sx = q.atlasX + (w == q.atlasWidth ? x : x * q.atlasWidth / std::max(1, w));
                const uint8_t c = atlas.coverage(q.page, sx, sy);
                if (c != 0) blend(dx + x, dy + y, colour, static_cast<float>(c) / 255.0f);
            }
        }
    }
}

void TextImage::draw(const TextLayoutResult& layout, const GlyphAtlas& atlas, float originX, float originY) {
    drawQuads(layout, atlas, originX, originY, nullptr);
}

void TextImage::drawTinted(const TextLayoutResult& layout, const GlyphAtlas& atlas, float originX,
                           float originY, glm::vec4 colour) {
    drawQuads(layout, atlas, originX, originY, &colour);
}

bool TextImage::writePng(const std::string& path) const {
    // An empty image fails here before the encoder is called, and shares its error message.
    if (width_ == 0 || height_ == 0 ||
        stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) == 0) {
        Log::error("Could not write PNG: " + path);
        return false;
    }
    return true;
}

}  // namespace wb
