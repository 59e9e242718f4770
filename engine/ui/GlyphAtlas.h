// Glyph coverage packed into 8-bit pages on demand. The renderer uploads what changed: each page has
// a version and a dirty rectangle, and the atlas a version over all pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace wb {

class FontFace;

/// Settings for creating a GlyphAtlas.
struct GlyphAtlasSettings {
    int pageSize = 1024;    ///< width and full height of a page, pixels
    int maxPages = 8;       ///< pages at most; glyphs beyond them are not drawn (one warning)
    int padding = 2;        ///< blank pixels kept around each glyph, for filtering and outline effects
    int subpixelSteps = 4;  ///< horizontal positions a glyph is rasterised at within one pixel
};

/// A glyph in the atlas. The rectangle includes the padding on every side.
struct AtlasGlyph {
    int page = -1;   ///< page index; -1 for a blank glyph (space) or one that did not fit
    int x = 0;       ///< left edge in the page, pixels
    int y = 0;       ///< top edge in the page, pixels (rows run top to bottom)
    int width = 0;   ///< pixels
    int height = 0;  ///< pixels
    int left = 0;    ///< offset from the pen position (whole pixels) to the rectangle's left edge
    int top = 0;     ///< offset from the baseline up to the rectangle's top edge

    /// True when there is nothing to draw.
    bool blank() const { return page < 0; }
};

/// Rectangle of a page that changed since the renderer last took it, pixels.
struct AtlasDirtyRect {
    int x = 0;       ///< left
    int y = 0;       ///< top
    int width = 0;   ///< 0 when nothing changed
    int height = 0;  ///< 0 when nothing changed
};

/// One page of coverage. The buffer is pageSize wide and grows downwards as shelves are added, so a
/// few labels cost a few kilobytes, not a megabyte; rows below rows() are blank.
struct AtlasPage {
    std::vector<uint8_t> pixels;  ///< rows() * pageSize bytes, row by row from the top
    int rows = 0;                 ///< rows allocated so far
    uint64_t version = 0;         ///< bumped whenever pixels change
    AtlasDirtyRect dirty;         ///< changed area since takeDirty
};

/// Rasterises glyphs with FreeType into R8 coverage pages, packed on shelves. Single-threaded.
class GlyphAtlas {
  public:
    /// Creates an empty atlas; no page exists until the first glyph.
    explicit GlyphAtlas(GlyphAtlasSettings settings = {});

    /// The glyph of a face rasterised at a subpixel step (0 to subpixelSteps - 1), rasterising and
    /// packing it the first time. The reference stays valid until clear().
    const AtlasGlyph& glyph(FontFace& face, uint32_t glyphId, int subpixelStep = 0);

    /// Number of pages so far.
    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// A page; index must be below pageCount().
    const AtlasPage& page(int index) const { return pages_[static_cast<size_t>(index)]; }
    /// Width and full height of every page, pixels; atlas coordinates are normalised by this.
    int pageSize() const { return settings_.pageSize; }
    /// Settings in use.
    const GlyphAtlasSettings& settings() const { return settings_; }
    /// Bumped whenever any page changes or the atlas is cleared.
    uint64_t version() const { return version_; }
    /// Bumped by clear(): quads made before it point at glyphs that are gone.
    uint64_t generation() const { return generation_; }
    /// Returns the page's changed rectangle and forgets it (the renderer calls this when uploading).
    AtlasDirtyRect takeDirty(int index);
    /// Coverage at a page pixel; 0 outside the allocated rows.
    uint8_t coverage(int page, int x, int y) const;
    /// Drops every glyph and page (for example after a language change), freeing their memory.
    void clear();

  private:
    struct Shelf {
        int y;
        int height;
        int cursor;
    };
    struct PageState {
        std::vector<Shelf> shelves;
        int used = 0;  // rows taken by shelves
    };

    bool place(int width, int height, int& page, int& x, int& y);
    void growRows(int page, int rows);
    void markDirty(int page, int x, int y, int width, int height);

    GlyphAtlasSettings settings_;
    std::vector<AtlasPage> pages_;
    std::vector<PageState> states_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    uint64_t version_ = 0;
    uint64_t generation_ = 0;
    bool warnedFull_ = false;
};

}  // namespace wb
