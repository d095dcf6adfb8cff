/*
 * Runs a join or an unjoin through one shared routine, RunSourceMaps, which is given the
 * operation's name, its core function and its summary function. The routine copies the face's
 * working list, wraps the face's host so that failures and left-out lists land in the outcome, and
 * gives RunWriting the steps to call. The core works on that copy by reference, and the summary
 * and the check read the same copy once the core has succeeded.
 */
#include "operations/source_maps.h"

#include "check/check.h"
#include "join/join.h"
#include "join/map_files.h"
#include "run/run_summary.h"

namespace quiltera {
namespace {

// The face's host with the failure and the lists of what was left out kept for the outcome:
// the failure is the face's to show once the run has stopped.
class KeepingJoinHost : public JoinHost {
public:
    KeepingJoinHost(JoinHost& display, Outcome& outcome) : display_(display), outcome_(outcome) {}

    // The one call the display doesn't get; the others are passed on to it.
    void ShowMessage(const std::string& text) override { outcome_.message = text; }
    void LeftOut(const std::vector<std::string>& dirs) override {
        // Replaces the list rather than adding to it, so the last call counts.
        outcome_.leftOut = dirs;
        display_.LeftOut(dirs);
    }
    void ShowLeftOutEntries(const std::vector<std::filesystem::path>& entries) override {
        outcome_.leftOutEntries = entries;
        display_.ShowLeftOutEntries(entries);
    }
    void SaveAndReloadSettings() override { display_.SaveAndReloadSettings(); }
    void ShowMapIni(const StringList& lines) override { display_.ShowMapIni(lines); }
    void ShowExportCfg(const StringList& lines) override { display_.ShowExportCfg(lines); }
    void MapDone(int done, int count) override { display_.MapDone(done, count); }

private:
    JoinHost& display_;
    Outcome& outcome_;
};

using CoreOperation = bool (*)(const std::string&, StringList&, JoinHost&, FileAccess&);
using Summary = std::string (*)(std::size_t, const std::string&, const std::string&);

Outcome RunSourceMaps(const char* operation, CoreOperation core, Summary summary,
                      const SourceMapsRequest& request, FileAccess& disk, JoinHost& display,
                      RunHost& host) {
    const std::string& mainDir = request.mainDir;
    // A copy, because the core takes the list by non-const reference. When RunWriting goes through
    // the steps again after a restore, the first try was refused before the core was called, so
    // the list is still as the face built it.
    StringList working = request.workingList;
    RunSteps steps;
    steps.run = [&](FileAccess& files, Outcome& outcome) {
        KeepingJoinHost keeping(display, outcome);
        return core(mainDir, working, keeping, files);
    };
    steps.summary = [&](const std::string& set) {
        return summary(static_cast<std::size_t>(working.Count()), mainDir, set);
    };
    if (request.checkResult) {
        steps.afterwards = [&](FileAccess& files, Outcome& outcome) {
            // Reads through `files` and not `disk`, so that a dry run is checked on what it
            // recorded. By now outcome.set names a real run's set; in a dry run it is empty.
            outcome.findings =
                CheckWorkspace({mainDir, JoinWorkingList(files, mainDir, working.Lines()).Lines(),
                                request.options.root, outcome.set},
                               files);
        };
    }
    // The plan is made before the core runs, because the guard needs it to start. It reads `disk`
    // directly, as the run's own file access doesn't exist yet.
    const WritingRun run{operation, mainDir, PlanSourceMapsRun(mainDir, working, disk),
                         request.options};
    return RunWriting(run, disk, host, steps);
}

}  // namespace

Outcome JoinMaps(const SourceMapsRequest& request, FileAccess& disk, JoinHost& display,
                 RunHost& host) {
    return RunSourceMaps("join", &JoinSourceMaps, &JoinSummary, request, disk, display, host);
}

Outcome UnjoinMaps(const SourceMapsRequest& request, FileAccess& disk, JoinHost& display,
                   RunHost& host) {
    return RunSourceMaps("unjoin", &UnjoinSourceMaps, &UnjoinSummary, request, disk, display, host);
}

}  // namespace quiltera
