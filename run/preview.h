// What a dry run found, as the preview dialog shows it: what the run would write and how it
// would end (operations/preview_run.h makes one).
#pragma once

#include <filesystem>
#include <vector>

#include "backup/run_outcome.h"
#include "run/file_change.h"

namespace quiltera {

struct Preview {
    // Every file the run would write, in the order of its first write (RecordingFileAccess).
    std::vector<FileChange> changes;
    // Success, or the failure or error at which the real run would stop; `changes` then holds
    // what it would have written before.
    RunOutcome outcome;
    // The layer-named entries the run leaves out (JoinHost::ShowLeftOutEntries), to be named.
    std::vector<std::filesystem::path> leftOut;
};

}  // namespace quiltera
