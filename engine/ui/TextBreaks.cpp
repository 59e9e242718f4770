/*
 * Decides where a line of text may break, character by character. Grapheme boundaries come first,
 * because no break may split a letter from its marks; after them the rules run in a fixed order,
 * and the first that applies settles the position. Character categories come from HarfBuzz's
 * Unicode functions, while punctuation that may not start or end a line is listed here.
 */
#include "engine/ui/TextBreaks.h"

#include <hb.h>

#include <algorithm>

namespace wb {
namespace {

constexpr char32_t kZwsp = 0x200B;
constexpr char32_t kZwj = 0x200D;

bool isMark(char32_t cp) {
    const hb_unicode_general_category_t c = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
    return c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool isLetter(char32_t cp) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
            return true;
        default:
            return false;
    }
}

// Ideographs, kana and the CJK punctuation blocks: a line may break between any two of them.
bool isCjk(char32_t c) {
    // Hangul syllables are outside these ranges, so Korean text breaks at its spaces rather than
    // between syllables.
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation, small kana and marks that may not begin a line.
bool isNoStart(char32_t c) {
    static constexpr std::u32string_view kList =
        U"!%),.:;?]}"
        U"¢°’”‰′″℃、。〃々〆〉》」』】〕〗〙〟〻ゝゞーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕゖ"
        U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ・ヽヾ！％），．：；？］｝｡｣､･ｧｨｩｪｫｬｭｮｯｰ゛゜»›…‥";
    return kList.find(c) != std::u32string_view::npos;
}

// Opening punctuation that may not end a line.
bool isNoEnd(char32_t c) {
    static constexpr std::u32string_view kList = U"([{£¥‘“〈《「『【〔〖〘〝（［｛｢￡￥«‹";
    return kList.find(c) != std::u32string_view::npos;
}

}  // namespace

bool TextBreaks::isBreakingSpace(char32_t c) {
    // The no-break space U+00A0 is absent, so it holds its neighbours together.
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x1680;
}

bool TextBreaks::isGraphemeBoundary(std::u32string_view text, size_t i) {
    if (i == 0 || i >= text.size()) return true;
    const char32_t cur = text[i];
    const char32_t prev = text[i - 1];
    // Testing both sides of a zero-width joiner keeps joined emoji whole.
    if (isMark(cur) || cur == kZwj || prev == kZwj || (cur >= 0xFE00 && cur <= 0xFE0F) || cur == 0x200C) {
        return false;
    }
    // Hangul jamo sequences compose into one syllable.
    if (cur >= 0x1160 && cur <= 0x11FF && prev >= 0x1100 && prev <= 0x11FF) return false;
    return true;
}

std::vector<bool> TextBreaks::opportunities(std::u32string_view text) {
    std::vector<bool> out(text.size(), false);
    for (size_t i = 1; i < text.size(); ++i) {
        const char32_t prev = text[i - 1];
        const char32_t cur = text[i];
        // A space never starts a line, so in a run of spaces the opportunity falls after the last
        // one.
        if (!isGraphemeBoundary(text, i) || isBreakingSpace(cur) || cur == kZwsp) continue;
        // Tested before the punctuation lists, so an explicit zero-width space allows a break even
        // before a character that may not start a line.
        if (prev == kZwsp) {
            out[i] = true;
            continue;
        }
        // Comes before the space rule, so a closing mark stays on the line even when a space
        // precedes it, as in "mot »".
        if (isNoStart(cur)) continue;
        if (isBreakingSpace(prev)) {
            // Opening punctuation followed by a space (French « ») keeps its word with it.
            size_t k = i - 1;
            while (k > 0 && isBreakingSpace(text[k]))
                --k;
            // In "« mot", i is 2 at the m and k steps back to 0, the opening mark, so no break is
            // allowed. For a leading space k stays at i - 1 and the break is allowed.
            out[i] = !(k < i - 1 && isNoEnd(text[k]) && !isBreakingSpace(text[k]));
            continue;
        }
        if (isNoEnd(prev)) continue;
        // One CJK neighbour is enough, so a Latin word may also break away from an ideograph
        // beside it.
        if (isCjk(prev) || isCjk(cur)) {
            out[i] = true;
            continue;
        }
        // Letters are required on both sides: "well-known" may break before the k, but "3-4" and
        // "-x" stay whole.
        if ((prev == U'-' || prev == 0x2010) && i >= 2 && isLetter(text[i - 2]) && isLetter(cur))
            out[i] = true;
    }
    return out;
}

}  // namespace wb
