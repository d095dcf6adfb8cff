#include "operations/writing_run.h"

#include <exception>
#include <memory>
#include <optional>

#include "backup/backup_location.h"
#include "error/error.h"
#include "operations/face_texts.h"
#include "operations/restore_run.h"
#include "run/backup_run.h"
#include "run/recording_file_access.h"
#include "run/run_guard.h"

namespace quiltera {
namespace {

// The run's own file access: the cancellable layer over `files` when the face can cancel.
bool RunStep(const RunSteps& steps, FileAccess& files, RunHost& host, Outcome& outcome) {
    RunCancel* cancel = host.Cancel();
    if (!cancel) return steps.run(files, outcome);
    CancellableFileAccess cancellable(files, *cancel);
    return steps.run(cancellable, outcome);
}

// An unexpected error of a run that had begun to write: the same error with what it left and
// the set that puts it back. The command line adds the note to any exception's text, the
// window to quiltera::Error's.
[[noreturn]] void RethrowWithNote(const BackupRun& backup, Face face) {
    try {
        throw;
    } catch (const Error& e) {
        if (backup.ChangedFiles() == 0) throw;
        const std::string note = StoppedNote(backup.ChangedFiles(), backup.Name(), face);
        throw Error(std::string(e.what()) +
                    (face == Face::Window ? "\n" + note : " (" + note + ")"));
    } catch (const std::exception& e) {
        if (backup.ChangedFiles() == 0 || face == Face::Window) throw;
        throw Error(std::string(e.what()) + " (" +
                    StoppedNote(backup.ChangedFiles(), backup.Name(), face) + ")");
    }
}

// What follows a run that went to its end reads through the backup layer, which answers the
// plan's layer files from what it read before the first write and read back at the end.
void BackedUp(const WritingRun& run, FileAccess& disk, RunHost& host, const RunSteps& steps,
              Outcome& outcome) {
    BackupRun backup(disk, run.operation, run.mainDir, run.options.root);
    backup.SetPlan(run.plan);
    if (steps.afterwards)
        backup.AfterSuccess([&](FileAccess& files) { steps.afterwards(files, outcome); });
    bool ok = false;
    try {
        try {
            ok = RunStep(steps, backup.Files(), host, outcome);
        } catch (...) {
            RethrowWithNote(backup, run.options.face);
        }
    } catch (...) {
        backup.FinishAfterError();
    }
    outcome.set = backup.Name();
    outcome.changedFiles = backup.ChangedFiles();
    outcome.kind = ok ? OutcomeKind::Done : OutcomeKind::Failed;
    if (ok && steps.summary) outcome.message = steps.summary(outcome.set);
    backup.Finish(ok ? RunOutcome::Kind::Success : RunOutcome::Kind::Failure);
}

// A dry run ends in its outcome also when an error stops it: what it would have written
// before is part of it.
void Recorded(FileAccess& disk, RunHost& host, const RunSteps& steps, Outcome& outcome) {
    RecordingFileAccess recording(disk);
    bool ok = false;
    try {
        ok = RunStep(steps, recording, host, outcome);
    } catch (const RunCancelled&) {
        throw;
    } catch (const std::exception& e) {
        outcome.kind = OutcomeKind::Errored;
        outcome.message = e.what();
        outcome.error = std::current_exception();
        outcome.changes = recording.Changes();
        return;
    }
    outcome.changes = recording.Changes();
    outcome.kind = ok ? OutcomeKind::Done : OutcomeKind::Failed;
    if (ok && steps.afterwards) steps.afterwards(recording, outcome);
}

// The guard, the run and what follows it, on the thread the host gives them.
Outcome Guarded(const WritingRun& run, FileAccess& disk, RunHost& host, const RunSteps& steps) {
    Outcome outcome;
    RunGuard guard;
    if (auto refusal = guard.Enter(run.plan, disk, run.options.root, run.options.force)) {
        outcome.kind = OutcomeKind::Refused;
        outcome.message = RefusalText(*refusal, run.options.face);
        outcome.refusal = std::move(refusal);
        return outcome;
    }
    try {
        if (run.options.dryRun) {
            Recorded(disk, host, steps, outcome);
        } else {
            BackedUp(run, disk, host, steps, outcome);
        }
    } catch (const RunCancelled&) {
        outcome = {};
        outcome.kind = OutcomeKind::Cancelled;
    }
    return outcome;
}

Outcome Once(const WritingRun& run, FileAccess& disk, RunHost& host, const RunSteps& steps) {
    Outcome outcome;
    host.Execute([&] { outcome = Guarded(run, disk, host, steps); });
    return outcome;
}

}  // namespace

Outcome RunWriting(const WritingRun& run, FileAccess& disk, RunHost& host, const RunSteps& steps) {
    Outcome outcome = Once(run, disk, host, steps);
    if (outcome.kind != OutcomeKind::Refused || run.options.face != Face::Window ||
        run.options.dryRun || !RestorableFirst(*outcome.refusal))
        return outcome;
    if (!host.RestoreFirst(outcome.message)) {
        outcome.kind = OutcomeKind::Declined;
        return outcome;
    }
    Outcome restored =
        RestoreSet(outcome.refusal->set, false, run.options.face, disk, run.options.root);
    if (!restored.Ok()) {
        outcome.message = restored.message;  // still refused: nothing was put back
        return outcome;
    }
    outcome = Once(run, disk, host, steps);
    if (outcome.kind == OutcomeKind::Refused) outcome.message = DescribeRefusal(*outcome.refusal);
    return outcome;
}

}  // namespace quiltera
