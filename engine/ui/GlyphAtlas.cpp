/*
 * Packs rasterised glyphs into pages and remembers where each one went. glyph() looks up its key,
 * and on a miss rasterises, finds room with place(), copies the coverage and widens the page's
 * dirty rectangle. pages_ and states_ run in parallel: entry i of one holds the pixels and entry i
 * of the other the shelves, so they must grow and be cleared together. Settings are fixed once the
 * constructor has clamped them.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/ui/FontFace.h"

namespace wb {
namespace {

constexpr int kFirstRows = 64;

uint64_t keyOf(int faceId, uint32_t glyphId, int step) {
    // The step takes bits 0 to 7, the glyph id bits 8 to 39 and the face id the rest, so the
    // fields do not overlap for steps below 256 and face ids below 2^24.
    return (static_cast<uint64_t>(static_cast<uint32_t>(faceId)) << 40) ^
           (static_cast<uint64_t>(glyphId) << 8) ^ static_cast<uint64_t>(step & 0xFF);
}

}  // namespace

GlyphAtlas::GlyphAtlas(GlyphAtlasSettings settings) : settings_(settings) {
    settings_.pageSize = std::max(16, settings_.pageSize);
    settings_.maxPages = std::max(1, settings_.maxPages);
    settings_.padding = std::max(0, settings_.padding);
    settings_.subpixelSteps = std::max(1, settings_.subpixelSteps);
}

const AtlasGlyph& GlyphAtlas::glyph(FontFace& face, uint32_t glyphId, int subpixelStep) {
    subpixelStep = std::clamp(subpixelStep, 0, settings_.subpixelSteps - 1);
    const uint64_t key = keyOf(face.id(), glyphId, subpixelStep);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    // Stays blank with page -1 when the bitmap is empty or no room is left; that result is stored
    // too and not retried until clear().
    AtlasGlyph g;
    const GlyphBitmap bm = face.rasterise(
        glyphId, static_cast<float>(subpixelStep) / static_cast<float>(settings_.subpixelSteps));
    if (bm.width > 0 && bm.height > 0) {
        // Room is reserved with the padding: at padding 2, a 10 by 12 bitmap takes 14 by 16, and
        // its offsets move 2 left and 2 up to match. The padding itself is not written, as new
        // rows start at zero.
        const int pad = settings_.padding;
        const int w = bm.width + 2 * pad;
        const int h = bm.height + 2 * pad;
        int page = 0;
        int x = 0;
        int y = 0;
        if (place(w, h, page, x, y)) {
            AtlasPage& p = pages_[static_cast<size_t>(page)];
            for (int row = 0; row < bm.height; ++row) {
                std::memcpy(
                    &p.pixels[static_cast<size_t>(y + pad + row) * static_cast<size_t>(settings_.pageSize) +
                              static_cast<size_t>(x + pad)],
                    &bm.coverage[static_cast<size_t>(row) * static_cast<size_t>(bm.width)],
                    static_cast<size_t>(bm.width));
            }
            markDirty(page, x, y, w, h);
            g.page = page;
            g.x = x;
            g.y = y;
            g.width = w;
            g.height = h;
            g.left = bm.left - pad;
            g.top = bm.top + pad;
        } else if (!warnedFull_) {
            warnedFull_ = true;
            Log::warning("Glyph atlas is full; further glyphs are not drawn until it is cleared");
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

bool GlyphAtlas::place(int width, int height, int& page, int& x, int& y) {
    const int size = settings_.pageSize;
    // This check also ends the recursion below: what passes it fits on a fresh page.
    if (width > size || height > size) return false;
    for (size_t pi = 0; pi < states_.size(); ++pi) {
        PageState& st = states_[pi];
        // The shortest shelf that takes the glyph without wasting more than a third of its height.
        Shelf* best = nullptr;
        for (Shelf& s : st.shelves) {
            // Height 30 accepts shelves 30 to 42 high.
            if (s.height >= height && s.height <= height + height / 3 + 2 && s.cursor + width <= size &&
                (best == nullptr || s.height < best->height)) {
                best = &s;
            }
        }
        if (best == nullptr && st.used + height <= size) {
            st.shelves.push_back({st.used, height, 0});
            st.used += height;
            best = &st.shelves.back();
        }
        if (best != nullptr) {
            page = static_cast<int>(pi);
            x = best->cursor;
            y = best->y;
            best->cursor += width;
            if (best->y + best->height > pages_[pi].rows) growRows(page, best->y + best->height);
            return true;
        }
    }
    if (static_cast<int>(pages_.size()) >= settings_.maxPages) return false;
    pages_.emplace_back();
    states_.emplace_back();
    return place(width, height, page, x, y);
}

void GlyphAtlas::growRows(int page, int rows) {
    AtlasPage& p = pages_[static_cast<size_t>(page)];
    int target = std::max(p.rows, std::min(kFirstRows, settings_.pageSize));
    // Doubling makes regrowth rarer: a new page that needs 150 rows goes 64, 128, 256.
    while (target < rows)
        target *= 2;
    target = std::min(target, settings_.pageSize);
    p.pixels.resize(static_cast<size_t>(target) * static_cast<size_t>(settings_.pageSize), 0);
    p.rows = target;
}

void GlyphAtlas::markDirty(int page, int x, int y, int width, int height) {
    AtlasPage& p = pages_[static_cast<size_t>(page)];
    AtlasDirtyRect& d = p.dirty;
    if (d.width == 0 || d.height == 0) {
        d = {x, y, width, height};
    } else {
        // The far edges are worked out before x and y move. Joining (10, 10) sized 5 by 5 with
        // (20, 8) sized 4 by 4 gives (10, 8) sized 14 by 7.
        const int x1 = std::max(d.x + d.width, x + width);
        const int y1 = std::max(d.y + d.height, y + height);
        d.x = std::min(d.x, x);
        d.y = std::min(d.y, y);
        d.width = x1 - d.x;
        d.height = y1 - d.y;
    }
    ++p.version;
    ++version_;
}

AtlasDirtyRect GlyphAtlas::takeDirty(int index) {
    AtlasPage& p = pages_[static_cast<size_t>(index)];
    const AtlasDirtyRect d = p.dirty;
    p.dirty = {};
    return d;
}

uint8_t GlyphAtlas::coverage(int page, int x, int y) const {
    if (page < 0 || page >= pageCount() || x < 0 || x >= settings_.pageSize || y < 0) return 0;
    const AtlasPage& p = pages_[static_cast<size_t>(page)];
    if (y >= p.rows) return 0;
    return p
        .pixels[static_cast<size_t>(y) * static_cast<size_t>(settings_.pageSize) + static_cast<size_t>(x)];
}

void GlyphAtlas::clear() {
    glyphs_.clear();
    pages_.clear();
    pages_.shrink_to_fit();
    states_.clear();
    warnedFull_ = false;
    // Page versions begin again at 0 with the new pages, while these two counters keep rising, so
    // old and new pages can be told apart.
    ++version_;
    ++generation_;
}

}  // namespace wb
