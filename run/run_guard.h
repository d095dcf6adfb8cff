// What every writing run checks before its first write, in this order: it takes the locks of
// the directories it writes (a second run on the same maps stops at once), then looks for an
// unfinished backup set (a run that was stopped, or ended in an unexpected error, and hasn't
// been restored) that touched any file it is about to write: running over one would mix two
// states of the maps that no set can undo. A set whose run is still going holds its locks,
// so by the time the look is made it can't be that one's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "backup/backup_set.h"
#include "fileaccess/file_access.h"
#include "run/directory_locks.h"
#include "run/run_plan.h"

namespace quiltera {

// Why a run didn't start; nothing was written then.
struct RunRefusal {
    enum class Kind {
        Busy,        // another run holds the lock of `busyDir`
        Unfinished,  // `set` is unfinished and touched the run's files
    };
    Kind kind = Kind::Busy;
    std::filesystem::path busyDir;
    BackupSet set;
};

// The refusal in a sentence or two, ending in "Nothing was changed."; each face adds what the
// user can do about it.
std::string DescribeRefusal(const RunRefusal& refusal);

// The newest unfinished set in `root` that touched a file of `plan`; nullopt when there is
// none. The set named `exceptSet` and earlier restores of it that were stopped don't count
// (a restore of it finishes their work). Where the one found is a stopped restore of another
// unfinished set, that other set is the one to put back, and is given. A damaged set (one that
// can't be read whole) counts over every file of the directories it still names, or over all
// when it names none.
std::optional<BackupSet> FindUnfinishedSet(const std::filesystem::path& root, const RunPlan& plan,
                                           FileAccess& files, const std::string& exceptSet = {});

// Holds a run's locks from Enter until it is destroyed (or Enter is called again).
class RunGuard {
public:
    // Takes the locks of the plan's directories, then, unless `force`, looks for an unfinished
    // set (FindUnfinishedSet). On a refusal no lock is kept. Throws quiltera::Error when a lock
    // fails unexpectedly or a set can't be listed.
    std::optional<RunRefusal> Enter(const RunPlan& plan, FileAccess& files,
                                    const std::filesystem::path& root, bool force,
                                    const std::string& exceptSet = {});
    // Releases the locks before the guard goes.
    void Leave() noexcept {
        if (locks_) locks_->Release();
    }

private:
    std::optional<DirectoryLocks> locks_;  // through the files of the run entered last
};

}  // namespace quiltera
