// Conversion between the 8-bit Windows-1252 texts of the map files and UTF-8 (Linux file names,
// the command line, and Qt's QString through toUtf8/fromUtf8).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quiltera {

// Every byte has a UTF-8 form; the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to U+0081 .. U+009D so that the round trip keeps every byte.
std::string Cp1252ToUtf8(std::string_view cp1252);

// The Windows-1252 bytes of a UTF-8 text, or nullopt when the text isn't valid UTF-8 or holds a
// character that Windows-1252 lacks. The inverse of Cp1252ToUtf8.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

}  // namespace quiltera
