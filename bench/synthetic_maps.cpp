#include "bench/synthetic_maps.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "initext/path_utf8.h"
#include "initext/section_toolkit.h"
#include "initext/string_list.h"
#include "join/map_files.h"

namespace quiltera::bench {
namespace fs = std::filesystem;
namespace {

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("benchmark: cannot write " + file.string());
}

void Line(std::string& text, const std::string& line) {
    text += line;
    text += "\r\n";
}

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

std::string ExportCfg(const WorkspaceShape& shape, int m) {
    std::string text;
    text.reserve(static_cast<std::size_t>(shape.entries) * 110 + 256);
    Line(text, "[GENERAL]");
    Line(text, "VERSION=3");
    Line(text, "[LAYERS]");
    Line(text, "NUMBER=" + std::to_string(shape.entries));
    for (int i = 0; i < shape.entries; ++i)
        Line(text,
             std::to_string(i) + "=4 " + EntryName(shape, m, i) + " 12 0 1 0 9 0 9 0 9 1 0 0");
    Line(text, "");
    Line(text, "[GROUPS]");
    Line(text, "NUMBER=" + std::to_string(shape.entries));
    for (int i = 0; i < shape.entries; ++i)
        Line(text, std::to_string(i) + "=" + EntryName(shape, m, i) + " 1 0");
    Line(text, "");
    Line(text, "[POI]");
    Line(text, "FILE=poi.ics");
    Line(text, "ICONS=1");
    Line(text, "CAT_NUMBER=" + std::to_string(shape.entries));
    for (int i = 0; i < shape.entries; ++i)
        Line(text, std::to_string(i) + "=" + EntryName(shape, m, i) + ",12,poi.ics,1");
    Line(text, "");
    Line(text, "[COLORS4BITS]");
    Line(text, "LAY_COLOR=4 0 1 1 1 2 2 2 3 3 3 4 4");
    if (m == 1) {
        Line(text, "[ICS_FILE]");
        Line(text, "map1.ics");
    }
    return text;
}

}  // namespace

Workspace BuildWorkspace(const fs::path& root, const WorkspaceShape& shape) {
    if (fs::exists(root))
        throw std::runtime_error("benchmark: " + root.string() + " exists already");
    Workspace ws;
    const fs::path main = root / "main";
    fs::create_directories(main);
    ws.mainDir = PathUtf8(main);
    std::string mapIni;
    Line(mapIni, "[VERSION]");
    Line(mapIni, "V=1");
    Line(mapIni, "");
    Line(mapIni, "[ADD_MAPS_REF]");
    for (int m = 0; m < shape.maps; ++m)
        Line(mapIni, std::to_string(m) + "=\\old" + std::to_string(m) + "\\map.ini");
    Line(mapIni, "");
    Line(mapIni, "[OTHER]");
    Line(mapIni, "K=1");
    WriteFile(main / "map.ini", mapIni);
    WriteFile(main / "export.cfg", "[LAYERS]\r\nNUMBER=0\r\n");

    std::string layer(64, '\x11');
    for (int m = 0; m < shape.maps; ++m) {
        const fs::path dir = root / ("map" + std::to_string(m));
        fs::create_directories(dir);
        ws.maps.push_back(PathUtf8(dir));
        WriteFile(dir / "map.ini", "[VERSION]\r\nV=1\r\n");
        WriteFile(dir / "export.cfg", ExportCfg(shape, m));
        // Identifiers from 2000, so that both the join and the unjoin move every file.
        for (int j = 0; j < shape.layerFiles; ++j) {
            const int id = 2000 + j;
            layer[8] = static_cast<char>(id & 0xFF);
            layer[9] = static_cast<char>(id >> 8);
            WriteFile(dir / ("layer" + std::to_string(j) + ".lay"), layer);
        }
    }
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
