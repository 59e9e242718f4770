/*
 * Pins the crypto helpers to fixed vectors, round trips and inputs they must refuse. The CBC tests
 * work on 32-byte blocks with padding that is always present, and build hand-made cipher texts
 * from the raw block cipher to reach the padding check. The key derivation and Base64 tests
 * compare against published vectors. Fallible calls return a result that tests true on success, so
 * each test checks it before reading the value.
 */
#include "engine/platform/Crypto.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/platform/Rijndael256.h"
#include "tests/engine/platform/TestHex.h"

namespace wb {
namespace {

using test::fromHex;
using test::toHex;

// The plain text is exactly one block, so padding adds a second one made only of pad bytes. That
// is why 32 bytes in give the 64 bytes of the two expected lines.
TEST(CryptoCbc, KnownAnswerWithWholePaddingBlock) {
    const auto key = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const auto iv = fromHex("202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f");
    const auto plain = fromHex("404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f");
    const std::string expected =
        "0b5824a49506186f4660bcfaca41f19c50b92bd31f9cc121bcb139e13eafe6f1"
        "5670ef39d9144be0ec03791c375895fcee4e24daae96c7f187a8e93547501288";
    const auto encrypted = Crypto::cbcEncrypt(key, iv, plain);
    ASSERT_TRUE(encrypted) << encrypted.error();
    EXPECT_EQ(toHex(encrypted.value()), expected);
    const auto decrypted = Crypto::cbcDecrypt(key, iv, encrypted.value());
    ASSERT_TRUE(decrypted) << decrypted.error();
    EXPECT_EQ(decrypted.value(), plain);
}

TEST(CryptoCbc, PaddingAlwaysAddsOneToThirtyTwoBytesAndRoundTrips) {
    std::mt19937 rng(7);
    const Bytes key(32, 0x11), iv(32, 0x22);
    // The range crosses the block boundaries at 32, 64 and 96, with the lengths just before and
    // after each.
    for (std::size_t n = 0; n <= 97; ++n) {
        Bytes plain(n);
        for (auto& b : plain)
            b = static_cast<std::uint8_t>(rng());
        const auto encrypted = Crypto::cbcEncrypt(key, iv, plain);
        ASSERT_TRUE(encrypted);
        // Integer division gives the next multiple of 32 strictly above n: 31 becomes 32, 32
        // becomes 64 and 97 becomes 128.
        EXPECT_EQ(encrypted.value().size(), (n / 32 + 1) * 32) << n;
        const auto decrypted = Crypto::cbcDecrypt(key, iv, encrypted.value());
        ASSERT_TRUE(decrypted) << n;
        EXPECT_EQ(decrypted.value(), plain) << n;
    }
}

TEST(CryptoCbc, RejectsBadSizes) {
    // These three are well-formed, so each call below has one wrong size and its failure can only
    // come from that argument.
    const Bytes key(32, 1), iv(32, 2), block(32, 3);
    EXPECT_FALSE(Crypto::cbcEncrypt(Bytes(31, 1), iv, block));
    EXPECT_FALSE(Crypto::cbcEncrypt(key, Bytes(16, 2), block));
    EXPECT_FALSE(Crypto::cbcDecrypt(Bytes(0), iv, block));
    EXPECT_FALSE(Crypto::cbcDecrypt(key, Bytes(33, 2), block));
    // Size 0 is refused as well, since even an empty message encrypts to one block of padding.
    for (const std::size_t size : {0, 1, 31, 33, 63})
        EXPECT_FALSE(Crypto::cbcDecrypt(key, iv, Bytes(size, 3)));
}

// Builds a one-block cipher text whose decryption is exactly lastBlock, to probe the padding check.
Bytes cipherOf(const Bytes& key, const Bytes& iv, Bytes lastBlock) {
    // The result is used unchecked, so callers must pass a key size that create accepts, and both
    // iv and lastBlock must hold 32 bytes.
    const auto cipher = Rijndael256::create(key.data(), key.size());
    // CBC decrypts the first block as D(c) xor iv. Encrypting lastBlock xor iv makes the two xors
    // cancel and leaves exactly lastBlock, with no padding added on the way.
    for (std::size_t i = 0; i < 32; ++i)
        lastBlock[i] ^= iv[i];
    cipher->encryptBlock(lastBlock.data(), lastBlock.data());
    return lastBlock;
}

TEST(CryptoCbc, MalformedPaddingIsAnErrorNotGarbage) {
    const Bytes key(32, 5), iv(32, 6);
    struct Case {
        const char* name;
        std::size_t padLength;  // how many trailing bytes carry padValue
        std::uint8_t padValue;
        bool valid;
    };
    // A valid block ends in N bytes of value N, with N from 1 to 32. The rows break that by value
    // (0, 33, 0xff) or by count, such as a final 02 preceded by the 0xaa filler.
    const Case cases[] = {
        {"zero pad byte", 1, 0x00, false},
        {"pad byte above block size", 1, 33, false},
        {"pad byte 0xff", 1, 0xff, false},
        {"pad 2 with one byte of it", 1, 0x02, false},
        {"pad 32 with 31 bytes of it", 31, 32, false},
        {"pad 1", 1, 0x01, true},
        {"pad 32 whole block", 32, 32, true},
        {"pad 7", 7, 0x07, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The filler is not a legal pad value, so bytes before the pad can't be mistaken for part
        // of it.
        Bytes block(32, 0xaa);
        for (std::size_t i = 32 - c.padLength; i < 32; ++i)
            block[i] = c.padValue;
        const auto decrypted = Crypto::cbcDecrypt(key, iv, cipherOf(key, iv, block));
        EXPECT_EQ(decrypted.isOk(), c.valid) << (decrypted ? "" : decrypted.error());
        if (decrypted) {
            // Only the pad is removed: pad 7 leaves 25 bytes, and a whole block of 32s leaves an
            // empty but valid message.
            EXPECT_EQ(decrypted.value().size(), 32u - c.padValue);
        }
    }
}

TEST(CryptoPbkdf2, Rfc6070Vectors) {
    struct Case {
        std::string password, salt;
        int iterations;
        std::size_t length;
        const char* expected;
    };
    // SHA-1 yields 20 bytes, so length 25 needs a second derived block and 16 cuts the first one
    // short. The last row gives explicit string sizes because its password and salt contain zero
    // bytes that would end a C string.
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto key = Crypto::pbkdf2HmacSha1(asBytes(c.password), asBytes(c.salt), c.iterations, c.length);
        ASSERT_TRUE(key) << key.error();
        EXPECT_EQ(toHex(key.value()), c.expected);
    }
    // Zero iterations and zero length are errors, while an empty password and salt are accepted.
    EXPECT_FALSE(Crypto::pbkdf2HmacSha1(asBytes("p"), asBytes("s"), 0, 20));
    EXPECT_FALSE(Crypto::pbkdf2HmacSha1(asBytes("p"), asBytes("s"), 1, 0));
    EXPECT_TRUE(Crypto::pbkdf2HmacSha1(asBytes(""), asBytes(""), 1, 32));
}

TEST(CryptoRandom, GivesFreshBytesOfTheAskedLength) {
    const auto a = Crypto::randomBytes(32), b = Crypto::randomBytes(32);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.value().size(), 32u);
    // Two independent 32-byte draws coincide with probability 2^-256, so this does not fail by
    // chance.
    EXPECT_NE(a.value(), b.value());
    EXPECT_TRUE(Crypto::randomBytes(0));
}

TEST(CryptoBase64, Rfc4648VectorsBothWays) {
    // The inputs cover each remainder modulo three, hence two, one or no "=" signs. The last row
    // reaches the "/" end of the alphabet: ff fe fd splits into 63, 63, 59, 61.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Crypto::base64Encode(asBytes(plain)), encoded);
        const auto decoded = Crypto::base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

TEST(CryptoBase64, DecoderRejectsInvalidText) {
    // In "Zh==" the h is 33 (100001), but one output byte uses only its top two bits, so the low
    // four must be zero as in "Zg=="; "Zm9=" breaks the same rule with two spare bits. The last
    // literal is split so that the hex escape doesn't absorb "AA".
    const char* bad[] = {
        "Zg",
        "Zg=",
        "Zm9",
        "Zg=a",
        "Z===",
        "====",
        "Zh==",  // spare bits set
        "Zm9=",
        "Zg==Zg==",
        "Zm9v\n",
        " Zm9v",
        "Zm 9",
        "Zm9v!AAA",
        "Zm-_",  // url alphabet
        "Zm9v\xc3\xa9"
        "AA",
    };
    for (const char* text : bad)
        EXPECT_FALSE(Crypto::base64Decode(text)) << text;
    // The explicit length keeps the zero byte inside the text; built from a plain C string it
    // would stop at "Zm".
    EXPECT_FALSE(Crypto::base64Decode(std::string("Zm\0v", 4)));
}

TEST(CryptoBase64, RandomBytesRoundTrip) {
    std::mt19937 rng(11);
    for (std::size_t n = 0; n < 70; ++n) {
        Bytes data(n);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(rng());
        const std::string text = Crypto::base64Encode(data);
        // Every started group of three bytes becomes four characters: 0 gives 0, 1 and 3 give 4,
        // and 4 gives 8.
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(Crypto::base64Decode(text), data);
    }
}

}  // namespace
}  // namespace wb
