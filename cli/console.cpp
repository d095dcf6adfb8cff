#include "cli/console.h"

#include "initext/cp1252.h"

namespace quiltera::cli {

#ifdef _WIN32
std::string ArgumentText(std::string_view argument) { return Cp1252ToUtf8(argument); }

std::string MessageText(std::string_view message) {
    return Utf8ToCp1252(message).value_or(std::string(message));
}

std::string ConsoleText(std::string_view cp1252) { return std::string(cp1252); }
#else
std::string ArgumentText(std::string_view argument) { return std::string(argument); }

std::string MessageText(std::string_view message) { return std::string(message); }

std::string ConsoleText(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }
#endif

}  // namespace quiltera::cli
