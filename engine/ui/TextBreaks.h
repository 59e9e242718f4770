// Where lines may break. A deliberately small rule set: breaks after spaces and zero-width spaces,
// after a hyphen inside a word, and between CJK characters (with the usual characters that may not
// start or end a line kept in place). Thai and other unspaced scripts break only at spaces and
// zero-width spaces; a word wider than the line falls back to a forced break at a grapheme boundary.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace wb {

/// Break rules over a paragraph's characters.
class TextBreaks {
  public:
    /// Entry i is true when a line may start at character i (never at 0); spaces before a break stay
    /// on the earlier line, where layout drops them.
    static std::vector<bool> opportunities(std::u32string_view text);
    /// True when a forced break may fall before character i: never between a letter and its marks
    /// or across a joiner. True at 0 and at the end.
    static bool isGraphemeBoundary(std::u32string_view text, size_t i);
    /// True for the spaces that separate words and vanish at a line's end.
    static bool isBreakingSpace(char32_t c);
};

}  // namespace wb
