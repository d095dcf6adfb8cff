/*
 * Reads an integer strictly, digit by digit, and appends one in decimal through a stack buffer;
 * neither depends on the locale.
 */
#include "initext/int_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "error/error.h"
#include "initext/message_text.h"

namespace quiltera {

int StrToInt(std::string_view text) {
    auto fail = [&]() -> int {
        throw ConversionError("\"" + MessageBytes(text) + "\" is not a valid integer value");
    };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return fail();
    // Accumulate as a magnitude so that the most negative value fits too.
    const std::int64_t limit = negative
                                   ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                   : std::numeric_limits<int>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return fail();
        magnitude = magnitude * 10 + (c - '0');
        // Testing after each digit keeps `magnitude` far from 64-bit overflow however long the
        // text is. "2147483648" fails here, while "-2147483648" just reaches its limit and passes.
        if (magnitude > limit) return fail();
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

void AppendDecimal(std::string& text, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so `to_chars` can't run out of
    // room.
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace quiltera
