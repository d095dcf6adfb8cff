#include "cli/safety_commands.h"

#include <algorithm>
#include <iostream>

#include "cli/commands.h"
#include "cli/console.h"
#include "initext/error.h"
#include "initext/path_utf8.h"
#include "join/disk_file_access.h"
#include "safety/backup_location.h"
#include "safety/backup_run.h"
#include "safety/backup_set.h"
#include "safety/entry_change.h"
#include "safety/preview_report.h"
#include "safety/recording_file_access.h"
#include "safety/restore.h"
#include "safety/run_guard.h"
#include "safety/run_summary.h"
#include "safety/set_verify.h"

namespace quiltera::cli {
namespace {

// The set named `name` in the backup folder with its files; nullopt (after the message) when
// there is none or it is damaged.
std::optional<BackupSet> FindSet(const std::string& name) {
    const std::filesystem::path root = BackupRoot();
    for (BackupSet& set : ListBackupSets(root)) {
        if (set.name != name) continue;
        std::string damage = set.damage;
        if (damage.empty()) {
            try {
                return LoadBackupSet(set.folder);
            } catch (const Error& e) {
                damage = e.what();
            }
        }
        std::string text = "RESTORE FAIL: backup set " + name;
        text += " is damaged (" + damage + ")";
        std::cerr << MessageText(text) << '\n';
        return std::nullopt;
    }
    std::cerr << MessageText("RESTORE FAIL: no backup set " + name + " in " + PathUtf8(root))
              << '\n';
    return std::nullopt;
}

void TellRefusal(const RunRefusal& refusal) {
    std::string text = DescribeRefusal(refusal);
    if (refusal.kind == RunRefusal::Kind::Busy) {
        text += " Try again when that run has ended.";
    } else if (refusal.set.Damaged()) {
        text += " Look at it with: quiltera-cli backups " + refusal.set.name +
                ", then remove it with: quiltera-cli backups --remove " + refusal.set.name +
                " --force (or run again with --force to write over the files as they are).";
    } else if (!refusal.set.ended.empty()) {
        text +=
            " Its run ended but couldn't close the set: close it with: quiltera-cli backups "
            "--finish " +
            refusal.set.name + ", or put its files back with: quiltera-cli restore " +
            refusal.set.name + ".";
    } else {
        text += " Put its files back first with: quiltera-cli restore " + refusal.set.name +
                " (or run again with --force to write over them as they are).";
    }
    std::cerr << MessageText(text) << '\n';
}

void PrintEntry(const BackupEntry& entry) {
    std::cout << MessageText(PathUtf8(entry.file));
    if (entry.layer) {
        std::cout << "\tlayer identifier " << entry.oldId;
        for (int id : entry.writtenIds) std::cout << " -> " << id;
    } else {
        // "text replaced" stays "text"; "deleted by the run" becomes "text, deleted by the run".
        std::string change = DescribeChange(entry);
        if (change.starts_with("text ")) change.erase(0, 5);
        std::cout << "\ttext" << (change == "replaced" ? "" : ", " + change);
    }
    std::cout << '\n';
}

// What a run stopped part-way had changed, and the command that puts it back.
std::string PartWayNote(const BackupRun& run) {
    const std::size_t n = run.ChangedFiles();
    return "the run had changed " + std::to_string(n) + (n == 1 ? " file" : " files") +
           " before it stopped; quiltera-cli restore " + run.Name() + " puts them back";
}

// `run` in its backup set, with the note of a stop part-way.
bool RunWithNote(BackupRun& backup, const std::function<bool(FileAccess&)>& run) {
    bool ok = false;
    try {
        ok = run(backup.Files());
    } catch (const std::exception& e) {
        if (backup.ChangedFiles() == 0) throw;
        throw Error(std::string(e.what()) + " (" + PartWayNote(backup) + ")");
    }
    if (!ok && backup.ChangedFiles() > 0) {
        std::string note = PartWayNote(backup);
        note[0] = 'T';
        std::cerr << MessageText(note) << ".\n";
    }
    return ok;
}

}  // namespace

bool TakeFlag(std::vector<std::string>& args, std::string_view flag) {
    const auto end = std::remove(args.begin(), args.end(), flag);
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

int RunSafely(const std::string& operation, const std::string& mainDir, const RunPlan& plan,
              RunFlags flags, const std::function<bool(FileAccess&)>& run,
              const RunSummary& summary, const std::function<void(FileAccess&)>& afterwards) {
    DiskFileAccess disk;
    const std::filesystem::path root = BackupRoot();
    if (!flags.dryRun) {
        std::string set;
        const GuardedRun result = GuardAndRunInBackupSet(
            disk, operation, mainDir, plan, flags.force,
            [&](BackupRun& backup) {
                if (afterwards) backup.AfterSuccess(afterwards);
                const bool ok = RunWithNote(backup, run);
                set = backup.Name();
                return ok;
            },
            root);
        if (result.refusal) TellRefusal(*result.refusal);
        if (result.ok && !flags.quiet) std::cerr << MessageText(summary(set)) << '\n';
        return result.ok ? kExitSuccess : kExitFailure;
    }
    // The preview refuses as the run would, so that it ends the same way.
    RunGuard guard;
    if (auto refusal = guard.Enter(plan, disk, root, flags.force)) {
        TellRefusal(*refusal);
        return kExitFailure;
    }
    RecordingFileAccess recording(disk);
    auto print = [&] { std::cout << FormatPreview(recording.Changes(), ConsoleText, MessageText); };
    bool ok = false;
    try {
        ok = run(recording);
    } catch (...) {
        print();  // what the run would write before the error stops it
        throw;
    }
    print();
    if (ok && afterwards) afterwards(recording);
    return ok ? kExitSuccess : kExitFailure;
}

namespace {

// How a set's run ended as the listing shows it.
std::string ShownStatus(const BackupSet& set) {
    std::string status = set.status;
    if (!set.ended.empty()) status += " (ended: " + set.ended + ", not closed)";
    if (!set.restoredBy.empty()) status += ", restored";
    return status;
}

void PrintSetLine(const BackupSet& set) {
    const auto shown = [](const std::string& text) { return text.empty() ? "-" : text; };
    std::cout << set.name << '\t' << shown(set.time) << '\t' << shown(set.operation) << '\t'
              << ShownStatus(set) << '\t' << set.fileCount
              << (set.fileCount == 1 ? " file\t" : " files\t");
    // A damaged set says why in place of the directory, with the directory it still names.
    if (set.Damaged()) {
        std::cout << MessageText(set.damage);
        if (!set.mainDir.empty())
            std::cout << " (main map directory " << MessageText(set.mainDir) << ")";
    } else {
        std::cout << MessageText(set.mainDir);
    }
    std::cout << '\n';
}

// The set named `name` as the listing has it (a damaged one with what it still says).
std::optional<BackupSet> ListedSet(const std::string& name) {
    for (BackupSet& set : ListBackupSets(BackupRoot())) {
        if (set.name == name) return std::move(set);
    }
    std::cerr << MessageText("BACKUPS FAIL: no backup set " + name + " in " +
                             PathUtf8(BackupRoot()))
              << '\n';
    return std::nullopt;
}

int RemoveSet(const std::string& name, bool force) {
    const std::optional<BackupSet> set = ListedSet(name);
    if (!set) return kExitFailure;
    if (set->Unfinished() && !force) {
        std::cerr << MessageText("BACKUPS FAIL: backup set " + name + " is " + set->status +
                                 ": it is the only way back for the files its run changed. " +
                                 "Restore it first, or remove it with --force to keep the " +
                                 "maps as they are.")
                  << '\n';
        return kExitFailure;
    }
    DiskFileAccess disk;
    RemoveBackupSet(disk, *set);
    std::cout << "Removed backup set " << name << " (" << MessageText(PathUtf8(set->folder))
              << ")\n";
    return kExitSuccess;
}

int FinishSet(const std::string& name) {
    std::optional<BackupSet> set = ListedSet(name);
    if (!set) return kExitFailure;
    if (!set->Damaged()) set = LoadBackupSet(set->folder);
    if (set->status != "unfinished" || !set->restoredBy.empty() || set->ended.empty()) {
        std::cerr << MessageText("BACKUPS FAIL: backup set " + name + " is " + ShownStatus(*set) +
                                 ": only a set whose run ended but couldn't close it can be " +
                                 "closed; a stopped run's set is put back with: quiltera-cli " +
                                 "restore " + name)
                  << '\n';
        return kExitFailure;
    }
    DiskFileAccess disk;
    const std::vector<std::filesystem::path> changed = FilesNotAsRunLeftThem(*set, disk);
    if (!changed.empty()) {
        std::cerr << "BACKUPS FAIL: files not as the run left them; the set stays open:\n";
        for (const auto& file : changed) std::cerr << MessageText(PathUtf8(file)) << '\n';
        return kExitFailure;
    }
    CloseBackupSet(disk, *set);
    std::cout << "Closed backup set " << name << " (" << set->ended << ")\n";
    return kExitSuccess;
}

}  // namespace

// Each file the set's run wrote, "as left" or "changed", then a summary; exit status 1 when one
// has changed.
int VerifySet(const std::string& name) {
    std::optional<BackupSet> set = ListedSet(name);
    if (!set) return kExitFailure;
    if (set->Damaged()) {
        std::cerr << MessageText("BACKUPS FAIL: backup set " + name + " is damaged (" +
                                 set->damage + ")")
                  << '\n';
        return kExitFailure;
    }
    set = LoadBackupSet(set->folder);
    DiskFileAccess disk;
    const auto files = VerifyBackupSet(*set, disk);
    std::size_t changed = 0;
    for (const auto& file : files) {
        changed += file.asLeft ? 0 : 1;
        std::cout << (file.asLeft ? "as left\t" : "changed\t") << MessageText(PathUtf8(file.file))
                  << '\n';
    }
    if (changed == 0) {
        std::cout << "All " << files.size() << " files are as the run of " << name
                  << " left them.\n";
        return kExitSuccess;
    }
    std::cout << changed << " of " << files.size() << " files have changed since the run of "
              << name << ".\n";
    return kExitFailure;
}

int RunBackups(const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    const bool force = TakeFlag(rest, kForce);
    const auto parsed = ParseArgs(rest, {"--remove", "--finish", "--verify"});
    const bool remove = parsed.options.count("--remove") != 0;
    const bool finish = parsed.options.count("--finish") != 0;
    const bool verify = parsed.options.count("--verify") != 0;
    if (parsed.positional.size() > 1) throw UsageError("at most one SET");
    if ((remove || finish || verify) && parsed.positional.size() != 1)
        throw UsageError("SET is needed");
    if (int(remove) + int(finish) + int(verify) > 1)
        throw UsageError("one of --remove, --finish and --verify");
    if (force && !remove) throw UsageError("--force goes with --remove");
    if (remove) return RemoveSet(parsed.positional[0], force);
    if (finish) return FinishSet(parsed.positional[0]);
    if (verify) return VerifySet(parsed.positional[0]);
    if (parsed.positional.size() == 1) {
        std::optional<BackupSet> set = ListedSet(parsed.positional[0]);
        if (!set) return kExitFailure;
        set = LoadWhatCanBeRead(*set);
        for (const BackupEntry& entry : set->entries) PrintEntry(entry);
        if (!set->Damaged()) return kExitSuccess;
        std::cerr << MessageText("BACKUPS FAIL: backup set " + set->name + " is damaged (" +
                                 set->damage + "); the files listed are what can still be read " +
                                 "of it")
                  << '\n';
        return kExitFailure;
    }
    // One set a line: name, time, operation, how it ended, files, main map directory.
    for (const BackupSet& set : ListBackupSets(BackupRoot())) PrintSetLine(set);
    return kExitSuccess;
}

int RunRestore(const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    const bool force = TakeFlag(rest, kForce);
    const bool quiet = TakeFlag(rest, kQuiet);
    const auto parsed = ParseArgs(rest, {});
    if (parsed.positional.size() != 1) throw UsageError("SET is needed");
    const std::optional<BackupSet> set = FindSet(parsed.positional[0]);
    if (!set) return kExitFailure;
    if (auto why = WhyNotRestorable(*set)) {
        std::cerr << MessageText("RESTORE FAIL: " + *why) << '\n';
        return kExitFailure;
    }
    DiskFileAccess disk;
    const RestoreResult result = RestoreBackupSet(*set, force, disk, BackupRoot());
    // The one line that says what the restore did, also when every file was back already.
    if (result.restored) {
        if (quiet) return kExitSuccess;
        if (result.written == 0) {
            std::cerr << "Nothing to put back: every file of backup set " << set->name
                      << " holds its state before the run.\n";
        } else {
            std::cerr << MessageText(RestoreSummary(result.written, set->name, result.ownSet))
                      << '\n';
        }
        return kExitSuccess;
    }
    if (result.refusal) {
        TellRefusal(*result.refusal);
        return kExitFailure;
    }
    std::cerr << "RESTORE FAIL: files changed since the run; --force overwrites them:\n";
    for (const auto& file : result.changedSince) std::cerr << MessageText(PathUtf8(file)) << '\n';
    return kExitFailure;
}

}  // namespace quiltera::cli
