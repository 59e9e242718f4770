// SHA-1, HMAC-SHA1 and PBKDF2-HMAC-SHA1 in plain C++, for builds without OpenSSL (the browser build);
// the desktop derives its keys through OpenSSL and the tests hold the two to the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wb {

/// Incremental SHA-1 (FIPS 180-4). Not for new designs: it is here because stored records use it.
class Sha1 {
  public:
    /// Size of a digest in bytes.
    static constexpr std::size_t kDigestSize = 20;
    /// Size of the compression function's block in bytes.
    static constexpr std::size_t kBlockSize = 64;
    /// A digest.
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Sha1();
    /// Appends bytes to the message.
    void update(std::span<const std::uint8_t> data);
    /// Pads, returns the digest and leaves the object to be discarded.
    Digest finish();
    /// The digest of one whole message.
    static Digest of(std::span<const std::uint8_t> data);

  private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 5> h_;
    std::array<std::uint8_t, kBlockSize> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes so far
};

/// PBKDF2 (RFC 2898) with HMAC-SHA1: length bytes from password and salt; iterations must be >= 1.
std::vector<std::uint8_t> pbkdf2HmacSha1Portable(std::span<const std::uint8_t> password,
                                                 std::span<const std::uint8_t> salt, int iterations,
                                                 std::size_t length);

}  // namespace wb
