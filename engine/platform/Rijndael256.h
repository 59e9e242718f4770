// The Rijndael block cipher with a 32-byte block (Nb = 8) and a 16-, 24- or 32-byte key. This is the
// full Rijndael definition, not AES (which fixes the block at 16 bytes), so no library provides it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace wb {

/// One expanded Rijndael-256 key; encrypts and decrypts single 32-byte blocks. Cheap to copy.
class Rijndael256 {
  public:
    /// Block size in bytes.
    static constexpr std::size_t kBlockSize = 32;
    /// Rounds for every key size once the block is 8 columns wide: max(Nk, Nb) + 6.
    static constexpr int kRounds = 14;

    /// Expands key (16, 24 or 32 bytes); std::nullopt for any other length.
    static std::optional<Rijndael256> create(const std::uint8_t* key, std::size_t keyLength);

    /// Encrypts one 32-byte block; in and out may be the same buffer.
    void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    /// Decrypts one 32-byte block; in and out may be the same buffer.
    void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

  private:
    Rijndael256() = default;

    // Round keys laid out like the state: byte 4 * column + row, one 32-byte group per round.
    std::array<std::uint8_t, kBlockSize*(kRounds + 1)> roundKeys_{};
};

}  // namespace wb
