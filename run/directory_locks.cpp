/*
 * Holds folder locks on a list of directories, all or nothing. Each lock is owned by an entry of
 * locks_, so clearing that list gives them up, and a move hands them to the new holder.
 */
#include "run/directory_locks.h"

#include <string>
#include <utility>

#include "error/error.h"

namespace quiltera {

namespace fs = std::filesystem;

DirectoryLocks::DirectoryLocks(DirectoryLocks&& other) noexcept
    : disk_(other.disk_), locks_(std::exchange(other.locks_, {})) {}

DirectoryLocks& DirectoryLocks::operator=(DirectoryLocks&& other) noexcept {
    // Without this test a self-assignment would release its own locks.
    if (this != &other) {
        Release();
        disk_ = other.disk_;
        locks_ = std::exchange(other.locks_, {});
    }
    return *this;
}

DirectoryLocks::~DirectoryLocks() { Release(); }

// With A, B, C and B held elsewhere, A is locked and released again, B is returned and C is never
// tried.
std::optional<fs::path> DirectoryLocks::TryLock(const std::vector<fs::path>& dirs) {
    using Outcome = FolderLockResult::Outcome;
    for (const fs::path& dir : dirs) {
        FolderLockResult result;
        try {
            result = disk_->TryLockFolder(dir);
        } catch (const FileError& error) {
            Release();
            throw Error("Cannot lock the map directory " + dir.string() + ": " + error.reason());
        }
        if (result.outcome == Outcome::Held) {
            Release();
            return dir;
        }
        if (result.lock) locks_.push_back(std::move(result.lock));
    }
    return std::nullopt;
}

void DirectoryLocks::Release() noexcept { locks_.clear(); }

}  // namespace quiltera
