// Cryptographic building blocks for stored records: Rijndael-256 in CBC mode with PKCS #7 padding,
// PBKDF2-HMAC-SHA1 key derivation, a secure random source and strict Base64. Every failure comes back
// as a Result; bad input (wrong key, damaged text) is never reported as success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Result.h"

namespace wb {

/// A byte buffer.
using Bytes = std::vector<std::uint8_t>;

/// Static crypto helpers; all are thread-compatible and keep no state of their own.
class Crypto {
  public:
    /// Rijndael-256 CBC encryption of data with PKCS #7 padding (always adds 1..32 bytes).
    /// key is 16, 24 or 32 bytes, iv is 32 bytes; fails on any other length.
    static Result<Bytes> cbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                    std::span<const std::uint8_t> data);
    /// Inverse of cbcEncrypt. Fails when the length is not a positive multiple of 32 or the padding is
    /// malformed (the usual sign of a wrong key or damaged data).
    static Result<Bytes> cbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                    std::span<const std::uint8_t> data);
    /// PBKDF2 (RFC 2898) with HMAC-SHA1: length bytes derived from password and salt; iterations >= 1.
    static Result<Bytes> pbkdf2HmacSha1(std::span<const std::uint8_t> password,
                                        std::span<const std::uint8_t> salt, int iterations,
                                        std::size_t length);
    /// count bytes from the operating system's secure random source; fails if it is unavailable.
    static Result<Bytes> randomBytes(std::size_t count);
    /// Base64 with the standard alphabet and "=" padding.
    static std::string base64Encode(std::span<const std::uint8_t> data);
    /// Strict Base64 decoding: std::nullopt for a length that is not a multiple of 4, a character
    /// outside the alphabet (white space included), misplaced padding or non-zero spare bits.
    static std::optional<Bytes> base64Decode(std::string_view text);
};

/// The bytes of a string, for passing text to the byte-oriented helpers.
inline std::span<const std::uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace wb
