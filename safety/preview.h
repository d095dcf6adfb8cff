// The dry run: an operation runs against a RecordingFileAccess over the disk, and the result is
// what it would write and how it would end. The disk is never written.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "initext/string_list.h"
#include "join/file_access.h"
#include "safety/file_change.h"
#include "safety/run_outcome.h"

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

// Runs `operation` on a recording layer over `disk`. The operation returns its outcome; an
// exception it throws becomes an Error outcome with the exception's text.
Preview RecordRun(FileAccess& disk, const std::function<RunOutcome(FileAccess&)>& operation);

// The join and the unjoin as the window's buttons run them, given the working list the button
// built, but without the settings round trip and without showing anything.
Preview PreviewJoin(const std::string& mainDir, StringList workingList, FileAccess& disk);
Preview PreviewUnjoin(const std::string& mainDir, StringList workingList, FileAccess& disk);

}  // namespace quiltera
