// The read-only commands: the check of a workspace and the facts of maps.
#include <iostream>

#include "backup/backup_location.h"
#include "check/check_report.h"
#include "check/map_info.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "operations/check_maps.h"

namespace quiltera::cli {

// The first argument is the main map and the rest are its sources, in the order given; with MAIN
// alone the list of sources stays empty. The exit status follows the report, so a script can tell
// a sound workspace without reading the output.
int RunCheck(const std::vector<std::string>& args, FileAccess& disk) {
    const auto parsed = ParseArgs(args, {"--json"});
    if (parsed.positional.empty()) throw UsageError("MAIN is missing");
    CheckRequest request{ArgumentText(parsed.positional[0]), {}, BackupRoot(), {}};
    for (auto it = parsed.positional.begin() + 1; it != parsed.positional.end(); ++it)
        request.sources.push_back(ArgumentText(*it));
    const CheckReport report = *CheckMaps(request, disk).findings;
    std::cout << MessageText(parsed.options.count("--json") != 0 ? ReportJson(report)
                                                                 : ReportText(report));
    return report.Sound() ? kExitSuccess : kExitFailure;
}

// Takes one or more maps and succeeds whatever the facts say; only an exception or a malformed
// command line ends it otherwise. The directories are passed on as typed, not made absolute.
int RunInfo(const std::vector<std::string>& args, FileAccess& disk) {
    const auto parsed = ParseArgs(args, {"--json"});
    if (parsed.positional.empty()) throw UsageError("MAP is missing");
    std::vector<std::string> dirs;
    for (const auto& arg : parsed.positional) dirs.push_back(ArgumentText(arg));
    const auto infos = ReadMapInfos(dirs, disk);
    std::cout << MessageText(parsed.options.count("--json") != 0 ? MapInfoJson(infos)
                                                                 : MapInfoText(infos));
    return kExitSuccess;
}

}  // namespace quiltera::cli
