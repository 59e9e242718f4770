// UTF-8 text to positioned glyphs: splits paragraphs, runs the Unicode bidirectional algorithm,
// picks for every character the first face of the language's chain that has it, and shapes each
// run of one face, script and direction with HarfBuzz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextLanguage.h"

struct hb_buffer_t;

namespace wb {

/// How text is shaped.
struct TextStyle {
    int pixelSize = 18;    ///< em size in pixels
    std::string language;  ///< BCP 47 tag; empty means the font library's interface language
};

/// One glyph placed on a line.
struct ShapedGlyph {
    FontFace* face = nullptr;  ///< face the glyph comes from (owned by the FontLibrary)
    uint32_t glyphId = 0;      ///< glyph index in the face; 0 is .notdef
    float x = 0;               ///< pen position plus offset, pixels right of the line's left edge
    float y = 0;               ///< offset above the baseline, pixels (HarfBuzz's y-up convention)
    float advance = 0;         ///< horizontal advance, pixels
    uint32_t cluster = 0;      ///< byte offset in the source text of the first character it shows
};

/// One line of shaped text, glyphs in visual order from left to right.
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;  ///< visual order
    float width = 0;                  ///< sum of advances, pixels
    float ascent = 0;                 ///< tallest ascender of the faces used, pixels
    float descent = 0;                ///< deepest descender of the faces used, pixels (positive)
    bool rightToLeft = false;         ///< the paragraph's base direction
    size_t byteStart = 0;             ///< source bytes shown: [byteStart, byteEnd)
    size_t byteEnd = 0;               ///< one past the last source byte shown
    bool ellipsis = false;            ///< an ellipsis was added at the line's end
};

/// A paragraph after bidi analysis and font itemisation, ready to be broken into lines. The arrays
/// run in logical order, one entry per character.
struct TextParagraph {
    std::u32string text;            ///< characters (tabs read as spaces)
    std::vector<uint32_t> bytes;    ///< byte offset in the source of each character, plus the end
    std::vector<uint8_t> levels;    ///< bidi embedding level of each character
    std::vector<FontFace*> faces;   ///< face chosen for each character (nullptr with no fonts)
    std::vector<uint32_t> scripts;  ///< resolved script of each character (an hb_script_t)
    std::vector<float> advances;    ///< advance of each character, pixels; a cluster's advance sits on
                                    ///< its first character
    bool rightToLeft = false;       ///< base direction
    TextLanguage language;          ///< language the text is shaped in
    int pixelSize = 18;             ///< em size in pixels
    std::vector<FontFace*> chain;   ///< the fallback chain's installed faces at this size
};

/// Shapes text with the faces of a FontLibrary. Cheap to create; holds no state of its own but a
/// reusable HarfBuzz buffer.
class TextShaper {
  public:
    /// Shapes with faces from the library, which must outlive the shaper.
    explicit TextShaper(FontLibrary& fonts);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    /// Splits the text into paragraphs at line feeds (and CR, CR LF, U+2028, U+2029) and analyses each.
    /// Invalid UTF-8 reads as U+FFFD.
    std::vector<TextParagraph> analyse(std::string_view utf8, const TextStyle& style);
    /// Shapes the characters [start, end) of a paragraph as one line in visual order; with ellipsis,
    /// adds "…" at the line's end in the paragraph's direction.
    ShapedLine shapeLine(const TextParagraph& paragraph, size_t start, size_t end, bool ellipsis = false);
    /// Advance of the ellipsis that shapeLine would add to this paragraph, pixels.
    float ellipsisAdvance(const TextParagraph& paragraph);
    /// Shapes the text with no wrapping: one line per paragraph.
    std::vector<ShapedLine> shape(std::string_view utf8, const TextStyle& style);

    /// The library the shaper draws faces from.
    FontLibrary& fonts() { return fonts_; }

  private:
    struct Ellipsis;
    Ellipsis shapeEllipsis(const TextParagraph& paragraph, FontFace* preferred);
    void shapeRun(const TextParagraph& p, size_t start, size_t end, bool rtl, ShapedLine& out, float& pen);

    FontLibrary& fonts_;
    ::hb_buffer_t* buffer_ = nullptr;
};

}  // namespace wb
