/*
 * Turns different spellings of a path into one form, so that two paths can be compared to tell
 * whether they name the same file.
 */
#include "safety/file_identity.h"

#include <system_error>

#ifdef _WIN32
#include <cwctype>
#include <string>
#endif

namespace quiltera {

namespace fs = std::filesystem;

fs::path CanonicalPath(const fs::path& file) {
    std::error_code ec;
    // Resolves links in the part that exists and merely normalises the rest, so a file not yet
    // created gets a path too.
    fs::path path = fs::weakly_canonical(file, ec);
    if (ec) {
        path = fs::absolute(file, ec).lexically_normal();
        if (ec) path = file.lexically_normal();
    }
    return path;
}

fs::path FileIdentity(const fs::path& file) {
    fs::path key = CanonicalPath(file);
#ifdef _WIN32
    // NTFS names are case-insensitive: D:\Maps\Coast and d:\maps\coast are one file.
    std::wstring text = key.native();
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    key = fs::path(text);
#endif
    return key;
}

}  // namespace quiltera
