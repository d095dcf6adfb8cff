// A path as the program's texts hold it: messages, manifests and the windows all show paths in
// UTF-8, whatever the platform's own encoding of names.
#pragma once

#include <filesystem>
#include <string>

namespace quiltera {

// The UTF-8 bytes of `file` (on POSIX its own bytes, on Windows its UTF-16 name converted).
std::string PathUtf8(const std::filesystem::path& file);

}  // namespace quiltera
