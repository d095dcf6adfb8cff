/*
 * Builds the steps of two runs that change a single map, the rebase and the layer edit, and hands
 * them to RunWriting, which calls them back under its locks. Each run step works through the file
 * access it is given and not through `disk`, so that the backup or recording layer stands between
 * it and the files. A false return is an expected failure, with any text for it already in the
 * outcome.
 */
#include "operations/map_edits.h"

#include "join/layer_ids.h"
#include "join/map_file_guard.h"
#include "join/map_files.h"
#include "run/run_summary.h"

namespace quiltera {
namespace {

// The editor with its failure kept for the outcome.
class KeepingEditHost : public LayerEditHost {
public:
    KeepingEditHost(LayerEditHost& editor, Outcome& outcome) : editor_(editor), outcome_(outcome) {}

    // Not passed on to the editor: the text reaches the face once, as the outcome's message.
    void ShowMessage(const std::string& text) override { outcome_.message = text; }
    bool EditLayers(StringList& layers) override { return editor_.EditLayers(layers); }
    bool ConfirmSave(std::string_view question) override { return editor_.ConfirmSave(question); }
    SaveAnswer AskSave(std::string_view question) override { return editor_.AskSave(question); }
    bool ResumeEditing(StringList& layers) override { return editor_.ResumeEditing(layers); }

private:
    LayerEditHost& editor_;
    Outcome& outcome_;
};

}  // namespace

Outcome RebaseMap(const std::string& dir, int base, const RunOptions& options, FileAccess& disk,
                  RunHost& host) {
    RunSteps steps;
    steps.run = [&](FileAccess& files, Outcome& outcome) {
        // Comes before the rebase, so that a failure found here ends the run before RebaseLayerIds
        // is called.
        const MapFilesCheck check = CheckMapFiles(files, {}, {dir});
        outcome.leftOutEntries = check.leftOut;
        if (check.failure) {
            outcome.message = "REBASE FAIL: " + *check.failure;
            return false;
        }
        const RebaseResult result = RebaseLayerIds(files, MapDirPath(dir), base);
        if (result.status == RebaseStatus::Done) return true;
        outcome.message = "REBASE FAIL: " + RebaseFailureText(result, dir);
        return false;
    };
    // The steps hold references to this function's parameters, which works because RunWriting
    // returns only after the run has ended.
    steps.summary = [&](const std::string& set) { return RebaseSummary(dir, base, set); };
    return RunWriting({"rebase", dir, PlanRebase(dir), options}, disk, host, steps);
}

Outcome EditMapLayers(const std::string& dir, const RunOptions& options, FileAccess& disk,
                      LayerEditHost& editor, RunHost& host) {
    RunSteps steps;
    steps.run = [&](FileAccess& files, Outcome& outcome) {
        KeepingEditHost keeping(editor, outcome);
        return EditLayerProperties(dir, keeping, files);
    };
    steps.summary = [&](const std::string& set) { return LayerSummary(dir, set); };
    return RunWriting({"layer", dir, PlanLayerEdit(dir), options}, disk, host, steps);
}

}  // namespace quiltera
