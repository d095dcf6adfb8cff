/*
 * Copies a path's UTF-8 bytes from char8_t into a plain std::string.
 */
#include "os/path_utf8.h"

namespace quiltera {

std::string PathUtf8(const std::filesystem::path& file) {
    const std::u8string text = file.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace quiltera
