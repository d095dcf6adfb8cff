#include "cli/safety_commands.h"

#include <algorithm>
#include <iostream>

#include "cli/commands.h"
#include "cli/console.h"
#include "safety/backup_location.h"
#include "safety/backup_run.h"
#include "safety/backup_set.h"
#include "safety/preview_report.h"
#include "safety/recording_file_access.h"
#include "safety/restore.h"

namespace quiltera::cli {
namespace {

// The set named `name` in the backup folder; nullopt (after the message) when there is none.
std::optional<BackupSet> FindSet(const std::string& name) {
    const std::filesystem::path root = BackupRoot();
    for (BackupSet& set : ListBackupSets(root)) {
        if (set.name == name) return std::move(set);
    }
    std::cerr << MessageText("RESTORE FAIL: no backup set " + name + " in " + PathUtf8(root))
              << '\n';
    return std::nullopt;
}

void PrintEntry(const BackupEntry& entry) {
    std::cout << MessageText(PathUtf8(entry.file));
    if (entry.layer) {
        std::cout << "\tlayer identifier " << entry.oldId;
        for (int id : entry.writtenIds) std::cout << " -> " << id;
    } else {
        std::cout << (entry.oldText.exists ? "\ttext" : "\ttext, made by the run");
    }
    std::cout << '\n';
}

}  // namespace

bool TakeFlag(std::vector<std::string>& args, std::string_view flag) {
    const auto end = std::remove(args.begin(), args.end(), flag);
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

int RunSafely(const std::string& operation, const std::string& mainDir, bool dryRun,
              const std::function<bool(FileAccess&)>& run) {
    DiskFileAccess disk;
    if (!dryRun) return RunWithBackup(disk, operation, mainDir, run) ? kExitSuccess : kExitFailure;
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
    for (const BackupSet& set : ListBackupSets(BackupRoot())) {
        std::cout << set.name << '\t' << set.time << '\t' << set.operation << '\t' << set.status
                  << '\t' << set.entries.size() << (set.entries.size() == 1 ? " file\t" : " files\t")
                  << MessageText(set.mainDir) << '\n';
    }
    return kExitSuccess;
}

int RunRestore(const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    const bool force = TakeFlag(rest, "--force");
    const auto parsed = ParseArgs(rest, {});
    if (parsed.positional.size() != 1) throw UsageError("SET is needed");
    const std::optional<BackupSet> set = FindSet(parsed.positional[0]);
    if (!set) return kExitFailure;
    DiskFileAccess disk;
    const RestoreResult result = RestoreBackupSet(*set, force, disk, BackupRoot());
    if (result.restored) return kExitSuccess;
    std::cerr << "RESTORE FAIL: files changed since the run; --force overwrites them:\n";
    for (const auto& file : result.changedSince) std::cerr << MessageText(PathUtf8(file)) << '\n';
    return kExitFailure;
}

}  // namespace quiltera::cli
