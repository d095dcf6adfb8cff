#include "initext/text_case.h"

#include <gtest/gtest.h>

#include <string>

namespace quiltera {
namespace {

TEST(FoldCase, EveryByteMapsToItsPartnerOrItself) {
    // Upper-case bytes with their lower-case partner; every byte not listed folds to itself.
    std::string partner(256, '\0');
    for (int c = 0; c < 256; ++c) partner[c] = static_cast<char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) partner[c] = static_cast<char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) partner[c] = static_cast<char>(c + 32);
    partner[0x8A] = '\x9A';
    partner[0x8C] = '\x9C';
    partner[0x8E] = '\x9E';
    partner[0x9F] = '\xFF';
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(FoldCase(static_cast<unsigned char>(c)), static_cast<unsigned char>(partner[c]));
    }
}

TEST(EqualsIgnoreCase, Cases) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const Case cases[] = {
        {"[LAYERS]", "[layers]", true},
        {"[LAYERS]", "[LAYERS] ", false},
        {" [LAYERS]", "[LAYERS]", false},
        {"", "", true},
        {"a", "", false},
        {"\xC4\xD6\xDC", "\xE4\xF6\xFC", true},          // Ä Ö Ü
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},  // Š Œ Ž Ÿ
        {"\xD7", "\xF7", false},                         // × and ÷ are no pair
        {"\xDF", "\xFF", false},                         // ß has no capital here
        {"@", "`", false},                               // 0x40 / 0x60 are not letters
        {"[", "{", false},
        {std::string("a\0b", 3), std::string("A\0B", 3), true},
        {std::string("a\0b", 3), std::string("a\0c", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal);
        EXPECT_EQ(EqualsIgnoreCase(c.b, c.a), c.equal);
    }
}

}  // namespace
}  // namespace quiltera
