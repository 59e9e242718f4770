// One font face at one pixel size: HarfBuzz shapes with it, FreeType rasterises its glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_SizeRec_;
struct hb_face_t;
struct hb_font_t;

namespace wb {

/// A rasterised glyph: 8-bit coverage rows, with the bitmap's offset from the pen position.
struct GlyphBitmap {
    int width = 0;                  ///< pixels
    int height = 0;                 ///< pixels
    int left = 0;                   ///< pixels from the pen position to the bitmap's left edge
    int top = 0;                    ///< pixels from the baseline up to the bitmap's top edge
    std::vector<uint8_t> coverage;  ///< width * height bytes, row by row from the top
};

/// A face of a font file at one pixel size. Owned by the FontLibrary that made it; the FreeType
/// and HarfBuzz faces it points at are shared with the other sizes of the same file and index.
class FontFace {
  public:
    /// Wraps a face; the library keeps ftFace and hbFace alive for as long as this object lives.
    FontFace(int id, std::string path, int index, int pixelSize, FT_FaceRec_* ftFace, hb_face_t* hbFace);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// Unique id within the library, stable for the face's lifetime (the glyph atlas keys on it).
    int id() const { return id_; }
    /// Path of the font file.
    const std::string& path() const { return path_; }
    /// Index of the face within a collection file (0 for a single-face file).
    int index() const { return index_; }
    /// Size of the em square in pixels.
    int pixelSize() const { return pixelSize_; }
    /// Family name from the font's naming table, for example "Noto Sans CJK JP".
    std::string familyName() const;

    /// True when the face maps the code point to a glyph of its own (not .notdef).
    bool hasGlyph(char32_t codePoint) const;
    /// HarfBuzz font scaled so that positions come out in 26.6 fixed-point pixels.
    hb_font_t* hbFont() const { return hbFont_; }
    /// Distance from the baseline up to the top of the line, pixels.
    float ascender() const { return ascender_; }
    /// Distance from the baseline down to the bottom of the line, pixels (positive).
    float descender() const { return descender_; }
    /// Extra gap the font asks for between lines, pixels.
    float lineGap() const { return lineGap_; }

    /// Renders a glyph to 8-bit coverage with its origin moved right by subpixelX (0 to 1 pixel), so
    /// glyphs placed between pixels keep their exact spacing; an empty bitmap for blank glyphs or on
    /// failure.
    GlyphBitmap rasterise(uint32_t glyphId, float subpixelX = 0.0f) const;

  private:
    int id_;
    std::string path_;
    int index_;
    int pixelSize_;
    FT_FaceRec_* ftFace_;
    FT_SizeRec_* ftSize_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    float ascender_ = 0;
    float descender_ = 0;
    float lineGap_ = 0;
};

}  // namespace wb
