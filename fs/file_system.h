// The one way to the operating system's files: generic operations on whole files, byte ranges,
// folders and syncs, with no knowledge of what the files hold. DiskFileSystem
// (disk_file_system.h) is the disk, one implementation for POSIX and one for Windows that hold
// the platform's branches; the program makes one in its `main` and hands it down.
//
// Paths are std::filesystem::path. Operations that can fail in a way a caller expects say so
// by their result; the others throw quiltera::Error (FileError with the platform's reason).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/atomic_file.h"

namespace quiltera {

// What a name stands for, its last component not followed: a symbolic link (a junction or
// another reparse point on Windows) is a link whatever it names.
struct FileFacts {
    enum class Kind { Missing, Regular, Directory, Link, Other };
    Kind kind = Kind::Missing;
    // For a regular file: its number of names (hard links), and what tells it from every other
    // file (device and file number; on Windows the volume and the file index). 0 where the
    // platform can't tell.
    std::uint64_t links = 0;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};

// What tells a file or folder from every other: the device and the file number (on Windows the
// volume and the file index).
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};

// A folder's entries whose names a listing kept, as full paths in the platform's own text:
// regular files, folders, and the entries that are neither (links, FIFOs, sockets, devices; on
// Windows reparse points and devices). "." and ".." never. Unsorted.
struct FolderEntries {
    std::vector<std::filesystem::path::string_type> files;
    std::vector<std::filesystem::path::string_type> folders;
    std::vector<std::filesystem::path::string_type> others;
};

// Which names a listing keeps; a plain function, as a listing asks it of thousands of names.
using NameFilter = bool (*)(std::basic_string_view<std::filesystem::path::value_type> name);

// A byte range read (RangeCursor::Read), and what the open file said of itself.
struct RangeRead {
    bool read = false;       // all the bytes asked for were read
    bool forUpdate = false;  // the file was opened for reading and writing
    bool readOnly = false;   // POSIX: no write permission bit at all; Windows: the attribute
    std::uint64_t size = 0;
    // FileFacts' links, volume and index of the open file; 0 where not known.
    std::uint64_t links = 0;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};

// Reads and writes byte ranges of existing files, one file after the other, as one thread's
// batch does: the disk keeps the folder of the file met last open, so that the next file in it
// is opened by its name there. A symbolic link as the file's last name is never followed: the
// open fails. Not for use by two threads at a time; Forget lets the folder go.
class RangeCursor {
public:
    virtual ~RangeCursor() = default;

    // Reads `bytes.size()` bytes at `offset`. With `update`, the file is opened for reading
    // and writing where it can be (forUpdate), for reading only otherwise, and the facts of the
    // open file are given; without, it is opened for reading and only `read` is set. Changes
    // nothing in the file; its access time is left as it was where the platform allows that.
    // Nothing read (read false, and none of the facts) when it can't be opened.
    virtual RangeRead Read(const std::filesystem::path& file, std::uint64_t offset,
                           std::span<unsigned char> bytes, bool update) = 0;
    // Writes `bytes` at `offset` of an existing file opened for update, never creating,
    // truncating or growing it; false when it can't be opened so, or the write fails. With
    // `check`, a read-only file, or one shorter than offset + size, is refused before a byte
    // is written (a read needn't have seen it). The bytes are durable once the file system is
    // synced (FileSystem::SyncFileSystems).
    virtual bool Write(const std::filesystem::path& file, std::uint64_t offset,
                       std::span<const unsigned char> bytes, bool check) = 0;
    // Lets the folder kept open go, so that a later call never meets one that was replaced.
    virtual void Forget() = 0;
};

// An exclusive lock on a folder, held until it goes; the system drops it when its holder dies.
class FolderLock {
public:
    virtual ~FolderLock() = default;
};

// What FileSystem::TryLockFolder found: the lock taken, no folder there (or none that can be
// opened), or another holder's lock.
struct FolderLockResult {
    enum class Outcome { Locked, NoFolder, Held };
    Outcome outcome = Outcome::NoFolder;
    std::unique_ptr<FolderLock> lock;  // Locked: the lock
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // --- Whole files ---
    // The whole file, byte for byte, links followed. Throws FileError ("Cannot read ...").
    virtual std::string ReadFile(const std::filesystem::path& file) = 0;
    // Replaces (or creates) `file` with exactly `bytes`, atomically and durably, by the
    // protocol of atomic_file.h. Throws FileError.
    virtual void ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                             LinkRule links) = 0;
    // Replaces `to` with the bytes of `from` by the same protocol. Throws FileError.
    virtual void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                          LinkRule links) = 0;
    // Why ReplaceFile would refuse `file` before writing a byte; nullopt when nothing seen now
    // stands in the way. Changes nothing.
    virtual std::optional<std::string> WhyNotReplaceable(const std::filesystem::path& file,
                                                         LinkRule links) = 0;
    // True when `file` (links followed) exists and is read-only (atomic_file.h, step 2).
    virtual bool IsReadOnly(const std::filesystem::path& file) = 0;
    // Removes the temporary files killed replacements of `file` left. Never throws.
    virtual void RemoveLeftoverTemps(const std::filesystem::path& file) = 0;
    // Creates `file`, which must not exist, with exactly `bytes`; not synced.
    virtual void WriteNewFile(const std::filesystem::path& file, std::string_view bytes) = 0;
    // Appends `bytes` to `file`, created when absent; not synced.
    virtual void AppendBytes(const std::filesystem::path& file, std::string_view bytes) = 0;

    // --- Names ---
    // What `file` is, a link not followed. Never throws: a name that can't be examined is
    // Missing.
    virtual FileFacts Examine(const std::filesystem::path& file) = 0;
    // The identity of what `place` names, links followed; nullopt when it can't be examined.
    virtual std::optional<FileId> IdentityOf(const std::filesystem::path& place) = 0;
    // A regular file (or a link to one) is at `file`.
    virtual bool IsRegularFile(const std::filesystem::path& file) = 0;
    // A folder (or a link to one) is at `dir`.
    virtual bool IsFolder(const std::filesystem::path& dir) = 0;
    // The entries of folder `dir` whose names pass `keep`. Empty when it can't be listed; a
    // link in the folder's own path is followed.
    virtual FolderEntries ListFolder(const std::filesystem::path& dir, NameFilter keep) = 0;
    // Makes the folder `dir` in an existing parent; false when a folder is there already.
    virtual bool CreateFolder(const std::filesystem::path& dir) = 0;
    // Renames `from` over `to` in one step; the folder's names are synced only by SyncFolder.
    virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Deletes the file; false when there was none. Throws when it can't be deleted.
    virtual bool RemoveFile(const std::filesystem::path& file) = 0;
    // Removes a file, or a folder with all it holds; nothing to do when there is none.
    virtual void RemoveAll(const std::filesystem::path& place) = 0;

    // --- Byte ranges ---
    // A cursor of this file system's, for one thread's batch of byte ranges.
    virtual std::unique_ptr<RangeCursor> NewRangeCursor() = 0;

    // --- Locks ---
    // Locks folder `dir` against every other holder, without waiting. POSIX: flock on the
    // folder itself; Windows: a named mutex per canonical folder path (one per user session),
    // so nothing is added to the folder. Throws FileError (the reason: the platform's text,
    // on Windows "error <number>") when the lock can't be asked for.
    virtual FolderLockResult TryLockFolder(const std::filesystem::path& dir) = 0;

    // --- Durability ---
    // Makes the bytes of `file` durable.
    virtual void SyncFile(const std::filesystem::path& file) = 0;
    // Makes the names of folder `dir` durable. A file system that can't sync a folder is no
    // failure.
    virtual void SyncFolder(const std::filesystem::path& dir) = 0;
    // Makes every write on the file systems that hold `places` durable, each once, byte range
    // writes and removals included.
    virtual void SyncFileSystems(std::span<const std::filesystem::path> places) = 0;
};

}  // namespace quiltera
