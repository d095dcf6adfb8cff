/*
 * Puts the files of a backup set back into their state before the run. Each file's present state
 * is compared with its old state and the states the run wrote; a file matching none of them has
 * changed since, and stops the restore unless it is forced. The restore is itself a backup run,
 * and its writes go through that run's file access.
 */
#include "safety/restore.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "initext/atomic_file.h"
#include "initext/error.h"
#include "safety/backup_run.h"

namespace quiltera {

namespace fs = std::filesystem;

namespace {

// An absent file is nullopt, which differs from an empty string, so a missing file and an empty
// one never compare equal.
std::optional<std::string> StoredText(const BackupSet& set, const TextState& state) {
    if (!state.exists) return std::nullopt;
    return ReadFileBytes(set.folder / state.blob);
}

std::optional<std::string> PresentText(const fs::path& file, FileAccess& disk) {
    if (!disk.FileExists(file)) return std::nullopt;
    return ReadFileBytes(file);
}

// True when the file is in its old state already; false when it holds a state the run wrote.
// Nullopt when it holds neither.
std::optional<bool> IsBackInOldState(const BackupSet& set, const BackupEntry& entry,
                                     FileAccess& disk) {
    if (entry.layer) {
        int present = disk.ReadLayerId(entry.file);
        // The old state is tested first: if the run also wrote that same identifier, the file
        // counts as restored already.
        if (present == entry.oldId) return true;
        bool written = std::find(entry.writtenIds.begin(), entry.writtenIds.end(), present) !=
                       entry.writtenIds.end();
        return written ? std::optional<bool>(false) : std::nullopt;
    }
    std::optional<std::string> present = PresentText(entry.file, disk);
    if (present == StoredText(set, entry.oldText)) return true;
    for (const TextState& state : entry.writtenTexts) {
        if (present == StoredText(set, state)) return false;
    }
    return std::nullopt;
}

}  // namespace

std::vector<fs::path> FilesChangedSince(const BackupSet& set, FileAccess& disk) {
    std::vector<fs::path> changed;
    for (const BackupEntry& entry : set.entries) {
        // Tests whether there is an answer, not what it is: a contained false means a state the
        // run wrote, which isn't a foreign change.
        if (!IsBackInOldState(set, entry, disk)) changed.push_back(entry.file);
    }
    return changed;
}

void RestoreFiles(const BackupSet& set, BackupFileAccess& files) {
    // Last first written goes back first: entries A, B, C are restored as C, B, A.
    for (auto it = set.entries.rbegin(); it != set.entries.rend(); ++it) {
        const BackupEntry& entry = *it;
        // Both false and nullopt go on to the write, so a forced restore overwrites foreign
        // changes as well.
        if (IsBackInOldState(set, entry, files) == true) continue;
        if (entry.layer) {
            if (!files.WriteLayerId(entry.file, entry.oldId)) {
                throw Error("Cannot restore the layer identifier of " + entry.file.string() +
                            ": the file can't be opened for update");
            }
        } else if (entry.oldText.exists) {
            files.WriteBytes(entry.file, *StoredText(set, entry.oldText));
        } else {
            files.RemoveFile(entry.file);
        }
    }
}

RestoreResult RestoreBackupSet(const BackupSet& set, bool force, FileAccess& disk,
                               const fs::path& root) {
    RestoreResult result;
    result.changedSince = FilesChangedSince(set, disk);
    // Returns before a BackupRun exists, with `restored` not set and the changed files listed for
    // the caller.
    if (!result.changedSince.empty() && !force) return result;
    BackupRun run(disk, "restore", set.mainDir, root);
    try {
        RestoreFiles(set, run.Files());
    } catch (...) {
        // Ends the run as an error before the exception goes on; files restored up to then stay
        // restored.
        run.Finish(RunOutcome::Kind::Error);
        throw;
    }
    run.Finish(RunOutcome::Kind::Success);
    result.restored = true;
    return result;
}

}  // namespace quiltera
