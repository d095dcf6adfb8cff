/*
 * Builds a key for a directory text so that different spellings of one directory compare equal.
 * The key holds the volume and index when the folder's identity can be had, and otherwise an
 * absolute, normalised, case-folded text.
 */
#include "join/same_directory.h"

#include <optional>
#include <system_error>

#include "join/map_files.h"
#include "os/path_case.h"

namespace quiltera {
namespace fs = std::filesystem;
namespace {

fs::path TextKey(const fs::path& dir) {
    // Returned early so that an empty text doesn't become the working directory when made
    // absolute.
    if (dir.empty()) return dir;
    std::error_code ec;
    fs::path key = fs::absolute(dir, ec).lexically_normal();
    if (ec) key = dir.lexically_normal();
    // The first test leaves a bare root such as "/" alone.
    if (key.has_relative_path() && !key.has_filename()) key = key.parent_path();  // "a/b/" as "a/b"
    return FoldedPathCase(key);
}

}  // namespace

DirectoryKey DirectoryKeyOf(FileAccess& files, const std::string& dirText) {
    DirectoryKey key;
    const fs::path dir = MapDirPath(dirText);
    if (!dir.empty()) {
        if (const std::optional<FileId> id = files.FolderIdentity(dir)) {
            key.onDisk = true;
            key.volume = id->volume;
            key.index = id->index;
            return key;
        }
    }
    key.text = TextKey(dir);
    return key;
}

bool SameDirectory(FileAccess& files, const std::string& a, const std::string& b) {
    return DirectoryKeyOf(files, a) == DirectoryKeyOf(files, b);
}

}  // namespace quiltera
