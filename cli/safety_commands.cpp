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
              RunFlags flags, const std::function<bool(FileAccess&)>& run) {
    DiskFileAccess disk;
    const std::filesystem::path root = BackupRoot();
    if (!flags.dryRun) {
        const GuardedRun result = GuardAndRunInBackupSet(
            disk, operation, mainDir, plan, flags.force,
            [&](BackupRun& backup) { return RunWithNote(backup, run); }, root);
        if (result.refusal) TellRefusal(*result.refusal);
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
    return ok ? kExitSuccess : kExitFailure;
}

int RunBackups(const std::vector<std::string>& args) {
    const auto parsed = ParseArgs(args, {});
    if (parsed.positional.size() > 1) throw UsageError("at most one SET");
    if (parsed.positional.size() == 1) {
        const std::optional<BackupSet> set = FindSet(parsed.positional[0]);
        if (!set) return kExitFailure;
        for (const BackupEntry& entry : set->entries) PrintEntry(entry);
        return kExitSuccess;
    }
    // One set a line: name, time, operation, how it ended, files, main map directory.
    // A damaged set says so, and why in place of the directory.
    for (const BackupSet& set : ListBackupSets(BackupRoot())) {
        if (set.status == "damaged") {
            std::cout << set.name << "\t-\t-\tdamaged\t-\t" << MessageText(set.damage) << '\n';
            continue;
        }
        std::cout << set.name << '\t' << set.time << '\t' << set.operation << '\t' << set.status
                  << (set.restoredBy.empty() ? "" : ", restored") << '\t' << set.fileCount
                  << (set.fileCount == 1 ? " file\t" : " files\t") << MessageText(set.mainDir)
                  << '\n';
    }
    return kExitSuccess;
}

int RunRestore(const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    const bool force = TakeFlag(rest, kForce);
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
    if (result.restored) return kExitSuccess;
    if (result.refusal) {
        TellRefusal(*result.refusal);
        return kExitFailure;
    }
    std::cerr << "RESTORE FAIL: files changed since the run; --force overwrites them:\n";
    for (const auto& file : result.changedSince) std::cerr << MessageText(PathUtf8(file)) << '\n';
    return kExitFailure;
}

}  // namespace quiltera::cli
