/*
 * Stores text behind a length prefix made of 7-bit groups, lowest first, whose high bit says
 * another follows. Writers append to the caller's string, and readers advance the caller's offset
 * only on success.
 */
#include "engine/platform/BinaryString.h"

namespace wb {

bool BinaryString::writePrefix(std::string& out, std::size_t length) {
    if (length > kMaxLength) return false;
    auto value = static_cast<std::uint32_t>(length);
    // A length of 300 is written as 0xAC 0x02.
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
    return true;
}

bool BinaryString::write(std::string& out, std::string_view text) {
    // The length is checked before anything is appended, so a refusal leaves out unchanged.
    if (!writePrefix(out, text.size())) return false;
    out.append(text);
    return true;
}

std::optional<std::string> BinaryString::encode(std::string_view text) {
    std::string out;
    if (!write(out, text)) return std::nullopt;
    return out;
}

std::optional<std::uint32_t> BinaryString::readPrefix(std::string_view data, std::size_t& offset) {
    // Five groups can carry 35 bits, so 64 bits hold them intact until the limit check.
    std::uint64_t value = 0;
    std::size_t pos = offset;
    for (std::size_t i = 0; i < kMaxPrefixBytes; ++i) {
        if (pos >= data.size()) return std::nullopt;
        const auto byte = static_cast<std::uint8_t>(data[pos++]);
        value |= std::uint64_t{byte & 0x7fu} << (7 * i);
        if ((byte & 0x80) == 0) {
            if (value > kMaxLength) return std::nullopt;
            offset = pos;
            return static_cast<std::uint32_t>(value);
        }
    }
    return std::nullopt;  // a sixth group would be needed
}

std::optional<std::string> BinaryString::read(std::string_view data, std::size_t& offset) {
    std::size_t pos = offset;
    const auto length = readPrefix(data, pos);
    // Comparing with the bytes left avoids adding an untested length to pos, which could overflow.
    if (!length || *length > data.size() - pos) return std::nullopt;
    offset = pos + *length;
    return std::string(data.substr(pos, *length));
}

}  // namespace wb
