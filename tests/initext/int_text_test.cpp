/*
 * Checks which texts StrToInt takes as a decimal int, and that the rest throw a ConversionError
 * quoting them.
 */
#include "initext/int_text.h"

#include <gtest/gtest.h>

#include <string>

#include "error/error.h"

namespace quiltera {
namespace {

TEST(StrToInt, AcceptsDecimalWithOptionalSign) {
    struct Case {
        std::string text;
        int value;
    };
    // The lowest int is written as a difference because 2147483648 alone, before the minus
    // applies, doesn't fit an int.
    const Case cases[] = {
        {"0", 0},
        {"12", 12},
        {"-1", -1},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
}

TEST(StrToInt, RejectsEverythingElseQuotingTheText) {
    const std::string cases[] = {
        "",  "x",  "12a", "$1F", "0x1F", "99999999999", "2147483648", "-2147483649", "+",
        "-", " 1", "1 ",  "1.5", "1e3",  "--1",         "+-1",        "\xB2",  // superscript two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c);
        try {
            StrToInt(c);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            // Messages are UTF-8: the single byte B2 is quoted as C2 B2, while the other texts
            // appear unchanged.
            EXPECT_EQ(std::string(e.what()), "\"" + (c == "\xB2" ? std::string("\xC2\xB2") : c) +
                                                 "\" is not a valid integer value");
        }
    }
}

}  // namespace
}  // namespace quiltera
