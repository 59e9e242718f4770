// Our Rijndael-256 CBC against libmcrypt's "rijndael-256", an independent implementation, on random
// keys, IVs and lengths. libmcrypt is a test-only dependency; the game never links it.
#include <gtest/gtest.h>
#include <mcrypt.h>

#include <random>

#include "engine/platform/Crypto.h"
#include "engine/platform/Rijndael256.h"

namespace wb {
namespace {

// Encrypts buffer (a whole number of blocks) in place with libmcrypt.
bool mcryptEncrypt(const char* mode, const Bytes& key, const Bytes& iv, Bytes& buffer) {
    // Opening with null directories leaves libmcrypt to its default module search. The casts are
    // there because its C interface takes non-const strings.
    MCRYPT td =
        mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>(mode), nullptr);
    // Nothing has been opened at this point, so this return has no handle to close; every later
    // path falls through to the close below.
    if (td == MCRYPT_FAILED) return false;
    // libmcrypt takes key and IV through non-const pointers, so it gets copies and the caller's
    // const buffers stay untouched.
    Bytes keyCopy = key, ivCopy = iv;
    // An empty IV becomes a null pointer, which is how the ECB caller says that its mode has none.
    // A negative result means the key or setup was refused.
    bool ok = mcrypt_generic_init(td, keyCopy.data(), static_cast<int>(keyCopy.size()),
                                  ivCopy.empty() ? nullptr : ivCopy.data()) >= 0;
    if (ok) ok = mcrypt_generic(td, buffer.data(), static_cast<int>(buffer.size())) == 0;
    mcrypt_generic_deinit(td);
    mcrypt_module_close(td);
    return ok;
}

// Each byte is the low eight bits of one draw, so a fixed seed gives the same bytes in the same
// order on every run.
Bytes randomBytes(std::mt19937& rng, std::size_t n) {
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

TEST(RijndaelMcryptOracle, CbcWithPaddingMatchesForRandomInputs) {
    std::mt19937 rng(2024);
    for (const std::size_t keySize : {16, 24, 32}) {
        for (int trial = 0; trial < 150; ++trial) {
            // Both ends are included, so a draw can be the empty message, and one of up to 300
            // bytes spans several blocks.
            const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 300)(rng);
            const Bytes key = randomBytes(rng, keySize), iv = randomBytes(rng, 32);
            const Bytes plain = randomBytes(rng, length);
            SCOPED_TRACE(testing::Message() << "key " << keySize << " length " << length);

            // libmcrypt does no padding; apply PKCS #7 by hand for the oracle.
            Bytes expected = plain;
            // The pad runs from 1 to 32 and is never 0: length 300 gives 32 - 12 = 20 and a total
            // of 320, while length 64 gives 32 and a total of 96.
            const std::size_t pad = 32 - length % 32;
            expected.insert(expected.end(), pad, static_cast<std::uint8_t>(pad));
            ASSERT_TRUE(mcryptEncrypt("cbc", key, iv, expected));

            const auto ours = Crypto::cbcEncrypt(key, iv, plain);
            ASSERT_TRUE(ours) << ours.error();
            ASSERT_EQ(ours.value(), expected);
            // Decrypts libmcrypt's bytes rather than our own output, so a mistake shared by our
            // two directions can't cancel itself out.
            const auto back = Crypto::cbcDecrypt(key, iv, expected);
            ASSERT_TRUE(back) << back.error();
            ASSERT_EQ(back.value(), plain);
        }
    }
}

TEST(RijndaelMcryptOracle, SingleBlocksMatch) {
    std::mt19937 rng(99);
    for (const std::size_t keySize : {16, 24, 32}) {
        for (int trial = 0; trial < 50; ++trial) {
            const Bytes key = randomBytes(rng, keySize);
            Bytes block = randomBytes(rng, 32);
            Bytes expected = block;
            // ECB over a single block is the bare block cipher, so a mismatch here points at the
            // cipher itself and not at chaining or padding.
            ASSERT_TRUE(mcryptEncrypt("ecb", key, {}, expected));
            const auto cipher = Rijndael256::create(key.data(), key.size());
            ASSERT_TRUE(cipher);
            // Source and destination are the same buffer, so the match also depends on
            // encryptBlock working in place.
            cipher->encryptBlock(block.data(), block.data());
            ASSERT_EQ(block, expected) << "key size " << keySize;
        }
    }
}

}  // namespace
}  // namespace wb
