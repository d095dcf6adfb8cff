/*
 * Runs an operation against a recording layer instead of the disk and gathers the changes, the
 * outcome and the left-out entries into a Preview. The join and unjoin previews share
 * PreviewOperation, which adapts their bool result and their host's message to the outcome
 * RecordRun expects.
 */
#include "safety/preview.h"

#include <exception>
#include <utility>

#include "join/join.h"
#include "join/join_host.h"
#include "safety/recording_file_access.h"

namespace quiltera {

namespace {

using JoinOperation = bool (*)(const std::string&, StringList&, JoinHost&, FileAccess&);

Preview PreviewOperation(JoinOperation operation, const std::string& mainDir,
                         StringList workingList, FileAccess& disk) {
    QuietJoinHost host;
    Preview preview = RecordRun(disk, [&](FileAccess& files) {
        if (operation(mainDir, workingList, host, files)) return RunOutcome::Succeeded();
        return RunOutcome::Failed(host.message);
    });
    // Taken after the run, since the host collects these entries while the operation works.
    preview.leftOut = std::move(host.leftOutEntries);
    return preview;
}

}  // namespace

Preview RecordRun(FileAccess& disk, const std::function<RunOutcome(FileAccess&)>& operation) {
    RecordingFileAccess recording(disk);
    Preview preview;
    try {
        preview.outcome = operation(recording);
    } catch (const std::exception& e) {
        preview.outcome = RunOutcome::Errored(e.what());
    }
    // Read after the catch, so a run that threw still reports what it recorded up to then.
    preview.changes = recording.Changes();
    return preview;
}

Preview PreviewJoin(const std::string& mainDir, StringList workingList, FileAccess& disk) {
    return PreviewOperation(&JoinSourceMaps, mainDir, std::move(workingList), disk);
}

Preview PreviewUnjoin(const std::string& mainDir, StringList workingList, FileAccess& disk) {
    return PreviewOperation(&UnjoinSourceMaps, mainDir, std::move(workingList), disk);
}

}  // namespace quiltera
