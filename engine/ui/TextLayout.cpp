/*
 * Breaks analysed paragraphs into lines, fits them to a box and places their glyphs as quads. The
 * work for one pixel size is done by run, which has the shaper analyse the text, breaks each
 * paragraph into spans and shapes every span; auto-size calls it repeatedly. From the chosen pass,
 * build drops lines, adds ellipses, sets baselines and alignment, and makes quads last, since they
 * need the final line positions. Spans and shaped lines are parallel lists and must stay the same
 * length.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/ui/TextBreaks.h"

namespace wb {
namespace {

// Tolerance in pixels on the width and height limits, so rounding in summed floats does not reject
// a line that exactly fills its box.
constexpr float kSlack = 0.01f;

// One line as character indices [start, end) into its paragraph; forced marks a line that had no
// break opportunity to end at.
struct Span {
    size_t paragraph;
    size_t start;
    size_t end;
    bool forced;
};

// Adds up the advances from paragraph shaping. A line shaped on its own can come out slightly
// different, so this serves as an estimate.
float sumAdvances(const TextParagraph& p, size_t start, size_t end) {
    float w = 0;
    for (size_t i = start; i < end; ++i)
        w += p.advances[i];
    return w;
}

// Steps back at least one character unless already at the floor, so a loop that calls it until it
// reaches the floor must end.
size_t previousBoundary(const TextParagraph& p, size_t i, size_t floor) {
    if (i <= floor) return floor;
    --i;
    while (i > floor && !TextBreaks::isGraphemeBoundary(p.text, i))
        --i;
    return i;
}

// Greedy breaking: each line takes as many words as fit. A word wider than the line is cut at the last
// grapheme boundary that fits, and a single grapheme wider than the line gets a line of its own.
void breakParagraph(const TextParagraph& p, size_t index, float maxWidth, std::vector<Span>& out) {
    const size_t n = p.text.size();
    // An empty paragraph still yields one empty span, which keeps blank lines in the layout.
    if (n == 0 || !std::isfinite(maxWidth)) {
        out.push_back({index, 0, n, false});
        return;
    }
    const std::vector<bool> breaks = TextBreaks::opportunities(p.text);
    size_t start = 0;
    while (start < n) {
        float width = 0;
        size_t lastBreak = start;
        size_t end = n;
        bool forced = false;
        for (size_t i = start; i < n; ++i) {
            if (i > start && breaks[i]) lastBreak = i;
            width += p.advances[i];
            // The first character is taken whatever its width, and breaking spaces may hang over
            // the edge. With 10-pixel advances and a limit of 25, "ab cd" passes the limit at the
            // space but breaks at "c", where the width is 40; given an opportunity before "c", the
            // lines are "ab" and "cd".
            if (i > start && width > maxWidth + kSlack && !TextBreaks::isBreakingSpace(p.text[i])) {
                if (lastBreak > start) {
                    end = lastBreak;
                } else {
                    end = i;
                    while (end > start && !TextBreaks::isGraphemeBoundary(p.text, end))
                        --end;
                    // Not even the first grapheme fits, so it is taken whole. This also keeps end
                    // above start, without which the outer loop would never advance.
                    if (end == start) {
                        end = i + 1;
                        while (end < n && !TextBreaks::isGraphemeBoundary(p.text, end))
                            ++end;
                    }
                    forced = true;
                }
                break;
            }
        }
        size_t contentEnd = end;
        // Spaces at a wrap are left out of the span, yet the next line starts at end, so they do
        // not reappear there. The paragraph's last line keeps its trailing spaces.
        if (end < n) {
            while (contentEnd > start && TextBreaks::isBreakingSpace(p.text[contentEnd - 1]))
                --contentEnd;
        }
        out.push_back({index, start, contentEnd, forced});
        start = end;
    }
}

float lineHeight(const ShapedLine& line, float spacing) {
    return (line.ascent + line.descent) * spacing;
}

}  // namespace

struct TextLayout::Pass {
    std::vector<TextParagraph> paragraphs;
    std::vector<Span> spans;
    std::vector<ShapedLine> lines;
    int forcedBreaks = 0;
    float width = 0;
    float height = 0;
    int pixelSize = 0;
};

TextLayout::TextLayout(FontLibrary& fonts, GlyphAtlas& atlas) : shaper_(fonts), atlas_(atlas) {}

TextLayout::Pass TextLayout::run(std::string_view utf8, const TextLayoutSettings& settings, int pixelSize) {
    Pass pass;
    pass.pixelSize = pixelSize;
    TextStyle style = settings.style;
    style.pixelSize = pixelSize;
    pass.paragraphs = shaper_.analyse(utf8, style);
    const float maxWidth =
        settings.wrap && settings.boxWidth > 0 ? settings.boxWidth : std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < pass.paragraphs.size(); ++i)
        breakParagraph(pass.paragraphs[i], i, maxWidth, pass.spans);
    // If this face is null, each line keeps the metrics of its own faces. The override has to come
    // before the height is summed below.
    FontFace* uniform =
        settings.uniformLineHeight ? shaper_.fonts().face({FontRole::Sans}, pixelSize) : nullptr;
    for (const Span& s : pass.spans) {
        pass.lines.push_back(shaper_.shapeLine(pass.paragraphs[s.paragraph], s.start, s.end));
        if (uniform != nullptr) {
            pass.lines.back().ascent = uniform->ascender();
            pass.lines.back().descent = uniform->descender();
        }
        pass.width = std::max(pass.width, pass.lines.back().width);
        pass.height += lineHeight(pass.lines.back(), settings.lineSpacing);
        if (s.forced) ++pass.forcedBreaks;
    }
    return pass;
}

TextLayoutResult TextLayout::layout(std::string_view utf8, const TextLayoutSettings& settings) {
    return build(utf8, settings, true);
}

TextLayoutResult TextLayout::measure(std::string_view utf8, const TextLayoutSettings& settings) {
    return build(utf8, settings, false);
}

TextLayoutResult TextLayout::build(std::string_view utf8, const TextLayoutSettings& settings,
                                   bool makeQuads) {
    const bool boundW = settings.boxWidth > 0;
    const bool boundH = settings.boxHeight > 0;
    // A word broken by force counts as not fitting, so auto-size goes on to smaller sizes instead
    // of accepting it.
    auto fits = [&](const Pass& p) {
        return p.forcedBreaks == 0 && (!boundW || p.width <= settings.boxWidth + kSlack) &&
               (!boundH || p.height <= settings.boxHeight + kSlack);
    };

    Pass pass;
    if (settings.autoSize) {
        // Fitting shrinks monotonically with size in practice, so a binary search finds the largest.
        int lo = std::max(1, std::min(settings.minPixelSize, settings.maxPixelSize));
        // With the minimum above the maximum, both ends become the maximum: 20 and 12 give a
        // search over 12 alone.
        int hi = std::max(lo, settings.maxPixelSize);
        int best = lo;
        bool found = false;
        // For sizes 10 to 72 where 30 is the largest that fits, the trials are 41, 25, 33, 29, 31
        // and 30. A passing trial is kept, so its work need not be repeated.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            Pass trial = run(utf8, settings, mid);
            if (fits(trial)) {
                best = mid;
                found = true;
                pass = std::move(trial);
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // When no size fits, best is still the smallest one and is laid out here; the overflow
        // setting then deals with the excess.
        if (!found || pass.pixelSize != best) pass = run(utf8, settings, best);
    } else {
        pass = run(utf8, settings, std::max(1, settings.style.pixelSize));
    }

    TextLayoutResult result;
    result.pixelSize = pass.pixelSize;
    // Judged on the full set of lines, before overflow handling removes some.
    result.fits = fits(pass);
    // Read before glyphs are requested. If the generation changes while quads are being made, the
    // result carries the earlier number and no longer matches the atlas.
    result.atlasGeneration = atlas_.generation();

    size_t keep = pass.lines.size();
    if (boundH && settings.overflow != TextOverflow::Visible) {
        float h = 0;
        keep = 0;
        for (const ShapedLine& line : pass.lines) {
            const float lh = lineHeight(line, settings.lineSpacing);
            // The first line stays even when it is taller than the box. With a box of 50 and lines
            // of 20, two are kept, as a third would reach 60.
            if (keep > 0 && h + lh > settings.boxHeight + kSlack) break;
            h += lh;
            ++keep;
        }
    }
    result.truncated = keep < pass.lines.size();
    pass.lines.resize(keep);
    pass.spans.resize(keep);

    if (settings.overflow == TextOverflow::Ellipsis) {
        for (size_t k = 0; k < keep; ++k) {
            const bool last = k + 1 == keep && result.truncated;
            const bool wide = boundW && pass.lines[k].width > settings.boxWidth + kSlack;
            if (!last && !wide) continue;
            const Span& s = pass.spans[k];
            const TextParagraph& p = pass.paragraphs[s.paragraph];
            const float room = boundW ? settings.boxWidth : std::numeric_limits<float>::infinity();
            const float dots = shaper_.ellipsisAdvance(p);
            size_t end = s.end;
            ShapedLine line;
            while (true) {
                // Cuts by summed advances first, which avoids shaping at every step. With room for
                // 100, dots of 12 and 10-pixel characters, the cut stops at 8 characters, 92
                // pixels.
                while (end > s.start && sumAdvances(p, s.start, end) + dots > room + kSlack) {
                    end = previousBoundary(p, end, s.start);
                }
                while (end > s.start && TextBreaks::isBreakingSpace(p.text[end - 1]))
                    --end;
                line = shaper_.shapeLine(p, s.start, end, true);
                // The shaped width decides, since it can differ from the sum and the dots may come
                // from another face. At the line's start the dots stand alone, even if they are
                // wider than the box.
                if (line.width <= room + kSlack || end == s.start) break;
                end = previousBoundary(p, end, s.start);
            }
            // The reshaped line carries its own faces' metrics; restoring the uniform ones keeps
            // its height equal to what the line count above was based on.
            if (settings.uniformLineHeight) {
                line.ascent = pass.lines[k].ascent;
                line.descent = pass.lines[k].descent;
            }
            pass.lines[k] = std::move(line);
            result.truncated = true;
        }
    }

    float top = 0;
    for (size_t k = 0; k < keep; ++k) {
        const ShapedLine& line = pass.lines[k];
        const float natural = line.ascent + line.descent;
        const float lh = natural * settings.lineSpacing;
        TextLine out;
        // Extra spacing is split evenly above and below. Ascent 16, descent 4 and spacing 1.5 give
        // a height of 30 and a baseline 21 below the line's top.
        out.baseline = top + line.ascent + (lh - natural) * 0.5f;
        out.width = line.width;
        out.ascent = line.ascent;
        out.descent = line.descent;
        out.byteStart = line.byteStart;
        out.byteEnd = line.byteEnd;
        out.rightToLeft = line.rightToLeft;
        out.ellipsis = line.ellipsis;
        out.forcedBreak = pass.spans[k].forced;
        result.lines.push_back(out);
        result.width = std::max(result.width, line.width);
        top += lh;
    }
    result.height = top;

    // In an unbounded direction the text's own size is the reference, so shorter lines align
    // against the widest one.
    const float refW = boundW ? settings.boxWidth : result.width;
    const float refH = boundH ? settings.boxHeight : result.height;
    float yFactor = 0;
    if (settings.verticalAlign == TextVerticalAlign::Middle) yFactor = 0.5f;
    if (settings.verticalAlign == TextVerticalAlign::Bottom) yFactor = 1.0f;
    const float yOffset = std::round((refH - result.height) * yFactor);
    for (TextLine& line : result.lines) {
        TextAlign align = settings.align;
        if (settings.naturalAlign && line.rightToLeft && align != TextAlign::Centre) {
            align = align == TextAlign::Left ? TextAlign::Right : TextAlign::Left;
        }
        float xFactor = 0;
        if (align == TextAlign::Centre) xFactor = 0.5f;
        if (align == TextAlign::Right) xFactor = 1.0f;
        line.x = (refW - line.width) * xFactor;
        line.baseline += yOffset;
    }

    if (makeQuads) {
        const int steps = atlas_.settings().subpixelSteps;
        for (size_t k = 0; k < keep; ++k) {
            const TextLine& line = result.lines[k];
            const float baseline = std::round(line.baseline);
            for (const ShapedGlyph& g : pass.lines[k].glyphs) {
                // Whole pixels plus a rasterised subpixel step keep joined scripts joined without blur.
                const float pen = line.x + g.x;
                float whole = std::floor(pen);
                // With 4 steps, a pen at 10.3 gives pixel 10, step 1; at 10.9 it rounds to step 4,
                // which carries over to pixel 11, step 0.
                int step = static_cast<int>(std::lround((pen - whole) * static_cast<float>(steps)));
                if (step >= steps) {
                    whole += 1.0f;
                    step = 0;
                }
                const AtlasGlyph& a = atlas_.glyph(*g.face, g.glyphId, step);
                // Skipping the quad leaves no gap in the spacing, because shaping has already
                // fixed each glyph's x.
                if (a.blank()) continue;
                TextQuad q;
                q.page = a.page;
                q.atlasX = a.x;
                q.atlasY = a.y;
                q.atlasWidth = a.width;
                q.atlasHeight = a.height;
                q.x = whole + static_cast<float>(a.left);
                // Glyph offsets and the bitmap's top count upwards while box coordinates grow
                // downwards, hence the subtractions.
                q.y = baseline - std::round(g.y) - static_cast<float>(a.top);
                q.width = static_cast<float>(a.width);
                q.height = static_cast<float>(a.height);
                q.colour = settings.colour;
                q.cluster = g.cluster;
                result.quads.push_back(q);
            }
        }
    }
    return result;
}

}  // namespace wb
