#include "run/restore.h"

#include <algorithm>
#include <optional>
#include <string>

#include "error/error.h"
#include "run/backup_run.h"

namespace quiltera {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> StoredText(const BackupSet& set, const TextState& state,
                                      FileAccess& files) {
    if (!state.exists) return std::nullopt;
    return files.ReadBytes(set.folder / state.blob);
}

std::optional<std::string> PresentText(const fs::path& file, FileAccess& disk) {
    if (!disk.FileExists(file)) return std::nullopt;
    return disk.ReadBytes(file);
}

// True when the file is in its old state already; false when it holds a state the run wrote.
// Nullopt when it holds neither.
std::optional<bool> IsBackInOldState(const BackupSet& set, const BackupEntry& entry,
                                     FileAccess& disk) {
    if (entry.layer) {
        int present = disk.ReadLayerId(entry.file);
        if (present == entry.oldId) return true;
        // A stopped run's journal holds the old identifiers alone.
        if (entry.writtenIds.empty())
            return present >= 0 ? std::optional<bool>(false) : std::nullopt;
        bool written = std::find(entry.writtenIds.begin(), entry.writtenIds.end(), present) !=
                       entry.writtenIds.end();
        return written ? std::optional<bool>(false) : std::nullopt;
    }
    std::optional<std::string> present = PresentText(entry.file, disk);
    if (present == StoredText(set, entry.oldText, disk)) return true;
    for (const TextState& state : entry.writtenTexts) {
        if (present == StoredText(set, state, disk)) return false;
    }
    return std::nullopt;
}

// The set with every path absolute: a first-format set's relative paths taken from the folder
// its run was started in, when it recorded one.
BackupSet Resolved(const BackupSet& set) {
    BackupSet resolved = set;
    for (BackupEntry& entry : resolved.entries) {
        if (!entry.file.is_absolute() && !set.workDir.empty())
            entry.file = set.workDir / entry.file;
    }
    return resolved;
}

// The stored texts of an unfinished set whose journal names none of them: a set whose record
// reached the disk after the writes it describes (an earlier version's, after a power cut, or
// a disk that lies) can't tell which files the run changed.
std::optional<std::string> UnnamedStoredTexts(const BackupSet& set, FileAccess& files) {
    if (set.status != SetStatus::Unfinished || set.folder.empty()) return std::nullopt;
    for (const BackupEntry& entry : set.entries) {
        if (!entry.layer) return std::nullopt;
    }
    std::vector<std::string> stored;
    for (const fs::path& file : files.ListFiles(set.folder)) {
        const std::string name = file.filename().string();
        if (name.find(".old") != std::string::npos || name.find(".new") != std::string::npos)
            stored.push_back(name);
    }
    if (stored.empty()) return std::nullopt;
    std::sort(stored.begin(), stored.end());
    std::string text = "Backup set " + set.name + " holds stored texts that its journal doesn't " +
                       "name (its record was cut short), so it can't tell which files to put " +
                       "back; put them back by hand from " + set.folder.string() + ":";
    for (const std::string& name : stored) text += " " + name;
    return text;
}

RunPlan PlanOf(const BackupSet& set) {
    RunPlan plan;
    for (const BackupEntry& entry : set.entries) {
        (entry.layer ? plan.layerFiles : plan.textFiles).push_back(entry.file);
    }
    return plan;
}

}  // namespace

std::optional<std::string> WhyNotRestorable(const BackupSet& set, FileAccess& files) {
    if (set.Damaged()) return set.damage;
    if (auto unnamed = UnnamedStoredTexts(set, files)) return unnamed;
    if (!set.workDir.empty()) return std::nullopt;
    for (const BackupEntry& entry : set.entries) {
        if (!entry.file.is_absolute()) {
            return "Backup set " + set.name + " was made by an earlier version, which kept " +
                   "the paths as they were given (" + entry.file.string() + ") and not the " +
                   "folder they started from, so it can't tell where its files are; restore " +
                   "them by hand from " + set.folder.string();
        }
    }
    return std::nullopt;
}

std::vector<fs::path> FilesChangedSince(const BackupSet& given, FileAccess& disk) {
    const BackupSet set = Resolved(given);
    std::vector<fs::path> changed;
    for (const BackupEntry& entry : set.entries) {
        if (!IsBackInOldState(set, entry, disk)) changed.push_back(entry.file);
    }
    return changed;
}

std::vector<fs::path> FilesNotAsRunLeftThem(const BackupSet& given, FileAccess& disk) {
    const BackupSet set = Resolved(given);
    std::vector<fs::path> changed;
    for (const BackupEntry& entry : set.entries) {
        bool asLeft = false;
        if (entry.layer) {
            const int left = entry.writtenIds.empty() ? entry.oldId : entry.writtenIds.back();
            asLeft = disk.ReadLayerId(entry.file) == left;
        } else {
            const TextState& left =
                entry.writtenTexts.empty() ? entry.oldText : entry.writtenTexts.back();
            asLeft = PresentText(entry.file, disk) == StoredText(set, left, disk);
        }
        if (!asLeft) changed.push_back(entry.file);
    }
    return changed;
}

void RestoreFiles(const BackupSet& given, BackupFileAccess& files) {
    const BackupSet set = Resolved(given);
    for (auto it = set.entries.rbegin(); it != set.entries.rend(); ++it) {
        const BackupEntry& entry = *it;
        // What a killed save of the file left beside it goes with the run it belonged to.
        if (!entry.layer) files.RemoveLeftoverTemps(entry.file);
        if (IsBackInOldState(set, entry, files) == true) continue;
        if (entry.layer) {
            if (!files.WriteLayerId(entry.file, entry.oldId)) {
                throw Error("Cannot restore the layer identifier of " + entry.file.string() +
                            ": the file can't be opened for update");
            }
        } else if (entry.oldText.exists) {
            files.WriteBytes(entry.file, *StoredText(set, entry.oldText, files));
        } else {
            files.RemoveFile(entry.file);
        }
    }
}

RestoreResult RestoreBackupSet(const BackupSet& given, bool force, FileAccess& disk,
                               const fs::path& root) {
    if (auto why = WhyNotRestorable(given, disk)) throw Error(*why);
    const BackupSet set = Resolved(given);
    RestoreResult result;
    RunGuard guard;
    const RunPlan plan = PlanOf(set);
    result.refusal = guard.Enter(plan, disk, root, force, set.name);
    if (result.refusal) return result;
    result.changedSince = FilesChangedSince(set, disk);
    if (!result.changedSince.empty() && !force) return result;
    BackupRun run(disk, "restore", set.mainDir, root);
    run.SetPlan(plan);
    run.SetRestores(set.name);
    try {
        RestoreFiles(set, run.Files());
    } catch (...) {
        run.FinishAfterError();
    }
    result.written = run.ChangedFiles();
    run.Finish(RunOutcome::Kind::Success);
    result.ownSet = run.Name();
    // Every file was back already when the restore wrote nothing. Earlier restores of the set
    // that were stopped are done with too.
    const std::string by = run.Name().empty() ? "-" : run.Name();
    for (const BackupSet& other : ListBackupSets(disk, root)) {
        if (other.restores == set.name && other.Unfinished()) MarkRestored(disk, other, by);
    }
    MarkRestored(disk, set, by);
    result.restored = true;
    return result;
}

}  // namespace quiltera
