#include "join/same_directory.h"

#include <optional>
#include <system_error>

#include "fs/disk_file_system.h"
#include "join/map_files.h"
#include "os/path_case.h"

namespace quiltera {
namespace fs = std::filesystem;
namespace {

fs::path TextKey(const fs::path& dir) {
    if (dir.empty()) return dir;
    std::error_code ec;
    fs::path key = fs::absolute(dir, ec).lexically_normal();
    if (ec) key = dir.lexically_normal();
    if (key.has_relative_path() && !key.has_filename()) key = key.parent_path();  // "a/b/" as "a/b"
    return FoldedPathCase(key);
}

bool DiskKey(const fs::path& dir, DirectoryKey& key) {
    // Identity is a question about the disk itself, asked while plans are made, far below the
    // callers that are handed the program's files; the disk holds no state, so one of its own
    // answers as the program's would.
    static DiskFileSystem disk;
    const std::optional<FileId> id = disk.IdentityOf(dir);
    if (!id) return false;
    key.volume = id->volume;
    key.index = id->index;
    return true;
}

}  // namespace

DirectoryKey DirectoryKeyOf(const std::string& dirText) {
    DirectoryKey key;
    const fs::path dir = MapDirPath(dirText);
    if (!dir.empty() && DiskKey(dir, key)) {
        key.onDisk = true;
        return key;
    }
    key.text = TextKey(dir);
    return key;
}

bool SameDirectory(const std::string& a, const std::string& b) {
    return DirectoryKeyOf(a) == DirectoryKeyOf(b);
}

}  // namespace quiltera
