// One run that writes map files, with its backup: the run does its file access through Files(),
// and every file it replaces is in its backup set first. Used by the window, the layer editing
// and the command-line tool alike:
//
//     GuardedRun run = GuardAndBackUp(disk, "join", mainDir, plan, force, [&](FileAccess& files) {
//         return JoinSourceMaps(mainDir, list, host, files);
//     });
//
// A run that ends by an exception ends its set as "error"; one that never reaches Finish (a
// kill, a power cut) leaves it "unfinished". Either way the set still holds every file the run
// had begun to replace.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "initext/error.h"
#include "join/file_access.h"
#include "safety/backup_file_access.h"
#include "safety/backup_location.h"
#include "safety/backup_recorder.h"
#include "safety/run_guard.h"
#include "safety/run_outcome.h"
#include "safety/run_plan.h"

namespace quiltera {

class BackupRun {
public:
    // `disk` (not owned) does the real reads and writes. `root` defaults to BackupRoot(), which
    // throws quiltera::Error when it can't be found: the run then mustn't start.
    BackupRun(FileAccess& disk, std::string operation, std::string mainDir,
              std::filesystem::path root = BackupRoot());

    // The files the run will write: their old states are stored before its first write.
    void SetPlan(const RunPlan& plan) { files_.SetPlan(plan); }
    // A restore: the set it puts back.
    void SetRestores(std::string setName) { recorder_.SetRestores(std::move(setName)); }
    BackupFileAccess& Files() { return files_; }
    // Ends the set with the outcome (BackupRecorder::Finish, which throws when the set can't be
    // closed), then, after a success, calls what AfterSuccess gave.
    void Finish(RunOutcome::Kind outcome);
    // What reads the result once the set is finished (the check of a join): it reads through
    // Files(), so that the plan's layer files, read before the first write and read back by
    // Finish, aren't read a third time.
    void AfterSuccess(std::function<void(FileAccess&)> look) { afterSuccess_ = std::move(look); }
    // Ends the set of a run that an exception is ending; called inside the handler, it
    // rethrows that exception, with the set's own failure added when the set can't be closed
    // either.
    [[noreturn]] void FinishAfterError();
    // The set folder, empty while nothing has been written.
    const std::filesystem::path& Folder() const { return recorder_.Folder(); }
    const std::string& Name() const { return recorder_.Name(); }
    // The files the run has begun to write so far (a failure message tells them).
    std::size_t ChangedFiles() const { return recorder_.ChangedFiles(); }

private:
    BackupRecorder recorder_;
    BackupFileAccess files_;
    std::function<void(FileAccess&)> afterSuccess_;
};

// Runs `run` (true: success, false: an expected failure, already shown) through a BackupRun
// on `disk` and ends the set with its outcome; an exception marks the set as ended by an error
// and goes on up. Returns what `run` returned. Throws quiltera::Error as BackupRun does.
bool RunWithBackup(FileAccess& disk, std::string operation, std::string mainDir,
                   const std::function<bool(FileAccess&)>& run,
                   std::filesystem::path root = BackupRoot(), const RunPlan& plan = {});
// The same for a face that reports on the run as it goes: `run` gets the BackupRun itself and
// does its file access through its Files().
bool RunInBackupSet(FileAccess& disk, std::string operation, std::string mainDir,
                    const std::function<bool(BackupRun&)>& run, std::filesystem::path root,
                    const RunPlan& plan);

struct GuardedRun {
    std::optional<RunRefusal> refusal;  // set: the run didn't start, nothing was written
    bool ok = false;                    // what the run returned
};

// A writing run as every face starts it: the guard (RunGuard::Enter, `force` skips the look
// for unfinished sets), then RunWithBackup with `plan`, the locks held until it has ended.
GuardedRun GuardAndBackUp(FileAccess& disk, const std::string& operation,
                          const std::string& mainDir, const RunPlan& plan, bool force,
                          const std::function<bool(FileAccess&)>& run,
                          const std::filesystem::path& root = BackupRoot());
// The same with RunInBackupSet.
GuardedRun GuardAndRunInBackupSet(FileAccess& disk, const std::string& operation,
                                  const std::string& mainDir, const RunPlan& plan, bool force,
                                  const std::function<bool(BackupRun&)>& run,
                                  const std::filesystem::path& root);

inline BackupRun::BackupRun(FileAccess& disk, std::string operation, std::string mainDir,
                            std::filesystem::path root)
    : recorder_(disk, std::move(root), std::move(operation), std::move(mainDir)),
      files_(disk, recorder_) {}

inline void BackupRun::Finish(RunOutcome::Kind outcome) {
    recorder_.Finish(outcome);
    if (outcome == RunOutcome::Kind::Success && afterSuccess_) afterSuccess_(files_);
}

inline void BackupRun::FinishAfterError() {
    const std::exception_ptr ended = std::current_exception();
    try {
        recorder_.Finish(RunOutcome::Kind::Error);
    } catch (const Error& closing) {
        try {
            std::rethrow_exception(ended);
        } catch (const Error& error) {
            throw Error(std::string(error.what()) + "\n" + closing.what());
        }
    }
    std::rethrow_exception(ended);
}

inline bool RunInBackupSet(FileAccess& disk, std::string operation, std::string mainDir,
                           const std::function<bool(BackupRun&)>& run, std::filesystem::path root,
                           const RunPlan& plan) {
    BackupRun backup(disk, std::move(operation), std::move(mainDir), std::move(root));
    backup.SetPlan(plan);
    bool ok = false;
    try {
        ok = run(backup);
    } catch (...) {
        backup.FinishAfterError();
    }
    backup.Finish(ok ? RunOutcome::Kind::Success : RunOutcome::Kind::Failure);
    return ok;
}

inline bool RunWithBackup(FileAccess& disk, std::string operation, std::string mainDir,
                          const std::function<bool(FileAccess&)>& run, std::filesystem::path root,
                          const RunPlan& plan) {
    return RunInBackupSet(
        disk, std::move(operation), std::move(mainDir),
        [&](BackupRun& backup) { return run(backup.Files()); }, std::move(root), plan);
}

inline GuardedRun GuardAndRunInBackupSet(FileAccess& disk, const std::string& operation,
                                         const std::string& mainDir, const RunPlan& plan,
                                         bool force, const std::function<bool(BackupRun&)>& run,
                                         const std::filesystem::path& root) {
    RunGuard guard;
    GuardedRun result;
    result.refusal = guard.Enter(plan, disk, root, force);
    if (!result.refusal) result.ok = RunInBackupSet(disk, operation, mainDir, run, root, plan);
    return result;
}

inline GuardedRun GuardAndBackUp(FileAccess& disk, const std::string& operation,
                                 const std::string& mainDir, const RunPlan& plan, bool force,
                                 const std::function<bool(FileAccess&)>& run,
                                 const std::filesystem::path& root) {
    return GuardAndRunInBackupSet(
        disk, operation, mainDir, plan, force,
        [&](BackupRun& backup) { return run(backup.Files()); }, root);
}

}  // namespace quiltera
