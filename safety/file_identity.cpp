#include "safety/file_identity.h"

#include <system_error>

#ifdef _WIN32
#include <cwctype>
#include <string>
#endif

namespace quiltera {

namespace fs = std::filesystem;

fs::path FileIdentity(const fs::path& file) {
    std::error_code ec;
    fs::path key = fs::weakly_canonical(file, ec);
    if (ec) {
        key = fs::absolute(file, ec).lexically_normal();
        if (ec) key = file.lexically_normal();
    }
#ifdef _WIN32
    // NTFS names are case-insensitive: D:\Maps\Coast and d:\maps\coast are one file.
    std::wstring text = key.native();
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    key = fs::path(text);
#endif
    return key;
}

}  // namespace quiltera
