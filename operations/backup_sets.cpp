/*
 * Carries out the backup set commands, each giving an Outcome that holds the sets or files
 * concerned, or a failure text. ShowSet and VerifySet start from a name, which FindListedSet looks
 * up in the listing, and then load the set's contents. RemoveSet and FinishSet take a summary that
 * was already listed, and both refuse before they change anything on disk.
 */
#include "operations/backup_sets.h"

#include <utility>

#include "os/path_utf8.h"
#include "run/restore.h"
#include "run/set_verify.h"

namespace quiltera {
namespace {

std::string DamagedText(const BackupSet& set) {
    return "BACKUPS FAIL: backup set " + set.name + " is damaged (" + set.damage + ")";
}

}  // namespace

std::string ShownStatus(const BackupSet& set) {
    // Both notes can follow one status: first the end time of a set that wasn't closed, then ",
    // restored".
    std::string status = StatusText(set.status);
    if (!set.ended.empty()) status += " (ended: " + set.ended + ", not closed)";
    if (!set.restoredBy.empty()) status += ", restored";
    return status;
}

Outcome ListSets(FileAccess& disk, const std::filesystem::path& root) {
    Outcome outcome;
    outcome.sets = ListBackupSets(disk, root);
    return outcome;
}

Outcome FindListedSet(const std::string& name, FileAccess& disk,
                      const std::filesystem::path& root) {
    for (BackupSet& set : ListBackupSets(disk, root)) {
        if (set.name != name) continue;
        Outcome outcome;
        // The list is a temporary of this loop and the function returns at once, so the set can be
        // moved out of it.
        outcome.sets.push_back(std::move(set));
        return outcome;
    }
    return Outcome::Failure("BACKUPS FAIL: no backup set " + name + " in " + PathUtf8(root));
}

Outcome ShowSet(const std::string& name, FileAccess& disk, const std::filesystem::path& root) {
    Outcome outcome = FindListedSet(name, disk, root);
    if (!outcome.Ok()) return outcome;
    BackupSet& set = outcome.sets.front();
    set = LoadWhatCanBeRead(disk, set);
    if (set.Damaged()) {
        // The kind is set on the existing outcome, because a new one from Outcome::Failure would
        // not carry the set.
        outcome.kind = OutcomeKind::Failed;
        outcome.message = DamagedText(set) + "; the files listed are what can still be read of it";
    }
    return outcome;
}

Outcome RemoveSet(const BackupSet& summary, bool force, FileAccess& disk) {
    if (summary.Unfinished() && !force) {
        return Outcome::Failure("BACKUPS FAIL: backup set " + summary.name + " is " +
                                StatusText(summary.status) +
                                ": it is the only way back for the files its run changed. "
                                "Restore it first, or remove it with --force to keep the maps "
                                "as they are.");
    }
    RemoveBackupSet(disk, summary);
    Outcome outcome;
    outcome.sets.push_back(summary);
    return outcome;
}

Outcome FinishSet(const BackupSet& summary, FileAccess& disk) {
    // The decision rests on the set as loaded now, since the summary may be older; a damaged one
    // is judged by its summary without loading.
    const BackupSet set = summary.Damaged() ? summary : LoadBackupSet(disk, summary.folder);
    // All three must hold: unfinished, not restored, and with an end recorded. An unfinished set
    // with an empty `ended` belongs to a stopped run, so it is refused with the restore hint.
    if (set.status != SetStatus::Unfinished || !set.restoredBy.empty() || set.ended.empty()) {
        return Outcome::Failure("BACKUPS FAIL: backup set " + set.name + " is " + ShownStatus(set) +
                                ": only a set whose run ended but couldn't close it can be "
                                "closed; a stopped run's set is put back with: quiltera-cli "
                                "restore " +
                                set.name);
    }
    Outcome outcome;
    // Compared before closing, so that one differing file is enough to leave the set open.
    outcome.files = FilesNotAsRunLeftThem(set, disk);
    if (!outcome.files.empty()) {
        outcome.kind = OutcomeKind::FilesChanged;
        outcome.message = "BACKUPS FAIL: files not as the run left them; the set stays open:";
        return outcome;
    }
    CloseBackupSet(disk, set);
    outcome.sets.push_back(set);
    return outcome;
}

Outcome VerifySet(const std::string& name, FileAccess& disk, const std::filesystem::path& root) {
    Outcome outcome = FindListedSet(name, disk, root);
    if (!outcome.Ok()) return outcome;
    // Damage is ruled out on the summary, before the full load.
    if (outcome.sets.front().Damaged()) return Outcome::Failure(DamagedText(outcome.sets.front()));
    const BackupSet set = LoadBackupSet(disk, outcome.sets.front().folder);
    // Files that differ don't make this a failure; they are reported through `verified`.
    outcome.verified = VerifyBackupSet(set, disk);
    outcome.sets = {set};
    return outcome;
}

}  // namespace quiltera
