// Restoring a backup set as every face does it: the set found by its name or chosen from the
// list, whether it can be put back at all, the files changed since its run, and the restore
// itself (a run of its own, with its own set), one outcome out.
#pragma once

#include <filesystem>
#include <string>

#include "backup/backup_set.h"
#include "fileaccess/file_access.h"
#include "operations/outcome.h"

namespace quiltera {

// What a restore of the listed set `summary` would meet, before anyone is asked: Done with
// the set loaded whole (sets) and the files changed since its run (files), or Failed with the
// reason it can't be restored (WhyNotRestorable). Throws quiltera::Error when the set can't be
// loaded or a stored text can't be read.
Outcome LookAtRestore(const BackupSet& summary, FileAccess& disk);

// Puts the files of `set` (loaded whole) back, with the restore's own set in `root`; `force`
// overwrites files changed since and runs over another unfinished set. Done: `written` files
// put back (0: every one was back already), `set` the restore's own, `message` its line on
// the command line. Failed: the set can't be restored (why). Refused: another run or set
// stands in the way (the command line's text with its remedy, the window's without).
// FilesChanged: without `force`, `files` changed since the run; nothing was put back (the
// command line's line goes before them, the window's text names them). The command line's
// texts are the lines it prints ("RESTORE FAIL: ..."). Throws quiltera::Error
// as RestoreBackupSet does.
Outcome RestoreSet(const BackupSet& set, bool force, Face face, FileAccess& disk,
                   const std::filesystem::path& root);

// RestoreSet for the set named `name` in `root`; Failed (the command line's line) when there
// is none, or it is damaged.
Outcome RestoreNamedSet(const std::string& name, bool force, Face face, FileAccess& disk,
                        const std::filesystem::path& root);

}  // namespace quiltera
