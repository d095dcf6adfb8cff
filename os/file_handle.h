// An open file of the platform's own calls (POSIX open/read/write, the Windows C runtime's
// _wopen/_read/_write), closed when it goes. The atomic writes, the layer identifiers and the
// benchmark's I/O floor use it where a stream would cost too much or hide the reason of a
// failure. Files are opened in binary mode (and on POSIX close-on-exec).
//
// The calls return as the platform's do: -1 (or false) on a failure, with the reason in errno.
#pragma once

#include <cstddef>
#include <filesystem>

namespace quiltera {

class FileHandle {
public:
    enum class Mode {
        kRead,             // an existing file, for reading
        kUpdate,           // an existing file, for reading and writing; never created or truncated
        kCreateExclusive,  // a new file, for writing; fails when the name exists
        kCreateTruncate,   // for writing, created or emptied
        kAppend,           // for writing at the end, created when absent
        kFolder,           // a folder, to be synced (POSIX only; fails on Windows)
    };

    FileHandle() = default;
    // Opens `file`; the handle is invalid (false) when that failed. Without `followLinks`, a
    // symbolic link as the last name fails to open (POSIX; Windows follows it either way).
    FileHandle(const std::filesystem::path& file, Mode mode, bool followLinks = true);
#ifndef _WIN32
    // Opens `name` (a name alone) in `folder`, a handle of Mode::kFolder, as its path would:
    // a batch of files of one folder is spared the walk down the folder's path for each. A
    // symbolic link as `name` is never followed: the open fails.
    // With `keepAccessTime`, reading it leaves its access time as it was where the platform
    // allows that (Linux, for the file's owner and root).
    FileHandle(const FileHandle& folder, const char* name, Mode mode, bool keepAccessTime = false);
#endif
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    explicit operator bool() const { return fd_ >= 0; }
    // The platform's descriptor, for calls such as fstat; -1 when not open.
    int fd() const { return fd_; }

    // Up to `size` bytes from the current position; 0 at the end.
    long ReadSome(char* buffer, std::size_t size) const;
    // Up to `size` bytes at the current position; the count written.
    long WriteSome(const char* data, std::size_t size) const;
    // Exactly `size` bytes at `offset`, or false.
    bool ReadAt(long offset, void* buffer, std::size_t size) const;
    // Exactly `size` bytes written at `offset`, or false.
    bool WriteAt(long offset, const void* data, std::size_t size) const;
    // Flushes the file's bytes to the disk (fsync / _commit); 0 when done.
    int Sync() const;
    // Readies `size` bytes written at `offset` for a later sync of the whole file system: where
    // the platform has no such sync, the file's bytes are flushed now (Windows: _commit); on
    // POSIX that later sync does it all, and nothing is done here. 0 when done.
    int StartWriteback(long offset, std::size_t size) const;
    // Closes the file now, so that its failure can be seen; 0 when done. The handle is invalid
    // afterwards either way.
    int Close();

private:
    int fd_ = -1;
};

}  // namespace quiltera
