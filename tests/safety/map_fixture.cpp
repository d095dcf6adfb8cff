/*
 * Builds the maps the safety tests work on and runs a join over them. Maps() describes the
 * workspace as texts and layer identifiers, the constructor writes it under the fixture's
 * temporary folder, and JoinInBackupSet plans and joins what was written. The sources differ on
 * purpose in line ends and in whether a basemap.ini exists.
 */
#include "tests/safety/map_fixture.h"

#include <string>
#include <vector>

#include "join/join.h"
#include "join/map_files.h"
#include "tests/operations/core_run.h"
#include "tests/support/map_builder.h"

namespace quiltera::testing {

namespace fs = std::filesystem;

namespace {

// `lay` is the identifier of the map's own roads.lay, so the Cities category refers to a layer
// that exists: "0=Cities ,40" for map a.
std::string ExportCfg(const std::string& name, int lay, const char* end) {
    return LinesText({"[LAYERS]", "NUMBER=2", "0=" + name + "1 Roads 1 2",
                      "1=" + name + "2 " + name + "Rivers 3 4", "[GROUPS]", "NUMBER=1", "0=Water",
                      "[POI]", "ICONS=" + name, "SIZE=2", "CAT_NUMBER=1",
                      "0=Cities ," + std::to_string(lay), "[COLORS4BITS]", "LAY_COLOR=1 0 12 3"},
                     end);
}

WorkspaceLayout Maps() {
    WorkspaceLayout layout{
        "main",
        {LinesText({"[VERSION]", "V=3", "", "[ADD_MAPS_REF]", "0=\\old\\map.ini", "", "[END]"}),
         std::nullopt,
         LinesText({"[LAYERS]", "NUMBER=0"}),
         {}},
        {}};
    // Gives roads.lay and rivers.lay 40 and 47 in map a, 140 and 147 in b, 240 and 247 in c, so no
    // two layers share an identifier.
    int id = 40;
    for (const std::string name : {"a", "b", "c"}) {
        const char* end = name == "a" ? "\n" : "\r\n";
        layout.sources.emplace_back(
            name,
            MapFolder{LinesText({"[VERSION]", "V=" + name}, end),
                      name == "c" ? std::nullopt : std::optional<std::string>("old basemap\r\n"),
                      ExportCfg(name, id, end),
                      {{"roads.lay", id, 24}, {"rivers.lay", id + 7, 24}}});
        id += 100;
    }
    return layout;
}

}  // namespace

// Root() reads `dir`, so `dir` must stay declared before `main` in the struct.
MapFixture::MapFixture() : main(WriteWorkspace(Root(), Maps()).main) {}

Outcome MapFixture::JoinInBackupSet(FileAccess& disk, const fs::path& root) const {
    StringList list = JoinWorkingList(disk, main, Sources());
    QuietJoinHost host;
    return RunCore({"join", main, PlanSourceMapsRun(main, list, disk), InSets(root)}, disk,
                   [&](FileAccess& files) { return JoinSourceMaps(main, list, host, files); });
}

}  // namespace quiltera::testing
