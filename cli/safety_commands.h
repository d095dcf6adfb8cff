// The command line's safety net: every writing command runs through RunSafely, which either
// previews it (--dry-run) or runs it with a backup set; and the two commands on the sets:
//   backups [SET]          lists the backup sets, newest first, or the files of one set
//   backups --verify SET   tells, file by file, whether the maps are as the set's run left them
//   restore SET [--force] [--quiet]
//                          puts the files of a set back; without --force, files changed since
//                          the run are refused (exit status 1) and listed
// Every writing command first locks the map directories it writes and refuses (exit status 1)
// when another run holds one, or when an unfinished backup set touched its files; --force
// runs over the unfinished set.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "join/file_access.h"
#include "safety/run_plan.h"

namespace quiltera::cli {

inline constexpr const char* kDryRun = "--dry-run";
inline constexpr const char* kForce = "--force";
inline constexpr const char* kQuiet = "--quiet";

struct RunFlags {
    bool dryRun = false;
    bool force = false;  // runs over an unfinished backup set
    bool quiet = false;  // no line on stderr after a success
};

// What a run that went to its end did, given its backup set's name (empty when it wrote
// nothing): the run_summary.h line of the command.
using RunSummary = std::function<std::string(const std::string& set)>;

// Runs `run` (true: success; false: its failure message was shown) for the command
// `operation` on `mainDir`, which writes the files of `plan`. First the guard: the locks of
// the plan's directories, then the look for an unfinished set; a refusal is told on stderr
// with what to do, exit status 1, nothing written. With `dryRun` (after the same guard)
// against a recording layer: nothing is written, and stdout gets a unified diff of every text
// file and one line per changed layer identifier (FormatPreview), also when the run stops with
// a failure or an error. Otherwise with a backup set; a run stopped after it had changed files
// says how many and which set puts them back (a line after a failure's message, the end of an
// error's); on success, unless `quiet`, the line `summary` makes goes to stderr. Returns the
// exit status the run ended with; lets an error out, as commands do. When the run succeeded,
// `afterwards` (when given) gets the files as the run left them: the disk once the set is
// closed, or with `dryRun` the recording layer, so that a preview tells what the real run would.
int RunSafely(const std::string& operation, const std::string& mainDir, const RunPlan& plan,
              RunFlags flags, const std::function<bool(FileAccess&)>& run,
              const RunSummary& summary, const std::function<void(FileAccess&)>& afterwards = {});

// Removes every `flag` from `args`; true when there was one.
bool TakeFlag(std::vector<std::string>& args, std::string_view flag);

int RunBackups(const std::vector<std::string>& args);
int RunRestore(const std::vector<std::string>& args);

}  // namespace quiltera::cli
