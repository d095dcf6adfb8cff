// Conversion between the 8-bit Windows-1252 texts of the map files and UTF-8 (Linux file names,
// the command line, error messages, and Qt's QString through toUtf8/fromUtf8).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quiltera {

// The UTF-8 form of a Windows-1252 text. Every byte has one: 0x00-0x7F and 0xA0-0xFF are the
// code points of the same value, 0x80-0x9F those of Windows-1252 (0x80 is U+20AC ...), and the
// five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0081 ..
// U+009D so that the round trip keeps every byte. Never fails.
std::string Cp1252ToUtf8(std::string_view cp1252);

// The Windows-1252 bytes of a UTF-8 text, or nullopt when the text isn't well-formed UTF-8
// (truncated or overlong sequences, surrogates, beyond U+10FFFF) or holds a character that
// Windows-1252 lacks. The exact inverse of Cp1252ToUtf8: Utf8ToCp1252(Cp1252ToUtf8(b)) == b.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

}  // namespace quiltera
