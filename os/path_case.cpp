/*
 * Lower-cases a path on Windows and passes it through elsewhere.
 */
#include "os/path_case.h"

#ifdef _WIN32
#include <cwctype>
#include <string>
#endif

namespace quiltera {

std::filesystem::path FoldedPathCase(const std::filesystem::path& file) {
#ifdef _WIN32
    std::wstring text = file.native();
    // Goes unit by unit, so the length stays the same.
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return std::filesystem::path(text);
#else
    return file;
#endif
}

}  // namespace quiltera
