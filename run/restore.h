// Restoring a backup set: every file goes back to its state before the run (text files whole
// and atomically, layer identifiers in their two bytes), provided each still holds what the run
// wrote. The restore is a run of its own with its own backup set, so it can be undone too.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_set.h"
#include "fileaccess/file_access.h"
#include "run/backup_file_access.h"
#include "run/run_guard.h"

namespace quiltera {

// Why `set` can't be restored at all, nullopt when it can: a set of the first format whose
// paths are relative (it didn't record the folder they are relative to, so restoring them from
// here could rewrite another copy of the maps), a damaged one, or an unfinished one that holds
// stored texts its journal names none of (the message lists them).
// Reads the set's folder through `files`.
std::optional<std::string> WhyNotRestorable(const BackupSet& set, FileAccess& files);

// The files of `set` that hold neither a state the run wrote nor their state before it: they
// have changed since, and a restore would overwrite someone else's work. Files already back in
// their old state count as unchanged. Throws quiltera::Error when a stored text can't be read.
std::vector<std::filesystem::path> FilesChangedSince(const BackupSet& set, FileAccess& disk);

// The files of `set` that aren't as its run left them: holding another state than the last
// one the run wrote (or, for a file the run didn't reach, than its old state). A set whose run
// ended can be closed (CloseBackupSet) only when there are none. Throws quiltera::Error when a
// stored text can't be read.
std::vector<std::filesystem::path> FilesNotAsRunLeftThem(const BackupSet& set, FileAccess& disk);

// Puts every file of `set` back, the last written first, through `files` (whose recorder
// makes the restore's own set). A file the run created is deleted; the temporary files that
// killed saves of its text files left are removed. A layer file of a set whose
// run was stopped is taken as written by the run when it holds another identifier than before.
// Files already in their old state are left alone. Throws quiltera::Error when a file can't be put
// back; those restored before stay restored (and backed up).
void RestoreFiles(const BackupSet& set, BackupFileAccess& files);

struct RestoreResult {
    std::optional<RunRefusal> refusal;  // busy, or another unfinished set: nothing was written
    std::vector<std::filesystem::path> changedSince;  // as FilesChangedSince found them
    bool restored = false;                            // false: refused, nothing was written
    std::size_t written = 0;  // files the restore wrote; 0: every one was back already
    std::string ownSet;       // restored: the restore's own backup set, empty if it wrote nothing
};

// The whole restore: takes the locks and looks for other unfinished sets on its files
// (RunGuard; `set` itself excepted), checks the files, and unless refused, or some changed
// since and `force` is false, restores them all as a run "restore" with its backup set in
// `root`, then marks `set` restored, and earlier restores of it that were stopped. `force`
// also runs over another unfinished set. Nothing is restored partly on a refusal: a set's
// files belong together (the map.ini that names the maps, their export.cfg and identifiers).
// Throws quiltera::Error as RestoreFiles does, and with the text of WhyNotRestorable.
RestoreResult RestoreBackupSet(const BackupSet& set, bool force, FileAccess& disk,
                               const std::filesystem::path& root);

}  // namespace quiltera
