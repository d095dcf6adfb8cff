#include "tests/safety/map_fixture.h"

#include <string>
#include <vector>

#include "join/join.h"
#include "join/map_files.h"
#include "tests/operations/core_run.h"

namespace quiltera::testing {

namespace fs = std::filesystem;

namespace {

std::string ExportCfg(const std::string& name, int lay, const char* end) {
    return LinesText({"[LAYERS]", "NUMBER=2", "0=" + name + "1 Roads 1 2",
                      "1=" + name + "2 " + name + "Rivers 3 4", "[GROUPS]", "NUMBER=1", "0=Water",
                      "[POI]", "ICONS=" + name, "SIZE=2", "CAT_NUMBER=1",
                      "0=Cities ," + std::to_string(lay), "[COLORS4BITS]", "LAY_COLOR=1 0 12 3"},
                     end);
}

}  // namespace

MapFixture::MapFixture() {
    const fs::path maps = Root();
    WriteBytes(maps / "main" / "map.ini", LinesText({"[VERSION]", "V=3", "", "[ADD_MAPS_REF]",
                                                     "0=\\old\\map.ini", "", "[END]"}));
    WriteBytes(maps / "main" / "export.cfg", LinesText({"[LAYERS]", "NUMBER=0"}));
    int id = 40;
    for (const char* name : {"a", "b", "c"}) {
        const char* end = std::string_view(name) == "a" ? "\n" : "\r\n";
        WriteBytes(maps / name / "map.ini",
                   LinesText({"[VERSION]", std::string("V=") + name}, end));
        WriteBytes(maps / name / "export.cfg", ExportCfg(name, id, end));
        if (std::string_view(name) != "c")
            WriteBytes(maps / name / "basemap.ini", "old basemap\r\n");
        WriteBytes(maps / name / "roads.lay", LayerBytes(id, 24));
        WriteBytes(maps / name / "rivers.lay", LayerBytes(id + 7, 24));
        id += 100;
    }
    main = Dir("main");
}

Outcome MapFixture::JoinInBackupSet(FileAccess& disk, const fs::path& root) const {
    StringList list = JoinWorkingList(main, Sources());
    QuietJoinHost host;
    return RunCore({"join", main, PlanSourceMapsRun(main, list, disk), InSets(root)}, disk,
                   [&](FileAccess& files) { return JoinSourceMaps(main, list, host, files); });
}

}  // namespace quiltera::testing
