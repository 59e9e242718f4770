/*
 * Checks StringCipher by round trips and by repeating its steps with the Crypto and Rijndael256
 * primitives. Its output is Base64 of a 32-byte salt, a 32-byte IV and then 32-byte blocks chained
 * in CBC mode, under a key that PBKDF2 derives from passphrase and salt. One helper unpacks that
 * layout, and another builds it around chosen plain blocks, which reaches padding and UTF-8 errors
 * that Encrypt would not produce.
 */
#include "game/core/StringCipher.h"

#include <gtest/gtest.h>

#include "engine/platform/Crypto.h"
#include "engine/platform/Rijndael256.h"

namespace {

using wb::Bytes;
using wb::Crypto;

// Uses EXPECT because a gtest ASSERT cannot return from a function that yields a value. Bad Base64
// records a failure and gives an empty buffer.
Bytes decoded(const std::string& cipherText) {
    auto bytes = Crypto::base64Decode(cipherText);
    EXPECT_TRUE(bytes) << cipherText;
    return bytes ? *bytes : Bytes();
}

TEST(StringCipher, LayoutIsSaltIvThenPaddedBlocks) {
    struct Case {
        std::size_t textBytes;
        std::size_t blocks;
    };
    // The padding always adds 1..32 bytes, so a 32-byte text takes two blocks and an empty one one.
    const Case cases[] = {{0, 1}, {1, 1}, {31, 1}, {32, 2}, {33, 2}, {64, 3}, {100, 4}};
    for (const auto& c : cases) {
        const std::string text(c.textBytes, 'a');
        const auto cipherText = StringCipher::Encrypt(text, "pass");
        ASSERT_TRUE(cipherText) << cipherText.error();
        // 64 is salt plus IV. A text of 100 bytes gets 28 bytes of padding, which makes 128 bytes
        // or 4 blocks, 192 bytes in total.
        EXPECT_EQ(decoded(cipherText.value()).size(), 64 + 32 * c.blocks) << c.textBytes;
        EXPECT_EQ(StringCipher::Decrypt(cipherText.value(), "pass").value(), text);
    }
    const auto empty = StringCipher::Encrypt("", "pass");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.value().size(), 128u);  // 96 bytes in Base64
}

TEST(StringCipher, RebuildsFromThePrimitivesAsDocumented) {
    const std::string text = "{\"PopulationDestroyed\":12} \xe6\x98\x9f";
    const auto cipherText = StringCipher::Encrypt(text, "Ember-Lock device");
    ASSERT_TRUE(cipherText);
    const Bytes bytes = decoded(cipherText.value());
    const std::span<const std::uint8_t> all(bytes);
    // The iteration count and key length are part of the stored format: changing them in the
    // cipher fails here and would also make existing values unreadable.
    const auto key = Crypto::pbkdf2HmacSha1(wb::asBytes("Ember-Lock device"), all.subspan(0, 32), 1000, 32);
    ASSERT_TRUE(key);
    const auto plain = Crypto::cbcDecrypt(key.value(), all.subspan(32, 32), all.subspan(64));
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(std::string(plain.value().begin(), plain.value().end()), text);
}

TEST(StringCipher, SameTextTwiceGivesFreshSaltAndIv) {
    const auto a = StringCipher::Encrypt("same", "pass"), b = StringCipher::Encrypt("same", "pass");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.value(), b.value());
    const Bytes x = decoded(a.value()), y = decoded(b.value());
    // Salt and IV are compared separately, since a constant salt would go unnoticed behind a
    // changing IV if only whole texts were compared.
    EXPECT_NE(Bytes(x.begin(), x.begin() + 32), Bytes(y.begin(), y.begin() + 32));
    EXPECT_NE(Bytes(x.begin() + 32, x.begin() + 64), Bytes(y.begin() + 32, y.begin() + 64));
    EXPECT_NE(Bytes(x.begin(), x.begin() + 32), Bytes(x.begin() + 32, x.begin() + 64));  // two draws
    EXPECT_EQ(StringCipher::Decrypt(a.value(), "pass").value(), "same");
    EXPECT_EQ(StringCipher::Decrypt(b.value(), "pass").value(), "same");
}

TEST(StringCipher, WrongPassphraseIsAnError) {
    const auto cipherText = StringCipher::Encrypt(R"({"PlanetsDestroyed":3})", "Ember-Lock 0123");
    ASSERT_TRUE(cipherText);
    // Enough tries that a padding check alone would let about one through.
    for (int i = 0; i < 600; ++i) {
        // The number has no leading zeros, so round 123 tries "123" and not the real "0123".
        const auto result = StringCipher::Decrypt(cipherText.value(), "Ember-Lock " + std::to_string(i));
        ASSERT_FALSE(result) << "passphrase " << i << " gave: " << result.value();
        EXPECT_FALSE(result.error().empty());
    }
}

// Base64(salt | iv | blocks) whose blocks decrypt under passPhrase to exactly plainBlocks (padding included).
std::string forge(const std::string& passPhrase, const Bytes& plainBlocks) {
    // Fixed salt and IV make the result depend on the arguments alone.
    const Bytes salt(32, 0x5a), iv(32, 0x3c);
    const auto key = Crypto::pbkdf2HmacSha1(wb::asBytes(passPhrase), salt, 1000, 32).value();
    const auto cipher = wb::Rijndael256::create(key.data(), key.size());
    Bytes out = salt;
    out.insert(out.end(), iv.begin(), iv.end());
    Bytes previous = iv;
    // plainBlocks must be a multiple of 32 bytes long, because the copy below takes a full block
    // without checking.
    for (std::size_t off = 0; off < plainBlocks.size(); off += 32) {
        Bytes block(plainBlocks.begin() + off, plainBlocks.begin() + off + 32);
        for (int i = 0; i < 32; ++i)
            block[i] ^= previous[i];
        cipher->encryptBlock(block.data(), block.data());
        out.insert(out.end(), block.begin(), block.end());
        // CBC mixes the encrypted block, not the plain one, into the next; the IV plays that part
        // for the first.
        previous = block;
    }
    return Crypto::base64Encode(out);
}

TEST(StringCipher, DamagedOrForeignCipherTextIsAnError) {
    const auto good = StringCipher::Encrypt("hello", "pass").value();
    std::string flippedLast = good;
    // "hello" encrypts to 96 bytes, which is 128 Base64 characters without any "=", so this
    // character carries data of the last block. Choosing between A and B guarantees a real change.
    flippedLast[flippedLast.size() - 3] = flippedLast[flippedLast.size() - 3] == 'A' ? 'B' : 'A';
    // A last byte of 1 announces one byte of padding, which is valid, and leaves 31 bytes that are
    // not UTF-8.
    Bytes validPadNotUtf8(32, 0xff);
    validPadNotUtf8[31] = 0x01;
    // Padding is 1 to 32 bytes long, so a length of zero is invalid.
    Bytes badPad(32, 'a');
    badPad[31] = 0x00;

    // Dropping four Base64 characters removes three bytes: 93 remain, and the last block is 29
    // bytes long.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not Base64", "this is not base64!"},
        {"Base64 with a line break", good.substr(0, 64) + "\n" + good.substr(64)},
        {"salt and iv only", Crypto::base64Encode(Bytes(64, 1))},
        {"misaligned blocks", Crypto::base64Encode(Bytes(64 + 33, 1))},
        {"truncated", good.substr(0, good.size() - 4)},
        {"last block damaged", flippedLast},
        {"zero padding byte", forge("pass", badPad)},
        {"valid padding, not UTF-8", forge("pass", validPadNotUtf8)},
    };
    for (const auto& [name, text] : cases) {
        const auto result = StringCipher::Decrypt(text, "pass");
        EXPECT_FALSE(result) << name;
    }
    // The counterpart to the refusals above: a forged text with valid padding and UTF-8 must
    // decrypt, which shows that forge itself builds a correct layout.
    Bytes utf8Pad(32, 'x');
    utf8Pad[31] = 0x01;
    EXPECT_EQ(StringCipher::Decrypt(forge("pass", utf8Pad), "pass").value(), std::string(31, 'x'));
}

TEST(StringCipher, TextThatIsNotUtf8IsRefusedAtEncryption) {
    EXPECT_FALSE(StringCipher::Encrypt("bad \xff byte", "pass"));
    EXPECT_EQ(StringCipher::Generate256BitsOfRandomEntropy().value().size(), 32u);
}

}  // namespace
