/*
 * Turns UTF-8 text into positioned glyphs in two stages. First analyse decodes the text, splits it
 * into paragraphs and gives each character a bidi level, script, face and advance; shapeLine then
 * takes a character range of one paragraph, reorders its runs for display and shapes them through
 * shapeRun. Callers choose line ends between the stages from the advances. Characters are indexed
 * per paragraph, and the bytes list maps those indices back to the source. Both stages share one
 * HarfBuzz buffer, so calls on the same shaper must not overlap.
 */
#include "engine/ui/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <utility>

namespace wb {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEllipsis = 0x2026;

// Decodes UTF-8, keeping the byte offset of every character; malformed sequences read as U+FFFD.
void decodeUtf8(std::string_view s, std::u32string& out, std::vector<uint32_t>& offsets) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        size_t len = 1;
        char32_t cp = kReplacement;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
        } else {
            len = 0;
        }
        // A sequence that runs past the end of the text is malformed. For E2 82 AC the loop builds
        // 0x2, 0x82 and then 0x20AC.
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
            } else {
                cp = (cp << 6) | (b & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // The minimum is looked up by sequence length: C0 80 decodes to 0, below the two-byte
        // minimum of 0x80, and is rejected.
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        offsets.push_back(static_cast<uint32_t>(i));
        if (ok) {
            out.push_back(cp);
            i += len;
        } else {
            out.push_back(kReplacement);
            // Only the lead byte is consumed, so a valid character after it survives: C3 41 reads
            // as U+FFFD followed by "A".
            i += 1;
        }
    }
}

// These scripts say nothing about a character's own writing system, so analyse fills them in from
// its neighbours.
bool isWeakScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

bool isMark(char32_t cp) {
    const hb_unicode_general_category_t c = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
    return c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Format and joining controls that HarfBuzz hides: they never choose a face of their own.
bool isIgnorable(char32_t cp) {
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF || cp == 0x00AD || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           cp == 0x034F;
}

// Script for a paragraph in which no character has a script of its own, such as one made of
// digits.
hb_script_t scriptOfLanguage(const TextLanguage& lang) {
    switch (lang.primary) {
        case FontRole::Arabic:
            return HB_SCRIPT_ARABIC;
        case FontRole::Hebrew:
            return HB_SCRIPT_HEBREW;
        case FontRole::Thai:
            return HB_SCRIPT_THAI;
        case FontRole::Devanagari:
            return HB_SCRIPT_DEVANAGARI;
        case FontRole::Cjk:
            return lang.cjkRegion == CjkRegion::Korean ? HB_SCRIPT_HANGUL : HB_SCRIPT_HAN;
        case FontRole::Sans:
            break;
    }
    return HB_SCRIPT_LATIN;
}

// The face a script should come from when it has one; Sans stands for "no preference" for scripts
// that only the chain's order can place.
bool preferredRole(hb_script_t s, FontRole& role) {
    // On false the role is left unset, so the caller must test the result before reading it.
    switch (s) {
        case HB_SCRIPT_LATIN:
        case HB_SCRIPT_GREEK:
        case HB_SCRIPT_CYRILLIC:
            role = FontRole::Sans;
            return true;
        case HB_SCRIPT_ARABIC:
            role = FontRole::Arabic;
            return true;
        case HB_SCRIPT_HEBREW:
            role = FontRole::Hebrew;
            return true;
        case HB_SCRIPT_THAI:
            role = FontRole::Thai;
            return true;
        case HB_SCRIPT_DEVANAGARI:
            role = FontRole::Devanagari;
            return true;
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
        case HB_SCRIPT_HANGUL:
        case HB_SCRIPT_BOPOMOFO:
            role = FontRole::Cjk;
            return true;
        default:
            return false;
    }
}

bool isParagraphBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
}

// Unicode's L1: whitespace at the end of a line takes the paragraph's level, so it never lands in
// the middle of the line after reordering.
bool isBidiWhitespace(char32_t c) {
    // Explicit controls and isolates count as well as spaces; otherwise one of them among trailing
    // spaces would end the backward scan in shapeLine too early.
    const FriBidiCharType t = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
    return FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(t) || FRIBIDI_IS_ISOLATE(t);
}

// Characters [start, end) that share face, script and level, and so can be shaped in one call.
struct Run {
    size_t start;
    size_t end;
    uint8_t level;
};

}  // namespace

struct TextShaper::Ellipsis {
    FontFace* face = nullptr;
    std::vector<std::pair<uint32_t, float>> glyphs;  // glyph id, advance
    float width = 0;
};

// The buffer is owned here, released in the destructor, and cleared before each use.
TextShaper::TextShaper(FontLibrary& fonts) : fonts_(fonts), buffer_(hb_buffer_create()) {}

TextShaper::~TextShaper() {
    hb_buffer_destroy(buffer_);
}

std::vector<TextParagraph> TextShaper::analyse(std::string_view utf8, const TextStyle& style) {
    std::u32string all;
    std::vector<uint32_t> offsets;
    all.reserve(utf8.size());
    decodeUtf8(utf8, all, offsets);
    // One extra offset marks the end of the text, so the last paragraph can look up where its
    // final character ends.
    offsets.push_back(static_cast<uint32_t>(utf8.size()));

    const TextLanguage lang =
        style.language.empty() ? fonts_.language() : TextLanguage::fromCode(style.language);
    const int size = std::max(1, style.pixelSize);
    // Fonts of the chain open only when a character needs them, so Latin text never maps the CJK file.
    const std::vector<FontSource> sources = fonts_.chain(lang);
    std::vector<FontFace*> opened(sources.size(), nullptr);
    // Kept apart from the pointers so that a face that failed to open, and is therefore null, is
    // not requested again for every character.
    std::vector<bool> tried(sources.size(), false);
    auto faceAt = [&](size_t k) -> FontFace* {
        if (!tried[k]) {
            tried[k] = true;
            opened[k] = fonts_.face(sources[k], size);
        }
        return opened[k];
    };
    // Stops at the first source with the role, even when that face does not open; the caller then
    // falls back to searching by coverage.
    auto faceOfRole = [&](FontRole role) -> FontFace* {
        for (size_t k = 0; k < sources.size(); ++k) {
            if (sources[k].role == role) return faceAt(k);
        }
        return nullptr;
    };
    auto firstCovering = [&](char32_t cp) -> FontFace* {
        for (size_t k = 0; k < sources.size(); ++k) {
            if (FontFace* f = faceAt(k); f != nullptr && f->hasGlyph(cp)) return f;
        }
        return nullptr;
    };
    FontFace* primary = nullptr;
    // Null if no font of the chain opens. Faces then stay null and advances zero, but paragraphs
    // are still returned.
    for (size_t k = 0; k < sources.size() && primary == nullptr; ++k)
        primary = faceAt(k);
    hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();

    std::vector<TextParagraph> paragraphs;
    size_t begin = 0;
    // The exit test sits at the bottom, so empty text still gives one empty paragraph, and "a\n"
    // gives "a" and an empty one.
    while (true) {
        size_t end = begin;
        while (end < all.size() && !isParagraphBreak(all[end]))
            ++end;

        TextParagraph p;
        p.language = lang;
        p.pixelSize = size;
        p.text.assign(all.begin() + static_cast<ptrdiff_t>(begin), all.begin() + static_cast<ptrdiff_t>(end));
        for (char32_t& c : p.text) {
            // One character replaces one character, which keeps the byte offsets valid.
            if (c == U'\t') c = U' ';
        }
        // Holds one entry more than the text: bytes[n] is where the paragraph ends, which lets a
        // line's end index be looked up without a special case.
        p.bytes.assign(offsets.begin() + static_cast<ptrdiff_t>(begin),
                       offsets.begin() + static_cast<ptrdiff_t>(end) + 1);
        const size_t n = p.text.size();

        // Bidi levels. With no strong letter the language decides the direction.
        p.levels.assign(n, 0);
        // These are the weak forms of the direction: the first strong letter overrides them, and
        // FriBidi writes the resolved direction back into base.
        FriBidiParType base = lang.rightToLeft ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
        if (n > 0) {
            std::vector<FriBidiChar> chars(p.text.begin(), p.text.end());
            std::vector<FriBidiCharType> types(n);
            std::vector<FriBidiBracketType> brackets(n);
            std::vector<FriBidiLevel> levels(n);
            const auto len = static_cast<FriBidiStrIndex>(n);
            fribidi_get_bidi_types(chars.data(), len, types.data());
            fribidi_get_bracket_types(chars.data(), len, types.data(), brackets.data());
            // Zero means failure. The whole paragraph then runs in the language's direction on a
            // single level.
            if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base,
                                                    levels.data()) != 0) {
                for (size_t i = 0; i < n; ++i)
                    p.levels[i] = static_cast<uint8_t>(levels[i]);
            } else {
                base = lang.rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
                std::fill(p.levels.begin(), p.levels.end(), static_cast<uint8_t>(lang.rightToLeft ? 1 : 0));
            }
        }
        p.rightToLeft = FRIBIDI_IS_RTL(base);

        // Scripts: common and inherited characters join the script before them, or the one after
        // them at the start of a paragraph.
        std::vector<hb_script_t> raw(n);
        for (size_t i = 0; i < n; ++i)
            raw[i] = hb_unicode_script(ufuncs, p.text[i]);
        // Weak characters at the start take the first real script found, so the bracket in "(abc"
        // becomes Latin and stays in one run with the word.
        hb_script_t first = scriptOfLanguage(lang);
        for (size_t i = 0; i < n; ++i) {
            if (!isWeakScript(raw[i])) {
                first = raw[i];
                break;
            }
        }
        p.scripts.resize(n);
        hb_script_t current = first;
        for (size_t i = 0; i < n; ++i) {
            if (!isWeakScript(raw[i])) current = raw[i];
            p.scripts[i] = static_cast<uint32_t>(current);
        }

        // Faces: a character stays in the face before it when that face has it (so marks stay with
        // their base and punctuation with its word); otherwise its script's own face; otherwise the
        // first face of the chain that has it. No character is left to a face that lacks it while
        // some face has it.
        p.faces.assign(n, primary);
        for (size_t i = 0; i < n && primary != nullptr; ++i) {
            const char32_t cp = p.text[i];
            FontFace* prev = i > 0 ? p.faces[i - 1] : nullptr;
            FontFace* chosen = nullptr;
            const bool weak = isWeakScript(raw[i]);
            // Ignorable characters stay with the previous face even if it lacks them, since
            // changing face would split the run. Marks are tested separately because they can have
            // a script of their own.
            if (prev != nullptr && (isIgnorable(cp) || ((weak || isMark(cp)) && prev->hasGlyph(cp)))) {
                chosen = prev;
            }
            if (chosen == nullptr) {
                FontRole role;
                // Uses the resolved script, not the raw one, so leading punctuation tries the face
                // of the word that follows it.
                if (preferredRole(static_cast<hb_script_t>(p.scripts[i]), role)) {
                    if (FontFace* f = faceOfRole(role); f != nullptr && f->hasGlyph(cp)) chosen = f;
                }
            }
            if (chosen == nullptr && isIgnorable(cp)) chosen = primary;
            if (chosen == nullptr) chosen = firstCovering(cp);
            // No face of the chain has the character; staying with the previous face avoids an
            // extra run for a glyph that is missing anyway.
            if (chosen == nullptr) chosen = prev != nullptr ? prev : primary;
            p.faces[i] = chosen;
        }

        // Advances for line breaking, from shaping the whole paragraph in logical runs.
        p.advances.assign(n, 0.0f);
        if (primary != nullptr && n > 0) {
            ShapedLine scratch;
            size_t s = 0;
            for (size_t i = 1; i <= n; ++i) {
                // Splits on the same three properties as shapeLine. The test for i == n comes
                // first because the lists have no entry at n.
                if (i == n || p.faces[i] != p.faces[s] || p.scripts[i] != p.scripts[s] ||
                    p.levels[i] != p.levels[s]) {
                    float pen = 0;
                    scratch.glyphs.clear();
                    shapeRun(p, s, i, (p.levels[s] & 1) != 0, scratch, pen);
                    for (const ShapedGlyph& g : scratch.glyphs) {
                        // shapeRun reports bytes; map back to the character that starts the cluster.
                        const auto it = std::lower_bound(p.bytes.begin(), p.bytes.end() - 1, g.cluster);
                        const auto idx = static_cast<size_t>(it - p.bytes.begin());
                        // A cluster's whole advance goes to its first character. If "fi" becomes
                        // one ligature, "f" carries the full width and "i" has zero, so sums over
                        // whole clusters stay right.
                        if (idx < n) p.advances[idx] += g.advance;
                    }
                    s = i;
                }
            }
        }
        paragraphs.push_back(std::move(p));

        if (end >= all.size()) break;
        begin = end + 1;
        // CR followed by LF is one break; without this step each such pair would add an empty
        // paragraph.
        if (all[end] == U'\r' && begin < all.size() && all[begin] == U'\n') ++begin;
    }
    // Built after the loop because later paragraphs may still open faces. It keeps chain order
    // without the null entries, so its front is the primary face.
    std::vector<FontFace*> chain;
    for (FontFace* f : opened) {
        if (f != nullptr) chain.push_back(f);
    }
    for (TextParagraph& p : paragraphs)
        p.chain = chain;
    return paragraphs;
}

void TextShaper::shapeRun(const TextParagraph& p, size_t start, size_t end, bool rtl, ShapedLine& out,
                          float& pen) {
    // Face and script are read from the first character alone, so the caller must pass a range in
    // which they do not change. Glyphs are appended from left to right in either direction, and
    // pen moves on past them.
    FontFace* face = p.faces[start];
    if (face == nullptr || end <= start) return;
    hb_buffer_clear_contents(buffer_);
    // The whole paragraph goes in as context, so letters join across a change of face or a line end.
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(p.text.data()),
                        static_cast<int>(p.text.size()), static_cast<unsigned>(start),
                        static_cast<int>(end - start));
    hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, static_cast<hb_script_t>(p.scripts[start]));
    hb_buffer_set_language(buffer_, hb_language_from_string(p.language.code.c_str(), -1));
    hb_buffer_set_flags(buffer_, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    hb_shape(face->hbFont(), buffer_, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.face = face;
        g.glyphId = info[i].codepoint;
        // Positions arrive in 64ths of a pixel: an advance of 640 becomes 10. An offset shifts
        // this glyph alone, while the advance moves the pen for those that follow.
        g.x = pen + static_cast<float>(pos[i].x_offset) / 64.0f;
        g.y = static_cast<float>(pos[i].y_offset) / 64.0f;
        g.advance = static_cast<float>(pos[i].x_advance) / 64.0f;
        // HarfBuzz reports clusters as indices into the whole paragraph, not the run, because the
        // full text was passed with an offset. They are turned into source byte offsets here.
        g.cluster = p.bytes[std::min<size_t>(info[i].cluster, p.text.size())];
        pen += g.advance;
        out.glyphs.push_back(g);
    }
}

TextShaper::Ellipsis TextShaper::shapeEllipsis(const TextParagraph& p, FontFace* preferred) {
    Ellipsis e;
    // Candidates are the preferred face and then the chain; the first one with U+2026 is used.
    std::vector<FontFace*> order;
    if (preferred != nullptr) order.push_back(preferred);
    order.insert(order.end(), p.chain.begin(), p.chain.end());
    for (FontFace* f : order) {
        if (f->hasGlyph(kEllipsis)) {
            e.face = f;
            break;
        }
    }
    // With no such face, three full stops are shaped in the preferred face or, failing that, the
    // first of the chain. With no face at all the result has no glyphs and zero width.
    const bool dots = e.face == nullptr;
    if (dots) e.face = preferred != nullptr ? preferred : (p.chain.empty() ? nullptr : p.chain.front());
    if (e.face == nullptr) return e;
    hb_buffer_clear_contents(buffer_);
    if (dots) {
        hb_buffer_add_utf8(buffer_, "...", 3, 0, 3);
    } else {
        const uint32_t cp = kEllipsis;
        hb_buffer_add_utf32(buffer_, &cp, 1, 0, 1);
    }
    hb_buffer_guess_segment_properties(buffer_);
    // Forced after the guess so that the glyphs come out from left to right, as shapeLine expects
    // when it gives them rising x positions, in right-to-left lines too.
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_shape(e.face->hbFont(), buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    for (unsigned i = 0; i < count; ++i) {
        const float adv = static_cast<float>(pos[i].x_advance) / 64.0f;
        e.glyphs.emplace_back(info[i].codepoint, adv);
        e.width += adv;
    }
    return e;
}

float TextShaper::ellipsisAdvance(const TextParagraph& paragraph) {
    // Measured in the chain's first face, whereas shapeLine prefers the face of the last character
    // kept. The two widths can differ, so a caller has to check the shaped line as well.
    return shapeEllipsis(paragraph, paragraph.chain.empty() ? nullptr : paragraph.chain.front()).width;
}

ShapedLine TextShaper::shapeLine(const TextParagraph& p, size_t start, size_t end, bool ellipsis) {
    ShapedLine line;
    line.rightToLeft = p.rightToLeft;
    // Ranges past the end are clamped and reversed ones become empty. An end equal to the text's
    // length is valid because bytes has that extra entry.
    end = std::min(end, p.text.size());
    start = std::min(start, end);
    line.byteStart = p.bytes[start];
    line.byteEnd = p.bytes[end];

    if (end > start) {
        // A copy, since the change below holds for this line end alone; the same space keeps its
        // own level when the line is broken elsewhere.
        std::vector<uint8_t> levels(p.levels.begin() + static_cast<ptrdiff_t>(start),
                                    p.levels.begin() + static_cast<ptrdiff_t>(end));
        const auto baseLevel = static_cast<uint8_t>(p.rightToLeft ? 1 : 0);
        for (size_t i = end; i > start && isBidiWhitespace(p.text[i - 1]); --i)
            levels[i - 1 - start] = baseLevel;

        std::vector<Run> runs;
        size_t s = start;
        for (size_t i = start + 1; i <= end; ++i) {
            if (i == end || p.faces[i] != p.faces[s] || p.scripts[i] != p.scripts[s] ||
                levels[i - start] != levels[s - start]) {
                runs.push_back({s, i, levels[s - start]});
                s = i;
            }
        }
        // L2: from the highest level down to the lowest odd one, reverse every stretch of runs at
        // that level or above.
        uint8_t maxLevel = 0;
        // Starts above any real level: with no right-to-left run it stays 255 and the reordering
        // loop does not run.
        uint8_t minOdd = 255;
        for (const Run& r : runs) {
            maxLevel = std::max(maxLevel, r.level);
            if (r.level & 1) minOdd = std::min(minOdd, r.level);
        }
        // Runs A to E at levels 0, 1, 2, 1, 0: level 2 reverses C by itself, level 1 turns B C D
        // into D C B, and the line shows A D C B E. Glyph order inside a run is left to HarfBuzz,
        // which gets the run's direction.
        for (int level = maxLevel; level >= minOdd && level > 0; --level) {
            size_t i = 0;
            while (i < runs.size()) {
                if (runs[i].level < level) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < runs.size() && runs[j].level >= level)
                    ++j;
                std::reverse(runs.begin() + static_cast<ptrdiff_t>(i),
                             runs.begin() + static_cast<ptrdiff_t>(j));
                i = j;
            }
        }
        float pen = 0;
        for (const Run& r : runs)
            shapeRun(p, r.start, r.end, (r.level & 1) != 0, line, pen);
        line.width = pen;
    }

    if (ellipsis) {
        // Taking the face of the last kept character makes the dots match the text they follow; an
        // emptied line uses the front of the chain.
        FontFace* preferred = end > start ? p.faces[end - 1] : (p.chain.empty() ? nullptr : p.chain.front());
        const Ellipsis e = shapeEllipsis(p, preferred);
        std::vector<ShapedGlyph> dots;
        float pen = 0;
        for (const auto& [id, adv] : e.glyphs) {
            // The dots stand for no source character of the line, so their cluster is the byte
            // just after the last one shown.
            dots.push_back({e.face, id, pen, 0.0f, adv, static_cast<uint32_t>(line.byteEnd)});
            pen += adv;
        }
        // With text 80 wide and dots 12 wide, the text moves to start at 12 and the dots take 0 to
        // 12; in a left-to-right line the dots start at 80. Either way the line becomes 92 wide.
        if (p.rightToLeft) {
            // The end of a right-to-left line is its left edge.
            for (ShapedGlyph& g : line.glyphs)
                g.x += e.width;
            line.glyphs.insert(line.glyphs.begin(), dots.begin(), dots.end());
        } else {
            for (ShapedGlyph& g : dots)
                g.x += line.width;
            line.glyphs.insert(line.glyphs.end(), dots.begin(), dots.end());
        }
        // Must follow the branches above, because the left-to-right one places the dots by the
        // width before they are added.
        line.width += e.width;
        line.ellipsis = true;
    }

    // The line is as tall as the tallest face that actually has glyphs in it, the dots included.
    for (const ShapedGlyph& g : line.glyphs) {
        line.ascent = std::max(line.ascent, g.face->ascender());
        line.descent = std::max(line.descent, g.face->descender());
    }
    // A line without glyphs would otherwise have zero height, and blank lines would collapse.
    if (line.glyphs.empty() && !p.chain.empty()) {
        line.ascent = p.chain.front()->ascender();
        line.descent = p.chain.front()->descender();
    }
    return line;
}

// No wrapping here: each paragraph becomes one line, however wide.
std::vector<ShapedLine> TextShaper::shape(std::string_view utf8, const TextStyle& style) {
    std::vector<ShapedLine> lines;
    for (const TextParagraph& p : analyse(utf8, style))
        lines.push_back(shapeLine(p, 0, p.text.size()));
    return lines;
}

}  // namespace wb
