/*
 * Checks that text is well-formed UTF-8: the lead byte sets the number of continuation bytes and
 * the range of the first one, and empty text passes.
 */
#include "engine/platform/Utf8.h"

#include <cstdint>

namespace wb {

bool Utf8::isValid(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        std::uint8_t low = 0x80, high = 0xbf;  // allowed range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2;
            if (lead == 0xe0) low = 0xa0;   // overlong
            if (lead == 0xed) high = 0x9f;  // surrogates
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3;
            if (lead == 0xf0) low = 0x90;   // overlong
            if (lead == 0xf4) high = 0x8f;  // above U+10FFFF
        } else {
            // Catches stray continuation bytes (0x80 to 0xbf), 0xc0 and 0xc1, which could only
            // start overlong forms, and 0xf5 upwards.
            return false;
        }
        // Keeps the loop below inside the text: e2 82 at the end leaves 2 bytes where 3 are
        // needed.
        if (text.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<std::uint8_t>(text[i + k]);
            const std::uint8_t lo = k == 1 ? low : 0x80;
            const std::uint8_t hi = k == 1 ? high : 0xbf;
            if (c < lo || c > hi) return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace wb
