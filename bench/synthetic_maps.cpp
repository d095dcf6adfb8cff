#include "bench/synthetic_maps.h"

#include <cmath>
#include <stdexcept>

#include "initext/section_toolkit.h"
#include "initext/string_list.h"
#include "join/map_files.h"
#include "tests/support/map_builder.h"

namespace quiltera::bench {
namespace fs = std::filesystem;
using testing::Lines;
using testing::NumberedSection;
namespace {

// True for about share * n of the indices 0 .. n-1, spread evenly.
bool Picked(long i, double share) { return std::floor((i + 1) * share) > std::floor(i * share); }

// The name of entry i of map m: one shared by all maps, one that every map has at that
// position, or its own.
std::string EntryName(const WorkspaceShape& shape, int m, int i) {
    if (Picked(i, shape.clashShare)) {
        const long clash = static_cast<long>(std::floor(i * shape.clashShare));
        if (Picked(clash, shape.singleNameShare)) return "Shared";
        return std::string("Common").append(std::to_string(i));
    }
    return std::string("M").append(std::to_string(m)).append("N").append(std::to_string(i));
}

// Entry i of every numbered section of map m: its name between `before` and `after`.
Lines Entries(const WorkspaceShape& shape, int m, const char* before, const char* after) {
    Lines entries;
    entries.reserve(static_cast<std::size_t>(shape.entries));
    for (int i = 0; i < shape.entries; ++i)
        entries.push_back(std::string(before).append(EntryName(shape, m, i)).append(after));
    return entries;
}

std::string ExportCfg(const WorkspaceShape& shape, int m) {
    Lines lines{"[GENERAL]", "VERSION=3"};
    const auto add = [&lines](const Lines& more) {
        lines.insert(lines.end(), more.begin(), more.end());
    };
    add(NumberedSection("[LAYERS]", "NUMBER",
                        Entries(shape, m, "4 ", " 12 0 1 0 9 0 9 0 9 1 0 0")));
    add({""});
    add(NumberedSection("[GROUPS]", "NUMBER", Entries(shape, m, "", " 1 0")));
    add({""});
    add(NumberedSection("[POI]", "CAT_NUMBER", Entries(shape, m, "", ",12,poi.ics,1"),
                        {"FILE=poi.ics", "ICONS=1"}));
    add({"", "[COLORS4BITS]", "LAY_COLOR=4 0 1 1 1 2 2 2 3 3 3 4 4"});
    if (m == 1) add({"[ICS_FILE]", "map1.ics"});
    return testing::LinesText(lines);
}

testing::MapFolder MainMap(const WorkspaceShape& shape) {
    Lines mapIni{"[VERSION]", "V=1", "", "[ADD_MAPS_REF]"};
    for (int m = 0; m < shape.maps; ++m)
        mapIni.push_back(std::to_string(m) + "=\\old" + std::to_string(m) + "\\map.ini");
    mapIni.insert(mapIni.end(), {"", "[OTHER]", "K=1"});
    return {testing::LinesText(mapIni), std::nullopt, "[LAYERS]\r\nNUMBER=0\r\n", {}};
}

testing::MapFolder SourceMap(const WorkspaceShape& shape, int m) {
    testing::MapFolder map{"[VERSION]\r\nV=1\r\n", std::nullopt, ExportCfg(shape, m), {}};
    // Identifiers from 2000, so that both the join and the unjoin move every file.
    for (int j = 0; j < shape.layerFiles; ++j)
        map.layers.push_back({"layer" + std::to_string(j) + ".lay", 2000 + j, 64, '\x11'});
    return map;
}

}  // namespace

Workspace BuildWorkspace(const fs::path& root, const WorkspaceShape& shape) {
    if (fs::exists(root))
        throw std::runtime_error("benchmark: " + root.string() + " exists already");
    Workspace ws;
    ws.mainDir = testing::WriteMapFolder(root / "main", MainMap(shape));
    // One map at a time, so that the texts of all of them never take the benchmark's memory.
    for (int m = 0; m < shape.maps; ++m)
        ws.maps.push_back(
            testing::WriteMapFolder(root / ("map" + std::to_string(m)), SourceMap(shape, m)));
    return ws;
}

int MergedLayers(const Workspace& ws) {
    StringList cfg;
    cfg.LoadFromFile(MapFilePath(ws.mainDir, "export.cfg"));
    const int header = cfg.IndexOf("[LAYERS]");
    return header < 0 || header + 1 >= cfg.Count() ? -1
                                                   : ReadCountValue("NUMBER", cfg.Get(header + 1));
}

std::vector<fs::path> LayerFilesOf(const std::string& dir) {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(std::u8string(dir.begin(), dir.end())))) {
        if (entry.path().extension() == ".lay") files.push_back(entry.path());
    }
    return files;
}

}  // namespace quiltera::bench
