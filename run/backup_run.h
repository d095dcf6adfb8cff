// One run that writes map files, with its backup: the run does its file access through Files(),
// and every file it replaces is in its backup set first. Every writing operation makes its run
// in one (operations/writing_run.h), and so does a restore:
//
//     BackupRun backup(disk, "join", mainDir, root);
//     backup.SetPlan(plan);
//     try { ok = JoinSourceMaps(mainDir, list, host, backup.Files()); }
//     catch (...) { backup.FinishAfterError(); }
//     backup.Finish(ok ? RunOutcome::Kind::Success : RunOutcome::Kind::Failure);
//
// A run that ends by an exception ends its set as "error"; one that never reaches Finish (a
// kill, a power cut) leaves it "unfinished". Either way the set still holds every file the run
// had begun to replace.
#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "backup/backup_location.h"
#include "backup/backup_recorder.h"
#include "backup/run_outcome.h"
#include "error/error.h"
#include "fileaccess/file_access.h"
#include "run/backup_file_access.h"
#include "run/run_plan.h"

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
    // closed); after a success, what AfterSuccess gave runs while the set's sync waits on the
    // disk, and an exception of it goes up once the set is ended.
    void Finish(RunOutcome::Kind outcome);
    // What reads the result once every write is read back (the check of a join): it reads
    // through Files(), so that the plan's layer files, read before the first write and read
    // back by Finish, aren't read a third time.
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

inline BackupRun::BackupRun(FileAccess& disk, std::string operation, std::string mainDir,
                            std::filesystem::path root)
    : recorder_(disk, std::move(root), std::move(operation), std::move(mainDir)),
      files_(disk, recorder_) {}

inline void BackupRun::Finish(RunOutcome::Kind outcome) {
    if (outcome != RunOutcome::Kind::Success || !afterSuccess_) {
        recorder_.Finish(outcome);
        return;
    }
    // It looks while the set's sync waits on the disk; its failure comes after the set's end,
    // which doesn't depend on it.
    std::exception_ptr lookFailed;
    recorder_.Finish(outcome, [&] {
        try {
            afterSuccess_(files_);
        } catch (...) {
            lookFailed = std::current_exception();
        }
    });
    if (lookFailed) std::rethrow_exception(lookFailed);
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

}  // namespace quiltera
