/*
 * Runs the checks of a workspace in a fixed order over one view, through which findings are
 * appended to the report that is returned. The references come first, because the later checks
 * work on the maps they settle. Copies and the merged configuration are checked only when the
 * report says the workspace is joined.
 */
#include "check/check.h"

#include <algorithm>

#include "check/workspace_view.h"
#include "join/map_files.h"
#include "os/path_utf8.h"

namespace quiltera {

// Any severity other than "note" counts as a fault.
int CheckReport::FaultCount() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const Finding& f) { return f.severity != "note"; }));
}

namespace check {

void WorkspaceView::Add(std::string_view kind, std::string_view severity, const std::string& map,
                        const std::filesystem::path& file, int line, std::string message,
                        std::string remedy) const {
    // Lines come in counted from 0 and are stored from 1: 4 becomes 5, and -1, for a finding about
    // no single line, becomes 0.
    report.findings.push_back({std::string(kind), std::string(severity), map,
                               file.empty() ? std::string() : PathUtf8(file), line + 1,
                               std::move(message), std::move(remedy)});
}

}  // namespace check

CheckReport CheckWorkspace(const CheckRequest& request, FileAccess& files) {
    CheckReport report;
    report.mainDir = request.mainDir;
    check::WorkspaceView view{files, report, request.backupRoot, request.endingSet, {}, {},
                              {},    true};
    const auto mainIni = MapFilePath(request.mainDir, "map.ini");
    if (!files.FileExists(mainIni)) {
        view.Add("reference", "error", request.mainDir, mainIni, -1, "the main map has no map.ini",
                 "choose the main map's folder");
        return report;
    }
    view.mainMapIniBytes = files.ReadBytes(mainIni);
    for (const auto& source : request.sources) view.maps.push_back(check::MapOf(source));
    check::CheckReferences(view, !request.sources.empty());
    // Copied only now, because CheckReferences can find maps or leave some out.
    for (const auto& map : view.maps) report.maps.push_back(map.dir);
    check::ReadMapFiles(view);
    if (report.joined) check::CheckCopies(view);
    check::CheckIdentifiers(view);
    if (report.joined) check::CheckMergedConfig(view);
    check::CheckSafety(view);
    return report;
}

}  // namespace quiltera
