/*
 * Makes a join or an unjoin as a dry run and turns its Outcome into the Preview for the window's
 * dialog.
 */
#include "operations/preview_run.h"

#include <utility>

#include "join/join_host.h"
#include "operations/source_maps.h"

namespace quiltera {

Preview PreviewSourceMaps(bool join, const std::string& mainDir, StringList workingList,
                          FileAccess& disk, const std::filesystem::path& root) {
    // The window's face, a dry run, no force; the last false leaves out the check of the result.
    SourceMapsRequest request{
        mainDir, std::move(workingList), {Face::Window, true, false, root}, false};
    QuietJoinHost quiet;
    PlainRunHost host;
    const Outcome outcome =
        join ? JoinMaps(request, disk, quiet, host) : UnjoinMaps(request, disk, quiet, host);
    Preview preview;
    preview.changes = outcome.changes;
    preview.leftOut = outcome.leftOutEntries;
    // outcome.message would carry the window's remedy, so the text is made anew from the refusal.
    if (outcome.kind == OutcomeKind::Refused) {
        preview.outcome = RunOutcome::Failed(DescribeRefusal(*outcome.refusal));
    } else if (outcome.kind == OutcomeKind::Errored) {
        preview.outcome = RunOutcome::Errored(outcome.message);
    } else if (!outcome.Ok()) {
        preview.outcome = RunOutcome::Failed(outcome.message);
    }
    return preview;
}

}  // namespace quiltera
