// The map directories most join and unjoin tests start from: a main map directory "Main" and
// three source maps "Coast", "Hills" and "Lakes" with map.ini, export.cfg and layer files, and
// what the join and the unjoin of Coast, Hills and Lakes (in that order) make of them.
#pragma once

#include <set>
#include <string>

#include "initext/string_list.h"
#include "tests/join/workspace.h"
#include "tests/support/map_builder.h"

namespace quiltera::testing {

inline const Lines kMainMapIni{
    "[VERSION]", "V=5",     "",   "[ADD_MAPS_REF]", "0=\\Old\\map.ini", "1=\\Older\\map.ini",
    "",          "[OTHER]", "K=1"};

inline const Lines kCoastCfg{"[GENERAL]",    "G=1",        "[LAYERS]",      "NUMBER=3",
                             "0=4 Roads 12", "1=4 Rail 7", "2=1 Lake 3",    "",
                             "[GROUPS]",     "NUMBER=1",   "0=Water",       "",
                             "[POI]",        "P1=a",       "P2=b",          "CAT_NUMBER=1",
                             "0=Cities ,5",  "",           "[COLORS4BITS]", "LAY_COLOR=1 0 12 3"};
inline const Lines kHillsCfg{"[LAYERS]",
                             "NUMBER=2",
                             "0=4 roads 9",
                             "1=2 Peak 1",
                             "[GROUPS]",
                             "NUMBER=1",
                             "0=Water",
                             "[POI]",
                             "x",
                             "y",
                             "CAT_NUMBER=1",
                             "0=Cities ,12",
                             "[COLORS4BITS]",
                             "LAY_COLOR=1 1 9 1",
                             "[ICS_FILE]",
                             "hills.ics"};
inline const Lines kLakesCfg{"[LAYERS]",   "NUMBER=1",     "0=1 Roads 2",   "[GROUPS]",
                             "NUMBER=1",   "0=Lakes",      "[POI]",         "x",
                             "y",          "CAT_NUMBER=0", "[COLORS4BITS]", "LAY_COLOR=1 0 5 5",
                             "[ICS_FILE]", "lakes.ics"};

// Main, then Coast, Hills and Lakes in join order, each with two layer files.
inline WorkspaceLayout MapsLayout() {
    const auto source = [](const Lines& cfg, std::vector<LayerFile> layers) {
        return MapFolder{LinesText({"[VERSION]"}), std::nullopt, LinesText(cfg), std::move(layers)};
    };
    return {"Main",
            {LinesText(kMainMapIni), std::nullopt, LinesText({"[LAYERS]", "NUMBER=0"}), {}},
            {{"Coast", source(kCoastCfg, {{"c1.lay", 1500}, {"c2.lay", 1502}})},
             {"Hills", source(kHillsCfg, {{"h1.lay", 5}, {"h2.LAY", 6}})},
             {"Lakes", source(kLakesCfg, {{"l1.lay", 2000}, {"l2.lay", 2003}})}}};
}

inline void WriteMaps(const Workspace& ws) { WriteWorkspace(ws.Root(), MapsLayout()); }

// A layer file of the workspace and its identifier.
struct LayerFileId {
    const char* file;
    int id;
};

inline StringList SourceList(const Workspace& ws) {
    return StringList(Lines{ws.Dir("Coast"), ws.Dir("Hills"), ws.Dir("Lakes")});
}

// After the join.
inline const Lines kJoinedMapIni{"[VERSION]",
                                 "V=5",
                                 "",
                                 "[ADD_MAPS_REF]",
                                 "0=\\Coast\\map.ini",
                                 "1=\\Hills\\map.ini",
                                 "2=\\Lakes\\map.ini",
                                 "",
                                 "[OTHER]",
                                 "K=1"};
inline const Lines kJoinedCfg{"[GENERAL]",
                              "G=1",
                              "[LAYERS]",
                              "NUMBER=6",
                              "0=4 Roads 12",
                              "1=4 Rail 7",
                              "2=1 Lake 3",
                              "3=4 roads_0 9",
                              "4=2 Peak 1",
                              "5=1 Roads_1 2",
                              "",
                              "[GROUPS]",
                              "NUMBER=3",
                              "0=Water",
                              "1=Water_0",
                              "2=Lakes",
                              "",
                              "[POI]",
                              "P1=a",
                              "P2=b",
                              "CAT_NUMBER=2",
                              "0=Cities ,5",
                              "1=Cities _0,12",
                              "",
                              "[COLORS4BITS]",
                              "LAY_COLOR=3 0 12 3 4 9 1 5 5 5",
                              "",
                              "[ICS_FILE]",
                              "hills.ics"};
// Map 0 from 1000; Hills after Coast's 3 layers, Lakes after 3 + 2.
inline const LayerFileId kJoinedIds[] = {{"Coast/c1.lay", 1000}, {"Coast/c2.lay", 1002},
                                         {"Hills/h1.lay", 1003}, {"Hills/h2.LAY", 1004},
                                         {"Lakes/l1.lay", 1005}, {"Lakes/l2.lay", 1008}};

// After the unjoin: the main map.ini and each map's basemap.ini reference one map.
inline Lines UnjoinedMapIni(const std::string& name) {
    return {"[VERSION]", "V=5",     "",   "[ADD_MAPS_REF]", "0=\\" + name + "\\map.ini",
            "",          "[OTHER]", "K=1"};
}
inline const LayerFileId kUnjoinedIds[] = {{"Coast/c1.lay", 1000}, {"Coast/c2.lay", 1002},
                                           {"Hills/h1.lay", 1000}, {"Hills/h2.LAY", 1001},
                                           {"Lakes/l1.lay", 1000}, {"Lakes/l2.lay", 1003}};

// The files whose bytes differ between two snapshots (added and removed ones included).
inline std::set<std::string> ChangedFiles(const Tree& before, const Tree& after) {
    std::set<std::string> changed;
    for (const auto& [file, bytes] : after) {
        const auto old = before.find(file);
        if (old == before.end() || old->second != bytes) changed.insert(file);
    }
    for (const auto& [file, bytes] : before) {
        if (!after.count(file)) changed.insert(file);
    }
    return changed;
}

}  // namespace quiltera::testing
