// One length-prefixed UTF-8 string, the layout custom planet files use: the byte count as 7-bit
// groups, least significant first, high bit set while more groups follow; then the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wb {

/// Writer and reader of length-prefixed strings over in-memory byte buffers.
class BinaryString {
  public:
    /// Longest accepted prefix in bytes (enough for any 31-bit length).
    static constexpr std::size_t kMaxPrefixBytes = 5;
    /// Largest length a prefix may carry (the format's signed 32-bit count).
    static constexpr std::uint32_t kMaxLength = 0x7fffffff;

    /// Appends the prefix for length to out; false (nothing written) when length exceeds kMaxLength.
    static bool writePrefix(std::string& out, std::size_t length);
    /// Appends the prefix and bytes of text to out; false (nothing written) when text is too long.
    static bool write(std::string& out, std::string_view text);
    /// The prefixed form of text; std::nullopt when text is too long.
    static std::optional<std::string> encode(std::string_view text);

    /// Reads a prefix at data[offset]; advances offset past it. std::nullopt (offset unchanged) for a
    /// truncated prefix, one longer than kMaxPrefixBytes, or a value above kMaxLength.
    static std::optional<std::uint32_t> readPrefix(std::string_view data, std::size_t& offset);
    /// Reads one prefixed string at data[offset] and advances offset past it. std::nullopt (offset
    /// unchanged) when the prefix is bad or claims more bytes than remain. The bytes are returned as
    /// stored; UTF-8 validity is the caller's concern (a JSON parser checks it).
    static std::optional<std::string> read(std::string_view data, std::size_t& offset);
};

}  // namespace wb
