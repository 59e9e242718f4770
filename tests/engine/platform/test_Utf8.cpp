/*
 * Runs the UTF-8 validator over byte strings on both sides of the encoding's limits, printing the
 * text that fails.
 */
#include "engine/platform/Utf8.h"

#include <gtest/gtest.h>

namespace wb {
namespace {

TEST(Utf8, AcceptsWellFormedText) {
    // The last two sit at range edges: U+10FFFF is the highest code point, and U+D7FF comes just
    // before the surrogates.
    const char* good[] = {"",
                          "plain",
                          "\xc3\xa9",
                          "\xe6\x98\x9f",
                          "\xf0\x9f\x8c\x8d",
                          "\xef\xbf\xbd",
                          "\xf4\x8f\xbf\xbf",
                          "\xed\x9f\xbf"};
    for (const char* text : good)
        EXPECT_TRUE(Utf8::isValid(text)) << text;
    // The explicit length 3 keeps the embedded zero byte, which would otherwise end the string
    // after "a".
    EXPECT_TRUE(Utf8::isValid(std::string("a\0b", 3)));
}

TEST(Utf8, RejectsMalformedText) {
    const char* bad[] = {
        "\x80",              // lone continuation
        "\xc3",              // cut short
        "\xc0\xaf",          // overlong slash
        "\xe0\x80\xaf",      // overlong, three bytes
        "\xed\xa0\x80",      // surrogate
        "\xf4\x90\x80\x80",  // above U+10FFFF
        "\xf5\x80\x80\x80",
        "\xff",
        "\xe6\x98",
        "\xc3\x28",
    };
    for (const char* text : bad)
        EXPECT_FALSE(Utf8::isValid(text)) << text;
}

}  // namespace
}  // namespace wb
