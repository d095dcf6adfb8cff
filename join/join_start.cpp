/*
 * Checks the main map and the working list, then hands back the main map.ini's lines with the map
 * references cleared, in memory only. An expected failure is shown through the host with the
 * caller's prefix and ends in nullopt. The list is shortened in place first, so the later checks
 * see only maps that have a map.ini.
 */
#include "join/join_start.h"

#include "join/map_file_guard.h"
#include "join/map_files.h"

namespace quiltera {
namespace {

// The text, then ": " and the directory it concerns when there is one.
std::string WithPath(const std::string& text, const std::string& dir) {
    return dir.empty() ? text : text + ": " + dir;
}

}  // namespace

std::optional<MainMapIni> StartJoinRun(std::string_view failPrefix, const std::string& mainDir,
                                       StringList& workingList, JoinHost& host, FileAccess& files,
                                       RepeatedMaps repeated) {
    const auto fail = [&](std::string_view text) {
        host.ShowMessage(std::string(failPrefix) + std::string(text));
        return std::nullopt;
    };
    const auto mainIni = MapFilePath(mainDir, "map.ini");
    // An empty text names no directory, not the working one.
    if (mainDir.empty() || !files.FileExists(mainIni))
        return fail(WithPath("map.ini doesn't exist in mmo map directory", mainDir));
    const std::vector<std::string> leftOut = DropMapsWithoutIni(workingList, files);
    if (!leftOut.empty()) host.LeftOut(leftOut);
    host.SaveAndReloadSettings();
    // Counted after the drop: three entries of which two lack a map.ini leave 1, and the run
    // stops.
    if (workingList.Count() < 2) return fail("less than 2 valid maps selected");
    if (repeated == RepeatedMaps::Refuse) {
        // Tests whether an index is present, not its value, so index 0 would count too.
        if (const auto repeat = FirstRepeatedMap(files, workingList))
            return fail("duplicate entry for map " + std::string(workingList.Get(*repeat)));
    }
    std::vector<std::filesystem::path> texts{mainIni, MapFilePath(mainDir, "export.cfg")};
    std::vector<std::string> dirs;
    for (const std::string& dir : workingList.Lines()) {
        texts.push_back(MapFilePath(dir, "basemap.ini"));
        dirs.push_back(dir);
    }
    const MapFilesCheck check = CheckMapFiles(files, texts, dirs);
    // Shown before the failure is looked at, so the user hears of these entries even when the run
    // stops.
    if (!check.leftOut.empty()) host.ShowLeftOutEntries(check.leftOut);
    if (check.failure) return fail(*check.failure);

    MainMapIni ini{files.ReadText(mainIni), 0};
    // The position fits the lines as cleared; a change above it would make it stale.
    ini.referencesAt = ClearMapReferences(ini.lines);
    return ini;
}

}  // namespace quiltera
