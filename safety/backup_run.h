// One run that writes map files, with its backup: the run does its file access through Files(),
// and every file it replaces is in its backup set first. Used by the window, the layer editing
// and the command-line tool alike:
//
//     BackupRun backup(disk, "join", mainDir);
//     bool ok = JoinSourceMaps(mainDir, list, host, backup.Files());
//     backup.Finish(ok ? RunOutcome::Kind::Success : RunOutcome::Kind::Failure);
//
// A run that ends by an exception, or never reaches Finish, leaves its set "unfinished", still
// holding every file it had replaced.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "join/file_access.h"
#include "safety/backup_file_access.h"
#include "safety/backup_location.h"
#include "safety/backup_recorder.h"
#include "safety/run_outcome.h"

namespace quiltera {

class BackupRun {
public:
    // `disk` (not owned) does the real reads and writes. `root` defaults to BackupRoot(), which
    // throws quiltera::Error when it can't be found: the run then mustn't start.
    BackupRun(FileAccess& disk, std::string operation, std::string mainDir,
              std::filesystem::path root = BackupRoot());

    BackupFileAccess& Files() { return files_; }
    // Ends the set with the outcome (BackupRecorder::Finish); never throws.
    void Finish(RunOutcome::Kind outcome) noexcept { recorder_.Finish(outcome); }
    // The set folder, empty while nothing has been written.
    const std::filesystem::path& Folder() const { return recorder_.Folder(); }

private:
    BackupRecorder recorder_;
    BackupFileAccess files_;
};

// Runs `run` (true: success, false: an expected failure, already shown) through a BackupRun
// on `disk` and ends the set with its outcome; an exception marks the set as ended by an error
// and goes on up. Returns what `run` returned. Throws quiltera::Error as BackupRun does.
bool RunWithBackup(FileAccess& disk, std::string operation, std::string mainDir,
                   const std::function<bool(FileAccess&)>& run,
                   std::filesystem::path root = BackupRoot());

inline BackupRun::BackupRun(FileAccess& disk, std::string operation, std::string mainDir,
                            std::filesystem::path root)
    : recorder_(std::move(root), std::move(operation), std::move(mainDir)),
      files_(disk, recorder_) {}

inline bool RunWithBackup(FileAccess& disk, std::string operation, std::string mainDir,
                          const std::function<bool(FileAccess&)>& run,
                          std::filesystem::path root) {
    BackupRun backup(disk, std::move(operation), std::move(mainDir), std::move(root));
    bool ok = false;
    try {
        ok = run(backup.Files());
    } catch (...) {
        backup.Finish(RunOutcome::Kind::Error);
        throw;
    }
    backup.Finish(ok ? RunOutcome::Kind::Success : RunOutcome::Kind::Failure);
    return ok;
}

}  // namespace quiltera
