/*
 * Wraps one integer descriptor in an owning handle, with one set of method bodies for Windows and
 * one for POSIX. The constructors turn a Mode into open flags and keep the result, so a failed
 * open leaves fd_ negative. Reads and writes hand that descriptor straight to the platform,
 * leaving short counts and EINTR to the caller. Moving and closing both put -1 in place of the
 * descriptor they take, so two handles don't close the same one.
 */
#include "os/file_handle.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quiltera {

#ifdef _WIN32
namespace {

int Flags(FileHandle::Mode mode) {
    switch (mode) {
        case FileHandle::Mode::kRead:
            return _O_RDONLY;
        case FileHandle::Mode::kUpdate:
            return _O_RDWR;
        case FileHandle::Mode::kCreateExclusive:
            return _O_WRONLY | _O_CREAT | _O_EXCL;
        case FileHandle::Mode::kCreateTruncate:
            return _O_WRONLY | _O_CREAT | _O_TRUNC;
        case FileHandle::Mode::kAppend:
            return _O_WRONLY | _O_CREAT | _O_APPEND;
        case FileHandle::Mode::kFolder:
            break;
    }
    // No flags open a folder here; the constructor sees the negative value, skips _wopen and
    // leaves fd_ at -1.
    return -1;
}

// _read and _write return an int, so a 3 GiB request is cut to 2147483647 bytes and ReadSome
// reports a short count.
unsigned Chunk(std::size_t size) {
    return static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
}

}  // namespace

FileHandle::FileHandle(const std::filesystem::path& file, Mode mode, bool) {
    const int flags = Flags(mode);
    if (flags >= 0) fd_ = _wopen(file.c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
}

long FileHandle::ReadSome(char* buffer, std::size_t size) const {
    return _read(fd_, buffer, Chunk(size));
}

long FileHandle::WriteSome(const char* data, std::size_t size) const {
    return _write(fd_, data, Chunk(size));
}

bool FileHandle::ReadAt(long offset, void* buffer, std::size_t size) const {
    // Seeking moves the file position, so a later ReadSome goes on after these bytes; the POSIX
    // pread leaves the position alone.
    return _lseek(fd_, offset, SEEK_SET) == offset &&
           _read(fd_, buffer, Chunk(size)) == static_cast<long>(size);
}

bool FileHandle::WriteAt(long offset, const void* data, std::size_t size) const {
    return _lseek(fd_, offset, SEEK_SET) == offset &&
           _write(fd_, data, Chunk(size)) == static_cast<long>(size);
}

int FileHandle::Sync() const { return _commit(fd_); }

int FileHandle::StartWriteback(long, std::size_t) const { return _commit(fd_); }

int FileHandle::Close() { return fd_ < 0 ? 0 : _close(std::exchange(fd_, -1)); }
#else
namespace {

int Flags(FileHandle::Mode mode) {
    switch (mode) {
        case FileHandle::Mode::kRead:
            return O_RDONLY;
        case FileHandle::Mode::kUpdate:
            return O_RDWR;
        case FileHandle::Mode::kCreateExclusive:
            return O_WRONLY | O_CREAT | O_EXCL;
        case FileHandle::Mode::kCreateTruncate:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case FileHandle::Mode::kAppend:
            return O_WRONLY | O_CREAT | O_APPEND;
        case FileHandle::Mode::kFolder:
            return O_RDONLY | O_DIRECTORY;
    }
    return O_RDONLY;
}

}  // namespace

// The umask narrows 0666 for a new file: with 022 it becomes 0644.
FileHandle::FileHandle(const std::filesystem::path& file, Mode mode, bool followLinks)
    : fd_(::open(file.c_str(), Flags(mode) | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW), 0666)) {}

FileHandle::FileHandle(const FileHandle& folder, const char* name, Mode mode, bool keepAccessTime) {
    const int flags = Flags(mode) | O_CLOEXEC | O_NOFOLLOW;
#ifdef O_NOATIME
    if (keepAccessTime) {
        fd_ = ::openat(folder.fd_, name, flags | O_NOATIME, 0666);
        // EPERM means the user may not ask for O_NOATIME on this file, so the open is repeated
        // without it; another failure, such as ENOENT, is final.
        if (fd_ >= 0 || errno != EPERM) return;
    }
#endif
    fd_ = ::openat(folder.fd_, name, flags, 0666);
}

long FileHandle::ReadSome(char* buffer, std::size_t size) const {
    return ::read(fd_, buffer, size);
}

long FileHandle::WriteSome(const char* data, std::size_t size) const {
    return ::write(fd_, data, size);
}

bool FileHandle::ReadAt(long offset, void* buffer, std::size_t size) const {
    // A short read counts as a failure: 16 bytes asked with 10 left gives false.
    return ::pread(fd_, buffer, size, offset) == static_cast<long>(size);
}

bool FileHandle::WriteAt(long offset, const void* data, std::size_t size) const {
    return ::pwrite(fd_, data, size, offset) == static_cast<long>(size);
}

int FileHandle::Sync() const { return ::fsync(fd_); }

// POSIX leaves it all to the later sync of the file system: one sync of thousands of small
// writes measured faster than starting each one's writeback on its own (sync_file_range).
int FileHandle::StartWriteback(long, std::size_t) const { return 0; }

// fd_ becomes -1 before the result is known, so a failed close is never repeated on a number the
// system may have given out again.
int FileHandle::Close() { return fd_ < 0 ? 0 : ::close(std::exchange(fd_, -1)); }
#endif

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// The result of this close is lost; a writer that needs it calls Close first.
FileHandle::~FileHandle() { Close(); }

}  // namespace quiltera
