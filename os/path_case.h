// The letter case of file names as the platform compares them: Windows (NTFS) ignores it, so
// D:\Maps\Coast and d:\maps\coast name one file; POSIX keeps it.
#pragma once

#include <filesystem>

namespace quiltera {

// On Windows `file` with every letter lower-cased, to compare or key paths by; elsewhere `file`
// unchanged.
std::filesystem::path FoldedPathCase(const std::filesystem::path& file);

}  // namespace quiltera
