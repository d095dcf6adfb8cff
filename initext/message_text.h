// Map-file bytes as they stand in a message: every message is UTF-8 text that a box or a
// console shows whole, so a byte that would cut it short or act on the console is written as
// an escape.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quiltera {

// The UTF-8 form of a Windows-1252 text (Cp1252ToUtf8), with every control byte (0x00-0x1F,
// 0x7F, and the five bytes that Windows-1252 leaves undefined) written as \xHH in upper-case
// hex. Every other byte, a backslash included, stands as itself.
std::string MessageBytes(std::string_view cp1252);

// A UTF-8 text (a directory text, a path) as it stands in a message: every control byte
// (0x00-0x1F, 0x7F) and every byte that isn't part of a valid UTF-8 character written as \xHH
// in upper-case hex; the rest as it is.
std::string MessageUtf8(std::string_view utf8);

// The place of line `index` (counted from 0) of `file` in a message: "<file>", line <index + 1>.
std::string FileLinePlace(const std::filesystem::path& file, int index);

}  // namespace quiltera
