// The one sequence of every run that writes map files, whichever face starts it: the locks of
// the directories it writes and the look for an unfinished backup set (RunGuard), then the
// run itself, in a backup set or, for a dry run, against a recording layer, then what the
// operation does with the result (the after-run check), and one outcome out. A refusal over an
// unfinished set that a restore can put back is, in the window, a question: Yes restores that
// set first and runs again.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "fileaccess/file_access.h"
#include "operations/outcome.h"
#include "run/cancellable_file_access.h"
#include "run/run_plan.h"

namespace quiltera {

// How a face wants a writing run made.
struct RunOptions {
    Face face = Face::CommandLine;
    bool dryRun = false;         // record what the run would write, write nothing
    bool force = false;          // run over an unfinished backup set
    std::filesystem::path root;  // the backup sets' folder (BackupRoot() in the programs)
};

// What a face lends a writing run.
class RunHost {
public:
    virtual ~RunHost() = default;
    // Runs `whole` (the guard, the run, the after-run check) and returns once it has ended,
    // throwing again what it threw. The window runs it on a thread of its own. In place by
    // default.
    virtual void Execute(const std::function<void()>& whole) { whole(); }
    // In the window: the question `question` whether to put back the unfinished set the run
    // was refused over first; true for Yes. No by default.
    virtual bool RestoreFirst(const std::string& question) {
        (void)question;
        return false;
    }
    // The run's cancel, taken until its first write; nullptr (the default) for none.
    virtual RunCancel* Cancel() { return nullptr; }
};

// A host that runs in place and is never asked (the command line, the tests).
class PlainRunHost : public RunHost {};

// An operation's part of a run.
struct RunSteps {
    // The core operation on `files` (the backup layer or the recording layer): true when it
    // went to its end; false for an expected failure, its text put in outcome.message. May
    // fill the outcome's left-out lists. Throws what the core throws.
    std::function<bool(FileAccess& files, Outcome& outcome)> run;
    // The summary line of a real run that went to its end, given its set's name.
    std::function<std::string(const std::string& set)> summary;
    // After a run that went to its end, its locks still held: `files` as the run left them
    // (the backup layer, which answers the plan's layer files from what the run read and read
    // back, or the recording layer of a dry run). A real run's set (outcome.set) is read back
    // and being synced, and closes after it. May be empty.
    std::function<void(FileAccess& files, Outcome& outcome)> afterwards;
};

// A writing run: what it is and where, what it writes, how the face wants it made.
struct WritingRun {
    std::string operation;  // "join", "unjoin", "rebase", "layer", as its set records it
    std::string mainDir;    // directory text (map_files.h)
    RunPlan plan;
    RunOptions options;
};

// Makes the writing run `run` over `disk`. Outcomes: Done (with the set made and the summary line;
// a dry run: the changes and no summary), Failed (the failure's text; the files it had begun
// to write and the set that puts them back), Refused (the refusal with its remedy for the
// face; after a restore the window asked for: without one; when that restore was refused,
// RestoreSet's text), Declined (No to that question), Cancelled, and for a dry run Errored (the
// error's text and what the run would have written before it). Throws quiltera::Error for an
// unexpected error of a real run, with the note of what it had changed (StoppedNote) when it had;
// the set is then marked as ended by an error.
Outcome RunWriting(const WritingRun& run, FileAccess& disk, RunHost& host, const RunSteps& steps);

}  // namespace quiltera
