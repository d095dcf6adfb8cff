/*
 * Takes one operating-system lock per map directory and keeps the handles in a DirectoryLocks
 * object, so closing a handle is what gives its lock up. TryLock calls the platform's Lock for
 * each directory and either keeps the whole list or, on a conflict or an exception, releases
 * everything. Move operations hand the handles over, and the destructor releases what is left.
 */
#include "safety/directory_locks.h"

#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "initext/error.h"
#include "initext/path_case.h"

namespace quiltera {

namespace fs = std::filesystem;

namespace {

// Stands for a directory that got no lock and needs none. It can't be mistaken for a descriptor,
// since a successful open never returns -1.
constexpr std::intptr_t kSkipped = -1;

#ifdef _WIN32
// A mutex name holds no backslash and is at most MAX_PATH long: the path goes in as a hash.
std::wstring MutexName(const fs::path& dir) {
    std::error_code ec;
    fs::path canonical = fs::canonical(dir, ec);
    std::wstring text =
        FoldedPathCase(ec ? fs::absolute(dir, ec).lexically_normal() : canonical).native();
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (wchar_t c : text) {
        hash ^= static_cast<std::uint64_t>(c);
        hash *= 1099511628211ull;
    }
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring name = L"Local\\Quiltera-map-directory-";
    // Shifts 60, 56, ... 0 give 16 hex digits, highest first, so each name has the same length
    // however long the path is.
    for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
    return name;
}

// The mutex's handle, nullopt when another process holds one of that name.
std::optional<std::intptr_t> Lock(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return kSkipped;
    // The mutex is created but never owned: its mere existence is the lock, so the handle must
    // stay open as long as the lock is meant to hold.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(dir).c_str());
    if (mutex == nullptr) {
        throw Error("Cannot lock the map directory " + dir.string() + ": error " +
                    std::to_string(GetLastError()));
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return std::nullopt;
    }
    return reinterpret_cast<std::intptr_t>(mutex);
}

void Unlock(std::intptr_t handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }
#else
// A lock belongs to this one open of the directory, so listing a directory twice in one TryLock
// call conflicts with itself.
std::optional<std::intptr_t> Lock(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return kSkipped;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        if (error == EINTR) continue;
        ::close(fd);
        if (error == EWOULDBLOCK) return std::nullopt;
        throw Error("Cannot lock the map directory " + dir.string() + ": " +
                    std::generic_category().message(error));
    }
    return fd;
}

void Unlock(std::intptr_t fd) { ::close(static_cast<int>(fd)); }  // the lock goes with it
#endif

}  // namespace

// The exchange leaves the source empty, so its destructor doesn't close handles that now belong
// here.
DirectoryLocks::DirectoryLocks(DirectoryLocks&& other) noexcept
    : handles_(std::exchange(other.handles_, {})) {}

DirectoryLocks& DirectoryLocks::operator=(DirectoryLocks&& other) noexcept {
    if (this != &other) {
        Release();
        handles_ = std::exchange(other.handles_, {});
    }
    return *this;
}

DirectoryLocks::~DirectoryLocks() { Release(); }

std::optional<fs::path> DirectoryLocks::TryLock(const std::vector<fs::path>& dirs) {
    for (const fs::path& dir : dirs) {
        std::optional<std::intptr_t> handle;
        try {
            handle = Lock(dir);
        } catch (...) {
            Release();
            throw;
        }
        if (!handle) {
            // Also drops locks held from an earlier TryLock on this object.
            Release();
            return dir;
        }
        if (*handle != kSkipped) handles_.push_back(*handle);
    }
    return std::nullopt;
}

void DirectoryLocks::Release() noexcept {
    for (std::intptr_t handle : handles_) Unlock(handle);
    handles_.clear();
}

}  // namespace quiltera
