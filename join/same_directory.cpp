#include "join/same_directory.h"

#include <system_error>

#include "initext/path_case.h"
#include "join/map_files.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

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

#ifdef _WIN32
bool DiskKey(const fs::path& dir, DirectoryKey& key) {
    // Backup semantics open directories; links and junctions are followed.
    const HANDLE handle =
        CreateFileW(dir.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return false;
    key.volume = info.dwVolumeSerialNumber;
    key.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return true;
}
#else
bool DiskKey(const fs::path& dir, DirectoryKey& key) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) return false;
    key.volume = static_cast<std::uint64_t>(st.st_dev);
    key.index = static_cast<std::uint64_t>(st.st_ino);
    return true;
}
#endif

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
