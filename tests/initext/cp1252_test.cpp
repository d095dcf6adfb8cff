#include "initext/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace quiltera {
namespace {

TEST(Cp1252, ConvertsBothWays) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"map.ini", "map.ini"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\x80", "\xE2\x82\xAC"},            // €
        {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},    // Š Ÿ
        {"\x92", "\xE2\x80\x99"},            // right single quote
        {"\xA0", "\xC2\xA0"},                // no-break space
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},  // été
        {"\xFF", "\xC3\xBF"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp1252);
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, RejectsWhatItCannotEncode) {
    const std::string cases[] = {
        "\xE4\xB8\xAD",      // a CJK character
        "\xC2\x80",          // U+0080: a control Windows-1252 has no byte for
        "\xF0\x9F\x98\x80",  // an emoji
        "\xC3",              // truncated sequence
        "\xE2\x82",          // truncated sequence
        "\xC0\x80",          // overlong NUL
        "\xE0\x80\xAF",      // overlong "/"
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\x80",              // stray continuation byte
        "ok\xFFok",          // not UTF-8 at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Utf8ToCp1252(c), std::nullopt);
    }
}

}  // namespace
}  // namespace quiltera
