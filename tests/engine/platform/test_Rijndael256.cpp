/*
 * Checks a 32-byte block cipher against fixed hex answers, then checks which keys it takes. The
 * first two tests turn hex into bytes, ask create for a cipher, stop if there is none, and run it
 * in place on one buffer. Results are compared as hex text, so a failure prints the whole block.
 */
#include "engine/platform/Rijndael256.h"

#include <gtest/gtest.h>

#include "tests/engine/platform/TestHex.h"

namespace wb {
namespace {

using test::fromHex;
using test::toHex;

// Every field but the name is hex, two digits a byte: plain and cipher are 64 digits for one
// 32-byte block, while the key's own length selects the key size, so 32 digits give a 16-byte key.
struct BlockVector {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// Known answers for single blocks, including the 128-bit-key case: a wrong ShiftRows offset or key
// schedule still round-trips, so only these catch it.
const BlockVector kBlockVectors[] = {
    {"reference 256-bit key", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    {"reference 128-bit key", "2b7e151628aed2a6abf7158809cf4f3c",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
    {"set 1 vector 0", "8000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277"},
    {"set 1 vector 1", "4000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "1f00b4dd622c0b2951f25970b0ed47a65f513112daca242b5292ca314917bf94"},
    {"set 2 vector 0", "0000000000000000000000000000000000000000000000000000000000000000",
     "8000000000000000000000000000000000000000000000000000000000000000",
     "159a08e46e616e6e9978502010daff922eb362e77dcaaf02eaeb7354eb8b8dba"},
};

TEST(Rijndael256, KnownAnswerBlocksEncryptAndDecrypt) {
    for (const auto& v : kBlockVectors) {
        SCOPED_TRACE(v.name);
        const auto key = fromHex(v.key);
        const auto cipher = Rijndael256::create(key.data(), key.size());
        ASSERT_TRUE(cipher);
        auto block = fromHex(v.plain);
        // Input and output are the same buffer, so this also covers in-place use, and the
        // decryption below starts from the ciphertext just made.
        cipher->encryptBlock(block.data(), block.data());
        EXPECT_EQ(toHex(block), v.cipher);
        cipher->decryptBlock(block.data(), block.data());
        EXPECT_EQ(toHex(block), v.plain);
    }
}

TEST(Rijndael256, ThousandChainedEncryptionsAndBack) {
    const auto key = fromHex("8000000000000000000000000000000000000000000000000000000000000000");
    const auto cipher = Rijndael256::create(key.data(), key.size());
    ASSERT_TRUE(cipher);
    std::vector<std::uint8_t> block(32, 0);
    // Each pass encrypts the previous output, so one wrong byte in any pass carries through to the
    // final answer.
    for (int i = 0; i < 1000; ++i)
        cipher->encryptBlock(block.data(), block.data());
    EXPECT_EQ(toHex(block), "16990d2f01f21a61678538bd10f1f231a1dcb8d4e73cddf6a33b5b5fa2368e14");
    // As many decryptions as encryptions are needed to get back to the 32 zero bytes, 64 hex
    // digits.
    for (int i = 0; i < 1000; ++i)
        cipher->decryptBlock(block.data(), block.data());
    EXPECT_EQ(toHex(block), std::string(64, '0'));
}

TEST(Rijndael256, RejectsKeySizesOtherThan128_192_256Bits) {
    const std::vector<std::uint8_t> key(40, 1);
    // 20 bytes is 160 bits, a key size Rijndael defines but create refuses.
    for (const std::size_t size : {0, 1, 15, 17, 20, 23, 25, 31, 33, 40}) {
        EXPECT_FALSE(Rijndael256::create(key.data(), size)) << size;
    }
    // The length is a valid one, so only the null pointer can cause the refusal.
    EXPECT_FALSE(Rijndael256::create(nullptr, 32));
    for (const std::size_t size : {16, 24, 32})
        EXPECT_TRUE(Rijndael256::create(key.data(), size)) << size;
}

}  // namespace
}  // namespace wb
