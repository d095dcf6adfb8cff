// What every user operation hands back to the face that called it: one kind for each way it
// can end, with what the face shows of it (the failure or the summary line, the refusal with
// what to do about it, the files it names) and what the run did (the backup set it made, the
// files it changed, the check's findings, what it left out). A face shows an outcome; it never
// works one out.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_set.h"
#include "check/finding.h"
#include "run/file_change.h"
#include "run/run_guard.h"
#include "run/set_verify.h"

namespace quiltera {

enum class OutcomeKind {
    Done,          // the operation went to its end; `message` is its summary line
    Failed,        // an expected failure: `message` says it once, the operation stopped
    Refused,       // a writing run that didn't start (`refusal`); nothing was written
    Declined,      // the user answered No to a question of the operation; nothing was written
    Cancelled,     // the user cancelled the run before its first write; nothing was written
    FilesChanged,  // `files` aren't as the operation needs them; nothing was written
    Errored,       // a dry run that an unexpected error stopped: `message` is the error's text
};

// The faces the texts of an outcome are worded for: each names its own way to the remedy.
enum class Face { CommandLine, Window };

struct Outcome {
    OutcomeKind kind = OutcomeKind::Done;
    // Done: the summary line (run_summary.h), empty where there is none. Failed, Refused,
    // Errored: the text shown, in UTF-8 (a refusal's with its remedy for the face).
    std::string message;
    std::optional<RunRefusal> refusal;         // Refused: why
    std::string set;                           // the backup set the run made; empty when none
    std::size_t changedFiles = 0;              // files the run had begun to write when it stopped
    std::size_t written = 0;                   // a restore: the files it put back
    std::vector<std::filesystem::path> files;  // FilesChanged: the files
    std::vector<FileChange> changes;           // a dry run: what the run would write
    std::optional<CheckReport> findings;       // the check's, or the after-run check's
    std::vector<std::string> leftOut;          // folders left out for want of a map.ini
    std::vector<std::filesystem::path> leftOutEntries;  // layer-named entries left out
    std::vector<BackupSet> sets;                        // the sets listed, shown, removed or closed
    std::vector<VerifiedFile> verified;                 // a verification: each file written
    std::exception_ptr error;  // Errored: the exception itself, for a face that lets it out

    bool Ok() const { return kind == OutcomeKind::Done; }

    static Outcome Failure(std::string text) {
        Outcome outcome;
        outcome.kind = OutcomeKind::Failed;
        outcome.message = std::move(text);
        return outcome;
    }
};

}  // namespace quiltera
