// The command line's safety net: every writing command runs as an operation (operations/)
// that either previews it (--dry-run) or runs it with a backup set, and shows its outcome
// through TellRun; and the two commands on the sets:
//   backups [SET]          lists the backup sets, newest first, or the files of one set
//   backups --verify SET   tells, file by file, whether the maps are as the set's run left them
//   restore SET [--force] [--quiet]
//                          puts the files of a set back; without --force, files changed since
//                          the run are refused (exit status 1) and listed
// Every writing command first locks the map directories it writes and refuses (exit status 1)
// when another run holds one, or when an unfinished backup set touched its files; --force
// runs over the unfinished set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/file_access.h"
#include "operations/outcome.h"
#include "operations/writing_run.h"

namespace quiltera::cli {

inline constexpr const char* kDryRun = "--dry-run";
inline constexpr const char* kForce = "--force";
inline constexpr const char* kQuiet = "--quiet";

struct RunFlags {
    bool dryRun = false;
    bool force = false;  // runs over an unfinished backup set
    bool quiet = false;  // no line on stderr after a success
};

// The options of a writing run made from the command line with `flags` (the backup sets in
// BackupRoot()).
RunOptions Options(RunFlags flags);

// Shows the outcome of a writing run made with `flags` and returns its exit status. A refusal
// is told on stderr with what to do, exit status 1, nothing written. A dry run prints on stdout
// a unified diff of every text file and one line per changed layer identifier (FormatPreview),
// also when the run stopped with a failure or an error. A failure's message goes to stderr,
// and for a run that had changed files a line that says how many and which set puts them back.
// Findings of the after-run check go to stderr, one line each and the summary line last,
// leaving the exit status as the run's. On success, unless `quiet` or a dry run, the summary
// line goes to stderr. A dry run that an error stopped throws that error again.
int TellRun(const Outcome& outcome, RunFlags flags);

// Removes every `flag` from `args`; true when there was one.
bool TakeFlag(std::vector<std::string>& args, std::string_view flag);

int RunBackups(const std::vector<std::string>& args, FileAccess& disk);
int RunRestore(const std::vector<std::string>& args, FileAccess& disk);

}  // namespace quiltera::cli
