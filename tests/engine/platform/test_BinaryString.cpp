/*
 * Checks strings stored as a byte count followed by their raw bytes. The count is written in
 * groups of seven bits, lowest group first, with the high bit set on each byte that has another
 * after it. Reads take an offset by reference: success moves it past what was consumed, so calls
 * can be chained, and failure on bad data must leave it where it was.
 */
#include "engine/platform/BinaryString.h"

#include <gtest/gtest.h>

#include "tests/engine/platform/TestHex.h"

namespace wb {
namespace {

// Uses EXPECT rather than ASSERT because a gtest ASSERT can only return from a void function.
std::string prefixHex(std::size_t length) {
    std::string out;
    EXPECT_TRUE(BinaryString::writePrefix(out, length));
    return test::toHex(std::vector<std::uint8_t>(out.begin(), out.end()));
}

TEST(BinaryString, PrefixVectorsBothWays) {
    // For 200 the low seven bits are 72 (0x48), which with the continuation bit is c8, and the
    // remaining 1 follows as 01. The values sit on both sides of the steps from one to two bytes
    // and from two to three, and end at the largest 31-bit length.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "00"},
        {127, "7f"},
        {128, "8001"},
        {200, "c801"},
        {16383, "ff7f"},
        {16384, "808001"},
        {2147483647, "ffffffff07"},
    };
    for (const auto& [length, hex] : cases) {
        EXPECT_EQ(prefixHex(length), hex) << length;
        const auto bytes = test::fromHex(hex);
        const std::string data(bytes.begin(), bytes.end());
        std::size_t offset = 0;
        EXPECT_EQ(BinaryString::readPrefix(data, offset), length) << hex;
        EXPECT_EQ(offset, data.size());
    }
    std::string out;
    // 2^31 is one past the largest length; the refusal must come before any byte is appended.
    EXPECT_FALSE(BinaryString::writePrefix(out, 2147483648u));
    EXPECT_TRUE(out.empty());
}

TEST(BinaryString, PrefixCountsUtf8BytesNotCharacters) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "\xc3\xa9";  // 100 x e-acute, 200 bytes
    const auto encoded = BinaryString::encode(text);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->substr(0, 4), "\xc8\x01\xc3\xa9");
    // Two prefix bytes plus 200 bytes of text.
    EXPECT_EQ(encoded->size(), 202u);
    std::size_t offset = 0;
    EXPECT_EQ(BinaryString::read(*encoded, offset), text);
    EXPECT_EQ(offset, 202u);
}

TEST(BinaryString, ReadsConsecutiveStrings) {
    std::string data;
    ASSERT_TRUE(BinaryString::write(data, "first"));
    // An empty string still takes one byte, its 00 prefix, so reading it succeeds and moves the
    // offset by one, unlike the failed read at the end of the data.
    ASSERT_TRUE(BinaryString::write(data, ""));
    ASSERT_TRUE(BinaryString::write(data, std::string(300, 'x')));
    std::size_t offset = 0;
    EXPECT_EQ(BinaryString::read(data, offset), "first");
    EXPECT_EQ(BinaryString::read(data, offset), "");
    EXPECT_EQ(BinaryString::read(data, offset), std::string(300, 'x'));
    EXPECT_EQ(offset, data.size());
    EXPECT_FALSE(BinaryString::read(data, offset));  // nothing left
}

TEST(BinaryString, ReaderRejectsBadPrefixesAndShortData) {
    // In the 31-bit case the fifth byte contributes 8 * 2^28 = 2^31. The literals are split before
    // "abcd" and "abc" because a hex escape would otherwise swallow those letters as further
    // digits.
    const std::pair<const char*, std::string> cases[] = {
        {"empty input", ""},
        {"prefix cut short", "\x80"},
        {"six prefix bytes", "\x80\x80\x80\x80\x80\x00"},
        {"more than 31 bits", "\x80\x80\x80\x80\x08"},
        {"length above remaining", std::string("\x05"
                                               "abcd")},
        {"huge length, few bytes", std::string("\xff\xff\xff\xff\x07"
                                               "abc")},
    };
    for (const auto& [name, data] : cases) {
        std::size_t offset = 0;
        EXPECT_FALSE(BinaryString::read(data, offset)) << name;
        EXPECT_EQ(offset, 0u) << name;
    }
    // The offset already lies beyond the two bytes of data, where a plain "size minus offset" in
    // unsigned arithmetic would wrap to a huge remainder.
    std::size_t pastEnd = 10;
    EXPECT_FALSE(BinaryString::read("\x01x", pastEnd));
}

}  // namespace
}  // namespace wb
