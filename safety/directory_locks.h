// Exclusive operating-system locks on map directories, so that two runs never write the same
// maps at once. The system drops a lock when its holder dies, so a killed run leaves none, and
// nothing is added to the directories MobileMapper Office reads. POSIX: flock on the directory
// itself; Windows: a named mutex per canonical directory path (one per user session). The
// locks don't depend on where the backup sets are kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quiltera {

class DirectoryLocks {
public:
    DirectoryLocks() = default;
    DirectoryLocks(DirectoryLocks&& other) noexcept;
    DirectoryLocks& operator=(DirectoryLocks&& other) noexcept;
    DirectoryLocks(const DirectoryLocks&) = delete;
    DirectoryLocks& operator=(const DirectoryLocks&) = delete;
    ~DirectoryLocks();

    // Locks every directory of `dirs` in the order given (PlannedDirectories gives the one
    // order all runs use), without waiting. Returns the first directory another holder has
    // locked; the locks taken before it are released then, and this object holds none. A
    // directory that doesn't exist or can't be opened is skipped: nothing can be written there.
    std::optional<std::filesystem::path> TryLock(const std::vector<std::filesystem::path>& dirs);

    // Releases every lock held.
    void Release() noexcept;

private:
    std::vector<std::intptr_t> handles_;  // file descriptors, or HANDLEs on Windows
};

}  // namespace quiltera
