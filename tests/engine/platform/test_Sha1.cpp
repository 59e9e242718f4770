#include "engine/platform/Sha1.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/platform/Crypto.h"
#include "tests/engine/platform/TestHex.h"

namespace wb {
namespace {

using test::toHex;

std::string hexOf(const Sha1::Digest& d) {
    return toHex(std::vector<std::uint8_t>(d.begin(), d.end()));
}

TEST(Sha1, KnownAnswersAcrossBlockBoundaries) {
    EXPECT_EQ(hexOf(Sha1::of(asBytes(""))), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hexOf(Sha1::of(asBytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // 56 bytes: the length no longer fits in the first block's padding.
    EXPECT_EQ(hexOf(Sha1::of(asBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // A million bytes fed in uneven pieces.
    Sha1 s;
    const std::string piece(997, 'a');
    std::size_t fed = 0;
    while (fed < 1000000) {
        const std::size_t n = std::min<std::size_t>(piece.size(), 1000000 - fed);
        s.update(asBytes(std::string_view(piece).substr(0, n)));
        fed += n;
    }
    EXPECT_EQ(hexOf(s.finish()), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

// The browser derives its keys with the portable PBKDF2; it must give the desktop's bytes.
TEST(Sha1, PortablePbkdf2MatchesTheDesktopDerivation) {
    std::mt19937 rng(7);
    auto bytes = [&](std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (auto& b : v)
            b = static_cast<std::uint8_t>(rng());
        return v;
    };
    struct Case {
        std::size_t password, salt;
        int iterations;
        std::size_t length;
    };
    // Keys shorter than, equal to and longer than the 64-byte block; outputs over several blocks.
    const Case cases[] = {{0, 0, 1, 20},  {8, 4, 2, 1},    {64, 16, 3, 21},
                          {65, 8, 5, 40}, {200, 0, 1, 64}, {13, 100, 1000, 33}};
    for (const auto& c : cases) {
        const auto password = bytes(c.password);
        const auto salt = bytes(c.salt);
        SCOPED_TRACE(testing::Message()
                     << c.password << "/" << c.salt << "/" << c.iterations << "/" << c.length);
        const auto desktop = Crypto::pbkdf2HmacSha1(password, salt, c.iterations, c.length);
        ASSERT_TRUE(desktop);
        EXPECT_EQ(toHex(pbkdf2HmacSha1Portable(password, salt, c.iterations, c.length)),
                  toHex(desktop.value()));
    }
    EXPECT_EQ(toHex(pbkdf2HmacSha1Portable(asBytes("password"), asBytes("salt"), 4096, 20)),
              "4b007901b765489abead49d926f721d065a429c1");
    EXPECT_TRUE(pbkdf2HmacSha1Portable(asBytes("p"), asBytes("s"), 0, 20).empty());
}

}  // namespace
}  // namespace wb
