// Whether two directory texts name one directory: `Maps/A`, `Maps/A/`, `Maps/./A` and a link to
// it all do, and on Windows another letter case does too (on Linux it names another one).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "fileaccess/file_access.h"

namespace quiltera {

// What tells a directory from every other: the device and the file number of an existing
// one; the absolute, normalised text (letter case folded on Windows) of one that doesn't exist
// or can't be examined.
struct DirectoryKey {
    bool onDisk = false;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::filesystem::path text;

    bool operator==(const DirectoryKey&) const = default;
};

// The key of the directory named by a directory text (UTF-8, map_files.h), its identity asked
// of `files`. Never throws.
DirectoryKey DirectoryKeyOf(FileAccess& files, const std::string& dirText);

bool SameDirectory(FileAccess& files, const std::string& a, const std::string& b);

}  // namespace quiltera
