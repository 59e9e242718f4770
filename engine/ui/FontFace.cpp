/*
 * Pairs a FreeType face with a HarfBuzz font at one pixel size: HarfBuzz supplies the line metrics
 * and glyph lookup, FreeType the glyph images. The FT_Face can be shared by several of these
 * objects, so each has its own FT_Size and activates it before drawing. That face is not freed
 * here and must outlive the object, because the destructor still releases a size that belongs to
 * it.
 */
#include "engine/ui/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include <hb-ot.h>
#include <hb.h>

#include <cstring>
#include <utility>

namespace wb {

FontFace::FontFace(int id, std::string path, int index, int pixelSize, FT_FaceRec_* ftFace, hb_face_t* hbFace)
    : id_(id), path_(std::move(path)), index_(index), pixelSize_(pixelSize), ftFace_(ftFace) {
    // Each size gets its own FT_Size so faces of different sizes can share one FT_Face.
    if (FT_New_Size(ftFace_, &ftSize_) == 0) {
        // FT_Set_Pixel_Sizes changes the active size, so without this it would resize whichever
        // one was active on the shared face.
        FT_Activate_Size(ftSize_);
        FT_Set_Pixel_Sizes(ftFace_, 0, static_cast<FT_UInt>(pixelSize_));
    } else {
        // Metrics and glyph lookup still work through HarfBuzz; rasterise() returns an empty
        // bitmap.
        ftSize_ = nullptr;
    }

    // HarfBuzz's own OpenType functions give unhinted advances, so layout does not depend on
    // FreeType's hinting and stays the same at every position on screen.
    hbFont_ = hb_font_create(hbFace);
    hb_ot_font_set_funcs(hbFont_);
    // Sets 64 units per pixel: a 16 pixel face is scaled to 1024, and dividing by 64 gives pixels
    // again.
    hb_font_set_scale(hbFont_, pixelSize_ * 64, pixelSize_ * 64);

    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(hbFont_, &extents)) {
        ascender_ = static_cast<float>(extents.ascender) / 64.0f;
        // HarfBuzz reports the descender as negative below the baseline; it is stored as a
        // positive distance.
        descender_ = static_cast<float>(-extents.descender) / 64.0f;
        lineGap_ = static_cast<float>(extents.line_gap) / 64.0f;
    } else {
        ascender_ = 0.8f * static_cast<float>(pixelSize_);
        descender_ = 0.2f * static_cast<float>(pixelSize_);
    }
}

FontFace::~FontFace() {
    hb_font_destroy(hbFont_);
    if (ftSize_ != nullptr) FT_Done_Size(ftSize_);
}

std::string FontFace::familyName() const {
    return ftFace_->family_name != nullptr ? std::string(ftFace_->family_name) : std::string();
}

bool FontFace::hasGlyph(char32_t codePoint) const {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the font's missing-glyph box, so it counts as not found.
    return hb_font_get_nominal_glyph(hbFont_, codePoint, &glyph) && glyph != 0;
}

GlyphBitmap FontFace::rasterise(uint32_t glyphId, float subpixelX) const {
    GlyphBitmap out;
    // Another FontFace on the same FT_Face may have made its own size active since the last call.
    if (ftSize_ == nullptr || FT_Activate_Size(ftSize_) != 0) return out;
    // Light hinting only snaps vertically, so the bitmaps keep HarfBuzz's horizontal metrics.
    if (FT_Load_Glyph(ftFace_, glyphId, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return out;
    FT_GlyphSlot slot = ftFace_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && subpixelX != 0.0f) {
        // Shifts the outline before rendering, in 1/64 pixel units: 0.25 gives 16.5, truncated to
        // 16. Embedded bitmaps cannot be shifted this way.
        FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(subpixelX * 64.0f + 0.5f), 0);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return out;
    }
    const FT_Bitmap& bm = slot->bitmap;
    // Glyphs without ink, such as a space, end here with an empty bitmap, as do pixel modes other
    // than 8-bit grey.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return out;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // FreeType rows are pitch bytes apart and may be padded, while coverage is packed to the
        // width, so rows are copied one at a time. The copy is needed because the next glyph load
        // reuses the slot.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::memcpy(out.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width), row,
                    static_cast<size_t>(out.width));
    }
    return out;
}

}  // namespace wb
