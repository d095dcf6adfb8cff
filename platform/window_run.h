// A writing run started from a window: the guard of every run (GuardAndBackUp), with the refusals
// answered in boxes. A busy map directory is told in a message box. An unfinished backup set
// on the run's files brings the question whether to put that run's files back first: Yes
// restores them (refused, with the files that changed since named, when some did) and then
// runs the operation; No does nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "join/file_access.h"
#include "platform/dialogs.h"
#include "safety/backup_run.h"
#include "safety/run_plan.h"

class QWidget;

namespace quiltera {

class BackupRun;

// How the guarded run itself is carried out: given the whole of it, runs it and hands back its
// result (on a worker thread, say); none given: called in place.
using RunExecutor = std::function<GuardedRun(const std::function<GuardedRun()>&)>;

// Runs `run` (its file access through the BackupRun's Files()) as the writing run `operation` on
// `mainDir` over `disk`, with its backup set in `root`, through `execute`; the boxes about a
// refusal are shown here, on the window's thread. Returns what `run` returned; false also when
// the run didn't start. Throws quiltera::Error as GuardAndBackUp and RestoreBackupSet do, for
// the error display, and what `execute` throws.
bool RunFromWindow(QWidget* parent, Dialogs& dialogs, FileAccess& disk,
                   const std::string& operation, const std::string& mainDir, const RunPlan& plan,
                   const std::function<bool(BackupRun&)>& run, const std::filesystem::path& root,
                   const RunExecutor& execute = {});

}  // namespace quiltera
