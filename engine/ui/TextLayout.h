// Lays shaped text out in a box: wrapping, alignment, line spacing, auto-size and ellipsis, and
// turns the result into glyph quads that point into a GlyphAtlas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextShaper.h"

namespace wb {

/// Horizontal alignment of lines in the box.
enum class TextAlign { Left, Centre, Right };

/// Vertical alignment of the block of lines in the box.
enum class TextVerticalAlign { Top, Middle, Bottom };

/// What happens to lines that do not fit the box.
enum class TextOverflow {
    Visible,   ///< every line is laid out, past the box if need be
    Truncate,  ///< lines below the box are dropped
    Ellipsis,  ///< lines below the box are dropped and the last one kept (or any too wide) ends in "…"
};

/// How a text is laid out; the defaults make one unbounded left-aligned block.
struct TextLayoutSettings {
    TextStyle style;                           ///< pixel size and language
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};  ///< straight-alpha RGBA given to every quad
    float boxWidth = 0;                        ///< pixels; 0 or less means unbounded
    float boxHeight = 0;                       ///< pixels; 0 or less means unbounded
    bool wrap = true;                          ///< break lines to the box's width
    TextAlign align = TextAlign::Left;         ///< horizontal alignment
    bool naturalAlign = true;                  ///< Left and Right swap in right-to-left paragraphs
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;  ///< vertical alignment
    float lineSpacing = 1.0f;                                  ///< multiple of each line's natural height
    /// Lines take Noto Sans's height whatever faces they use, so one box fits every language (Arabic's
    /// own metrics are half as tall again); false makes each line as tall as its tallest face.
    bool uniformLineHeight = true;
    bool autoSize = false;                          ///< pick the largest size in [min, max] that fits
    int minPixelSize = 10;                          ///< smallest auto size, pixels
    int maxPixelSize = 72;                          ///< largest auto size, pixels
    TextOverflow overflow = TextOverflow::Visible;  ///< lines beyond the box
};

/// One glyph to draw: a rectangle of an atlas page onto a rectangle of the box, same size.
struct TextQuad {
    int page = 0;            ///< atlas page
    int atlasX = 0;          ///< left of the source rectangle in the page, pixels
    int atlasY = 0;          ///< top of the source rectangle in the page, pixels
    int atlasWidth = 0;      ///< pixels
    int atlasHeight = 0;     ///< pixels
    float x = 0;             ///< left of the target, pixels right of the box's left edge
    float y = 0;             ///< top of the target, pixels below the box's top edge
    float width = 0;         ///< pixels (equal to atlasWidth)
    float height = 0;        ///< pixels (equal to atlasHeight)
    glm::vec4 colour{1.0f};  ///< straight-alpha RGBA
    uint32_t cluster = 0;    ///< byte offset in the source text of the character it shows
};

/// One laid-out line.
struct TextLine {
    float x = 0;               ///< left edge, pixels from the box's left
    float baseline = 0;        ///< pixels below the box's top
    float width = 0;           ///< pixels
    float ascent = 0;          ///< pixels above the baseline
    float descent = 0;         ///< pixels below the baseline
    size_t byteStart = 0;      ///< source bytes shown: [byteStart, byteEnd)
    size_t byteEnd = 0;        ///< one past the last source byte shown
    bool rightToLeft = false;  ///< the paragraph's base direction
    bool ellipsis = false;     ///< the line ends in an added ellipsis
    bool forcedBreak = false;  ///< the line had to break inside a word
};

/// A laid-out text.
struct TextLayoutResult {
    std::vector<TextQuad> quads;   ///< glyphs to draw, in line order; empty from measure()
    std::vector<TextLine> lines;   ///< lines kept, top to bottom
    float width = 0;               ///< widest line, pixels
    float height = 0;              ///< height of the lines kept, pixels
    int pixelSize = 0;             ///< size used (the auto size when autoSize is set)
    bool fits = false;             ///< every line fits the box with no word broken
    bool truncated = false;        ///< lines or characters were dropped for the box
    uint64_t atlasGeneration = 0;  ///< the atlas's generation the quads belong to
};

/// Lays out text with faces from a FontLibrary and glyphs from a GlyphAtlas, both of which must
/// outlive it.
class TextLayout {
  public:
    /// A layout engine over the library and atlas.
    TextLayout(FontLibrary& fonts, GlyphAtlas& atlas);

    /// Lays the text out and makes its quads, rasterising glyphs the atlas lacks.
    TextLayoutResult layout(std::string_view utf8, const TextLayoutSettings& settings);
    /// Lays the text out without touching the atlas: lines and sizes only.
    TextLayoutResult measure(std::string_view utf8, const TextLayoutSettings& settings);

    /// The shaper in use.
    TextShaper& shaper() { return shaper_; }

  private:
    struct Pass;
    Pass run(std::string_view utf8, const TextLayoutSettings& settings, int pixelSize);
    TextLayoutResult build(std::string_view utf8, const TextLayoutSettings& settings, bool makeQuads);

    TextShaper shaper_;
    GlyphAtlas& atlas_;
};

}  // namespace wb
