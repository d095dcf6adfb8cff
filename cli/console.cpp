/*
 * Converts texts where they pass between the console and the core, with one set of functions for
 * Windows and one for other platforms. On Windows the arguments go from UTF-16 to UTF-8 and
 * messages from UTF-8 to Windows-1252, while map-file text already fits. Elsewhere only map-file
 * text needs converting, to UTF-8.
 */
#include "cli/console.h"

#include <filesystem>
#include <system_error>

#include "initext/cp1252.h"
#include "join/map_files.h"
#include "os/path_utf8.h"

#ifdef _WIN32
#include <memory>

#include <windows.h>
// after windows.h, whose types it uses
#include <shellapi.h>

#include "error/error.h"
#endif

namespace quiltera::cli {

std::string ArgumentText(std::string_view argument) { return std::string(argument); }

std::string DirectoryArgument(std::string_view argument) {
    std::string text = ArgumentText(argument);
    // An empty text names no directory, for the core to say so.
    if (text.empty()) return text;
    // The overload with an error code doesn't throw for a path that can't be made absolute; the
    // text is then returned as it was typed.
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(MapDirPath(text), ec);
    if (ec) return text;
    path = path.lexically_normal();
    // A normalised "/maps/north/" ends in an empty file name, and its parent path is
    // "/maps/north". A root has no file name either but must stay as it is.
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();
    return PathUtf8(path);
}

#ifdef _WIN32
namespace {

std::string Utf8(const wchar_t* text) {
    // The first call only measures. The length -1 makes it count the terminating NUL, so "ab"
    // gives 3, and the flag makes broken UTF-16 fail with 0 where it would otherwise be replaced
    // silently.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) throw Error("Cannot read the command line: it isn't valid UTF-16");
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), size, nullptr,
                        nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
    int count = 0;
    // The array and its strings are one block that LocalFree must release; the pointer does so
    // even when Utf8 throws midway.
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> wide(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!wide) throw Error("Cannot read the command line");
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide.get()[i]));
    return arguments;
}

std::string MessageText(std::string_view message) {
    // A message with a character outside Windows-1252 is shown as its raw UTF-8 bytes, so it is
    // never lost.
    return Utf8ToCp1252(message).value_or(std::string(message));
}

std::string ConsoleText(std::string_view cp1252) { return std::string(cp1252); }
#else
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

std::string MessageText(std::string_view message) { return std::string(message); }

std::string ConsoleText(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }
#endif

}  // namespace quiltera::cli
