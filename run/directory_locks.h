// Exclusive operating-system locks on map directories, so that two runs never write the same
// maps at once. The system drops a lock when its holder dies, so a killed run leaves none, and
// nothing is added to the directories MobileMapper Office reads: the file system's folder locks
// (FileAccess::TryLockFolder). The locks don't depend on where the backup sets are kept.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera {

class DirectoryLocks {
public:
    // Locks through `disk`, which must outlive this object.
    explicit DirectoryLocks(FileAccess& disk) : disk_(&disk) {}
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
    FileAccess* disk_;
    std::vector<std::unique_ptr<FolderLock>> locks_;
};

}  // namespace quiltera
