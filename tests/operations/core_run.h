// A test's writing run: a call of the core through RunWriting as the command line makes it (in
// place, never asked), so that a test of the guard or the backup set sees the sequence every
// face's run goes through.
#pragma once

#include <filesystem>
#include <functional>

#include "fileaccess/file_access.h"
#include "operations/outcome.h"
#include "operations/writing_run.h"

namespace quiltera::testing {

// The options of a real run with its sets in `root`.
inline RunOptions InSets(const std::filesystem::path& root, bool force = false) {
    RunOptions options;
    options.force = force;
    options.root = root;
    return options;
}

// `run` made over `disk` with `core` as its operation (true: it went to its end).
inline Outcome RunCore(const WritingRun& run, FileAccess& disk,
                       const std::function<bool(FileAccess&)>& core) {
    PlainRunHost host;
    RunSteps steps;
    steps.run = [&](FileAccess& files, Outcome&) { return core(files); };
    return RunWriting(run, disk, host, steps);
}

}  // namespace quiltera::testing
