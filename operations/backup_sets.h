// The operations on the backup sets themselves: find one by name, show its files, remove it,
// close the set of a run that ended but couldn't close it, and verify that the maps are as its
// run left them. The Failed texts are the command line's lines ("BACKUPS FAIL: ..."); the
// window chooses its sets from the list and asks before it removes one.
#pragma once

#include <filesystem>
#include <string>

#include "backup/backup_set.h"
#include "fileaccess/file_access.h"
#include "operations/outcome.h"

namespace quiltera {

// Every set in `root`, newest first, as ListBackupSets gives them (in `sets`).
Outcome ListSets(FileAccess& disk, const std::filesystem::path& root);

// The set named `name` in `root` as the listing has it (in `sets`); Failed when there is none.
Outcome FindListedSet(const std::string& name, FileAccess& disk, const std::filesystem::path& root);

// The set named `name` with what can be read of its files (LoadWhatCanBeRead, in `sets`);
// Failed when there is none, and, with the set and its files still given, when it is damaged.
Outcome ShowSet(const std::string& name, FileAccess& disk, const std::filesystem::path& root);

// Removes the listed set `summary`; an unfinished one only with `force` (else Failed: it is
// the only way back for its run's files). Done: the set removed, in `sets`. Throws
// quiltera::Error when it can't be removed.
Outcome RemoveSet(const BackupSet& summary, bool force, FileAccess& disk);

// Closes the listed set `summary` of a run that ended but couldn't close it (else Failed).
// FilesChanged: the files not as its run left them; the set stays open. Done: the set loaded
// whole, in `sets`. Throws quiltera::Error when it can't be read or written.
Outcome FinishSet(const BackupSet& summary, FileAccess& disk);

// Verifies the set named `name`: each file its run wrote, as left or not (`verified`); Failed
// when there is none or it is damaged. Throws quiltera::Error when a file can't be read.
Outcome VerifySet(const std::string& name, FileAccess& disk, const std::filesystem::path& root);

// How a set's run ended as the command line's listing shows it: the status, and for a set
// whose run ended without closing it when, and whether it was restored.
std::string ShownStatus(const BackupSet& set);

}  // namespace quiltera
