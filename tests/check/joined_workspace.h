// A clean join to check, and the faults a table of check tests puts into it by hand: the main
// map maps/main and the sources maps/a, maps/b, maps/c, joined in that order. Each source has
// two layers (a "Roads" in every one, so the join renames two), one group, one category, a
// colour line and two layer files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "error/error.h"
#include "tests/join/workspace.h"
#include "tests/support/map_builder.h"

namespace quiltera::testing {

class JoinedWorkspace {
public:
    JoinedWorkspace() { WriteJoinedWorkspace(ws.Root(), Maps()); }

    std::string Main() const { return ws.Dir("maps/main"); }
    std::vector<std::string> Sources() const {
        return {ws.Dir("maps/a"), ws.Dir("maps/b"), ws.Dir("maps/c")};
    }
    // The main map.ini as `lines`, copied over every basemap.ini as a join does.
    void SetMainMapIni(const Lines& lines) const {
        ws.Write("maps/main/map.ini", lines);
        for (const char* name : {"a", "b", "c"})
            ws.Write(std::string("maps/") + name + "/basemap.ini", lines);
    }
    // A reference line after the join's own, in the main map.ini and every copy of it.
    void AddReference(const std::string& line) const {
        SetMainMapIni({"[VERSION]", "V=3", "", "[ADD_MAPS_REF]", "0=\\a\\map.ini", "1=\\b\\map.ini",
                       "2=\\c\\map.ini", line});
    }
    // Replaces the first line of `file` equal to `from` by `to`.
    void Replace(const std::string& file, const std::string& from, const std::string& to) const {
        Lines lines = ws.Read(file);
        for (auto& line : lines) {
            if (line != from) continue;
            line = to;
            ws.Write(file, lines);
            return;
        }
        throw Error("no line " + from + " in " + file);
    }

    Workspace ws;

private:
    static WorkspaceLayout Maps() {
        WorkspaceLayout layout{"maps/main", {LinesText({"[VERSION]", "V=3"}), {}, {}, {}}, {}};
        int id = 40;
        for (const std::string name : {"a", "b", "c"}) {
            const Lines cfg{"[LAYERS]",
                            "NUMBER=2",
                            "0=R" + name + " Roads 0 1 2 3 4 5 RED X",
                            "1=W" + name + " W" + name + " 0 1 2 3 4 5 BLUE Y",
                            "[GROUPS]",
                            "NUMBER=1",
                            "0=G" + name,
                            "[POI]",
                            "ICONS=i",
                            "SIZE=2",
                            "CAT_NUMBER=1",
                            "0=C" + name + ",5",
                            "[COLORS4BITS]",
                            "LAY_COLOR=1 1 12 3"};
            layout.sources.emplace_back("maps/" + name,
                                        MapFolder{LinesText({"[VERSION]", "V=" + name}),
                                                  std::nullopt,
                                                  LinesText(cfg),
                                                  {{"roads.lay", id}, {"water.lay", id + 1}}});
            id += 100;
        }
        return layout;
    }
};

// A fault put into the clean join, and the one finding it must give.
struct CheckFault {
    const char* name;
    std::function<void(const JoinedWorkspace&)> put;
    const char* kind;
    const char* severity;
    const char* says;  // a piece of the finding's message
};

inline std::vector<CheckFault> CheckFaults() {
    using W = const JoinedWorkspace&;
    return {
        {"ReferenceToMissingFolder", [](W w) { w.AddReference("3=\\Gone\\map.ini"); }, "reference",
         "error", "\"Gone\", which isn't there"},
        {"MapReferencedTwice", [](W w) { w.AddReference("3=\\B\\map.ini"); }, "reference", "error",
         "\"B\" a second time"},
        {"MainMapReferencesItself", [](W w) { w.AddReference("3=\\main\\map.ini"); }, "reference",
         "error", "references the main map itself"},
        {"StaleBasemap",
         [](W w) {
             w.ws.Write("maps/b/basemap.ini", {"[VERSION]", "V=3"});
         },
         "copy", "error", "isn't a copy of the main map.ini"},
        {"TwoLayerFilesWithOneIdentifier", [](W w) { w.ws.Layer("maps/b/more.lay", 1002); },
         "identifier", "error", "identifier 1002 is held by more.lay"},
        {"ShortLayerFile", [](W w) { w.ws.WriteBytes("maps/a/cut.lay", "12345"); }, "identifier",
         "error", "shorter than 10 bytes"},
        {"IdentifiersOutOfTheirRange", [](W w) { w.ws.Layer("maps/b/far.lay", 1030); },
         "identifier", "error", "1002..1030 don't lie in the range 1002..1003"},
        {"RenamedNameUndone",
         [](W w) {
             w.Replace("maps/main/export.cfg", "2=Rb Roads_0 0 1 2 3 4 5 RED X",
                       "2=Rb ROADS 0 1 2 3 4 5 RED X");
         },
         "name", "error", "\"ROADS\" of"},
        {"CountLineOffByOne",
         [](W w) { w.Replace("maps/main/export.cfg", "NUMBER=3", "NUMBER=4"); }, "config", "error",
         "[GROUPS] counts 4 entries but holds 3"},
        {"EntryNumberRepeated", [](W w) { w.Replace("maps/main/export.cfg", "2=Gc", "1=Gc"); },
         "config", "error", "[GROUPS] entry 2 isn't numbered 2"},
        {"LayerLineCut",
         [](W w) { w.Replace("maps/main/export.cfg", "0=Ra Roads 0 1 2 3 4 5 RED X", "0=Ra"); },
         "config", "error", "has no Name 2"},
        {"LevelNotANumber",
         [](W w) {
             w.Replace("maps/main/export.cfg", "1=Wa Wa 0 1 2 3 4 5 BLUE Y",
                       "1=Wa Wa 0 1 2 x 4 5 BLUE Y");
         },
         "config", "error", "\"x\" is not a valid integer value"},
        {"ColourLineNamesNoLayer",
         [](W w) {
             w.Replace("maps/main/export.cfg", "LAY_COLOR=3 1 12 3 3 12 3 5 12 3",
                       "LAY_COLOR=3 1 12 3 3 12 3 6 12 3");
         },
         "config", "error", "\"6\" names no layer"},
        {"UnfinishedSet",
         [](W w) { w.ws.WriteBytes("backups/20000101-000000-000-join/summary.json", "{\"cut"); },
         "safety", "warning", "20000101-000000-000-join is unfinished"},
    };
}

}  // namespace quiltera::testing
