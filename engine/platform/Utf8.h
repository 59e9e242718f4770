// UTF-8 validation for text that crosses a trust boundary (decrypted records, files).
#pragma once

#include <string_view>

namespace wb {

/// UTF-8 checks.
class Utf8 {
  public:
    /// True when text is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool isValid(std::string_view text);
};

}  // namespace wb
