// The POSIX half of DiskFileSystem (disk_file_system.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "fs/disk_file_system.h"
#include "fs/file_errors.h"
#include "fs/range_read.h"
#include "os/file_handle.h"

namespace quiltera {
namespace fs = std::filesystem;
namespace {

// Read-only in the sense of atomic_file.h: no write permission bit at all, which stops root
// too.
bool NoWriteBit(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Each file opened by its name in the folder met last, spared the walk down the folder's path.
class PosixRangeCursor : public RangeCursor {
public:
    RangeRead Read(const fs::path& file, std::uint64_t offset, std::span<unsigned char> bytes,
                   bool update) override {
        return ReadRange([&](FileHandle::Mode mode) { return Open(file, mode, true); }, offset,
                         bytes, update, &AddFacts);
    }

    bool Write(const fs::path& file, std::uint64_t offset, std::span<const unsigned char> bytes,
               bool check) override {
        FileHandle handle = Open(file, FileHandle::Mode::kUpdate, false);
        if (!handle) return false;
        const bool written = !(check && Refused(handle, offset + bytes.size())) &&
                             handle.WriteAt(static_cast<long>(offset), bytes.data(), bytes.size());
        return handle.Close() == 0 && written;
    }

    void Forget() override {
        folder_.Close();
        path_.clear();
    }

private:
    // Reading leaves the file's access time alone where it can: thousands of inodes rewritten
    // for a batch would cost more than its reads.
    FileHandle Open(const fs::path& file, FileHandle::Mode mode, bool reading) {
        const std::string& path = file.native();
        const auto cut = path.rfind('/');
        if (cut != std::string::npos && cut > 0) {
            if (!folder_ || path.compare(0, cut, path_) != 0 || path_.size() != cut) {
                path_ = path.substr(0, cut);
                folder_ = FileHandle(fs::path(path_), FileHandle::Mode::kFolder);
            }
            // A folder that can't be opened (no read permission) is still walked through.
            if (folder_) return FileHandle(folder_, path.c_str() + cut + 1, mode, reading);
        }
        return FileHandle(file, mode, false);
    }

    // One fstat for all the facts of the open file.
    static void AddFacts(const FileHandle& handle, RangeRead& result) {
        struct stat st;
        if (::fstat(handle.fd(), &st) != 0) {
            result.readOnly = true;
            return;
        }
        result.readOnly = NoWriteBit(st);
        result.size = static_cast<std::uint64_t>(st.st_size);
        result.links = static_cast<std::uint64_t>(st.st_nlink);
        result.volume = static_cast<std::uint64_t>(st.st_dev);
        result.index = static_cast<std::uint64_t>(st.st_ino);
    }

    // Read-only, or shorter than `end`.
    static bool Refused(const FileHandle& handle, std::uint64_t end) {
        struct stat st;
        return ::fstat(handle.fd(), &st) != 0 || NoWriteBit(st) ||
               static_cast<std::uint64_t>(st.st_size) < end;
    }

    std::string path_;  // of folder_
    FileHandle folder_;
};

// A flock on the folder's own descriptor; closing it drops the lock.
class PosixFolderLock : public FolderLock {
public:
    explicit PosixFolderLock(FileHandle folder) : folder_(std::move(folder)) {}

private:
    FileHandle folder_;
};

}  // namespace

FolderLockResult DiskFileSystem::TryLockFolder(const fs::path& dir) {
    using Outcome = FolderLockResult::Outcome;
    FileHandle folder(dir, FileHandle::Mode::kFolder);
    if (!folder) return {Outcome::NoFolder, nullptr};
    while (::flock(folder.fd(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        if (error == EWOULDBLOCK) return {Outcome::Held, nullptr};
        const std::string reason = std::generic_category().message(error);
        throw FileError("Cannot lock \"" + dir.string() + "\": " + reason, reason);
    }
    return {Outcome::Locked, std::make_unique<PosixFolderLock>(std::move(folder))};
}

FileFacts DiskFileSystem::Examine(const fs::path& file) {
    using Kind = FileFacts::Kind;
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) return {Kind::Link};
    if (S_ISDIR(st.st_mode)) return {Kind::Directory};
    if (!S_ISREG(st.st_mode)) return {Kind::Other};
    return {Kind::Regular, static_cast<std::uint64_t>(st.st_nlink),
            static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileId> DiskFileSystem::IdentityOf(const fs::path& place) {
    struct stat st;
    if (::stat(place.c_str(), &st) != 0) return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// readdir's own file types spare a stat for all but the entries it can't type, where
// directory_iterator costs a join noticeably.
FolderEntries DiskFileSystem::ListFolder(const fs::path& dir, NameFilter keep) {
    FolderEntries entries;
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return entries;
    std::string prefix = dir.native();
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !keep(name)) continue;
        std::string file;
        file.reserve(prefix.size() + name.size());
        file.append(prefix).append(name);
        unsigned char type = entry->d_type;
        struct stat st;
        if (type == DT_UNKNOWN && ::lstat(file.c_str(), &st) == 0)
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
        if (type == DT_REG) entries.files.push_back(std::move(file));
        else if (type == DT_DIR) entries.folders.push_back(std::move(file));
        else if (type != DT_UNKNOWN) entries.others.push_back(std::move(file));
    }
    ::closedir(listing);
    return entries;
}

std::unique_ptr<RangeCursor> DiskFileSystem::NewRangeCursor() {
    return std::make_unique<PosixRangeCursor>();
}

void DiskFileSystem::SyncFolder(const fs::path& dir) {
    const FileHandle handle(dir.empty() ? fs::path(".") : dir, FileHandle::Mode::kFolder);
    if (!handle) FailOn("sync", dir, errno);
    // EINVAL: the file system doesn't sync folders; its names are as durable as it makes them.
    if (handle.Sync() != 0 && errno != EINVAL) FailOn("sync", dir, errno);
}

void DiskFileSystem::SyncFileSystems(std::span<const fs::path> places) {
    std::set<dev_t> synced;
    for (const fs::path& given : places) {
        // A place that is gone is on the file system of the folder above it.
        fs::path place = given.empty() ? fs::path(".") : given;
        FileHandle handle(place, FileHandle::Mode::kRead);
        while (!handle && errno == ENOENT && place.has_relative_path() &&
               place.parent_path() != place) {
            place = place.parent_path();
            handle = FileHandle(place.empty() ? fs::path(".") : place, FileHandle::Mode::kRead);
        }
        struct stat st;
        if (!handle || ::fstat(handle.fd(), &st) != 0) FailOn("sync", given, errno);
        if (!synced.insert(st.st_dev).second) continue;
#ifdef __linux__
        if (::syncfs(handle.fd()) != 0) FailOn("sync", place, errno);
#else
        ::sync();
#endif
    }
}

}  // namespace quiltera
