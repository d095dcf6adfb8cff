// One key per file on disk, so that two spellings of one path (a relative and an absolute one,
// "a/../b", a link, letter case on Windows) are known to name the same file.
#pragma once

#include <filesystem>

namespace quiltera {

// The absolute, normalised form of `file` with links resolved as far as the path exists; on
// Windows also folded to lower case. Never throws for a path that doesn't exist.
std::filesystem::path FileIdentity(const std::filesystem::path& file);
// The absolute, normalised path of `file` with links resolved as far as it exists, in the
// letter case it has (FileIdentity without the case folding).
std::filesystem::path CanonicalPath(const std::filesystem::path& file);

}  // namespace quiltera
