/*
 * Decides whether a run may start. Enter first locks the directories the run will write in, then
 * searches the backup sets for an unfinished one that shares files with the plan. Readable sets
 * are compared file by file and damaged ones by directory. A refusal carries either the busy
 * directory or the set found, and DescribeRefusal words it for the user. When the run may go
 * ahead, the guard keeps the locks.
 */
#include "run/run_guard.h"

#include <set>

#include "error/error.h"
#include "join/map_files.h"
#include "os/file_identity.h"
#include "os/path_utf8.h"
#include "run/preview_report.h"

namespace quiltera {

namespace fs = std::filesystem;

namespace {

// Touches looks its files up here by FileIdentity too, so both sides must keep using that form.
std::set<fs::path> PlannedIdentities(const RunPlan& plan, FileAccess& files) {
    std::set<fs::path> planned;
    for (const fs::path& file : plan.textFiles) planned.insert(FileIdentity(file));
    for (const fs::path& file : PlannedLayerFiles(plan, files)) planned.insert(FileIdentity(file));
    return planned;
}

// A first-format set may hold paths relative to a folder it didn't record: they name no file
// for sure, and can't make a run refuse.
std::optional<fs::path> EntryPath(const BackupSet& set, const fs::path& file) {
    if (file.is_absolute()) return file;
    if (set.workDir.empty()) return std::nullopt;
    return set.workDir / file;
}

bool Touches(const BackupSet& set, const std::set<fs::path>& planned) {
    for (const BackupEntry& entry : set.entries) {
        auto file = EntryPath(set, entry.file);
        if (file && planned.count(FileIdentity(*file)) != 0) return true;
    }
    return false;
}

// A damaged set can't tell all its files: it touches every file of the directories it still
// names (its main map directory, those of the files it still lists), or any file at all when
// it names none.
bool MayTouch(const BackupSet& set, const RunPlan& plan) {
    // A damaged set that still lists a file in one directory stops a run planned there, even if
    // that run would write only other files in it.
    std::set<fs::path> dirs;
    if (!set.mainDir.empty()) dirs.insert(FileIdentity(MapDirPath(set.mainDir)));
    for (const BackupEntry& entry : set.entries) {
        if (auto file = EntryPath(set, entry.file)) dirs.insert(FileIdentity(file->parent_path()));
    }
    if (dirs.empty()) return true;
    for (const fs::path& dir : PlannedDirectories(plan)) {
        if (dirs.count(FileIdentity(dir)) != 0) return true;
    }
    return false;
}

}  // namespace

// The order of the tests matters: damage is told before anything else, and a set with `ended`
// filled gets the message about closing even if its status is Error.
std::string DescribeRefusal(const RunRefusal& refusal) {
    if (refusal.kind == RunRefusal::Kind::Busy) {
        return "Map directory " + PathUtf8(refusal.busyDir) +
               " is busy: another Quiltera run is writing it. Nothing was changed.";
    }
    const BackupSet& set = refusal.set;
    if (set.Damaged()) {
        return "Backup set " + set.name + " is damaged (" + set.damage + "), so it can't tell " +
               "which files its run had changed, and this run may write some of them. Nothing " +
               "was changed.";
    }
    const std::string earlier = "An earlier " + set.operation + " on " + set.mainDir + " (" +
                                set.time + ", backup set " + set.name + ") ";
    if (!set.ended.empty()) {
        return earlier + "ended but couldn't close its backup set, and this run would write " +
               "over some of its files. Nothing was changed.";
    }
    return earlier + (set.status == SetStatus::Error ? "ended in an error" : "was stopped") +
           " before it had written all its files, and this run would write over some of them. " +
           "Nothing was changed.";
}

// Returns the first set in the list's order that stands in the way, not all of them.
std::optional<BackupSet> FindUnfinishedSet(const fs::path& root, const RunPlan& plan,
                                           FileAccess& files, const std::string& exceptSet) {
    std::optional<std::set<fs::path>> planned;  // only worked out when there is a candidate
    const std::vector<BackupSet> sets = ListBackupSets(files, root, exceptSet);
    for (const BackupSet& summary : sets) {
        if (!summary.Unfinished() || summary.name == exceptSet) continue;
        // A stopped restore of `exceptSet` doesn't block a new one, since RestoreBackupSet marks
        // such sets restored at its end. Without the test for an empty name, a run with no
        // exception would skip every set that isn't a restore.
        if (!exceptSet.empty() && summary.restores == exceptSet) continue;
        // The listing's summary is enough to rule sets out; the entries compared below come from
        // this fuller load, which may also show the set to be damaged.
        const BackupSet set = LoadWhatCanBeRead(files, summary);
        if (set.Damaged()) {
            if (MayTouch(set, plan)) return set;
            continue;
        }
        if (!planned) planned = PlannedIdentities(plan, files);
        if (!Touches(set, *planned)) continue;
        // When the set found is itself a stopped restore, the set it was restoring is reported
        // instead, if that is still unfinished and undamaged. For a restore B of set A the caller
        // gets A, and restoring A also marks B restored.
        for (const BackupSet& target : sets) {
            if (!set.restores.empty() && target.name == set.restores && target.Unfinished() &&
                !target.Damaged()) {
                try {
                    return LoadBackupSet(files, target.folder);
                } catch (const Error&) {
                    // If the target can't be loaded, the stopped restore itself is returned, so
                    // the run is still refused.
                    break;
                }
            }
        }
        return set;
    }
    return std::nullopt;
}

std::optional<RunRefusal> RunGuard::Enter(const RunPlan& plan, FileAccess& files,
                                          const fs::path& root, bool force,
                                          const std::string& exceptSet) {
    locks_.emplace(files);
    // The locks come before the search, so that another run using this guard can't start on the
    // same directories between the search and this run's writes.
    if (auto busy = locks_->TryLock(PlannedDirectories(plan))) {
        RunRefusal refusal;
        refusal.busyDir = *busy;
        return refusal;
    }
    // `force` skips only the search for unfinished sets; a busy directory has refused the run
    // already.
    if (force) return std::nullopt;
    if (auto set = FindUnfinishedSet(root, plan, files, exceptSet)) {
        // A refused run writes nothing, so it gives the directories up at once, even if the guard
        // lives on.
        locks_->Release();
        RunRefusal refusal;
        refusal.kind = RunRefusal::Kind::Unfinished;
        refusal.set = std::move(*set);
        return refusal;
    }
    return std::nullopt;
}

}  // namespace quiltera
