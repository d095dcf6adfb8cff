// The one conversion of a text to an integer (count values, level fields): strict decimal, so a
// malformed number in a map file stops the operation instead of being read as something else;
// and the writing of an integer onto a text, for the numbers made by the thousand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quiltera {

// The value of `text`: an optional "+" or "-" followed by one or more digits 0-9, nothing else
// (no blanks, no hex, no prefix), within the 32-bit signed range.
// Throws ConversionError with the message `"<text>" is not a valid integer value` otherwise (the
// text as MessageBytes shows it: UTF-8, control bytes as escapes).
int StrToInt(std::string_view text);

// Appends `value` in decimal ("-" before a negative one), as std::to_string writes it, without
// a string of its own.
void AppendDecimal(std::string& text, std::int64_t value);

}  // namespace quiltera
