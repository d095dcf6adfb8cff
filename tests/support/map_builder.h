// The one builder of fixture map folders for every test suite and the benchmark: a map folder
// (map.ini, basemap.ini, export.cfg, layer files with given identifiers), the numbered sections
// of an export.cfg, and a workspace of a main map and its sources, unjoined or joined. Qt-free
// and without GoogleTest, so the benchmark links it too. Every function throws (what
// tests/files.h throws, or quiltera::Error) when it can't make what it was asked for, so a
// fixture that can't be built stops its test.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/files.h"

namespace quiltera::testing {

// A layer file of `size` bytes holding `id` in bytes 8 and 9: every other byte is `fill`, or
// without one the pattern of LayerBytes (so that a stray write shows).
struct LayerFile {
    LayerFile(std::string name, int id, std::size_t size = 16, std::optional<char> fill = {})
        : name(std::move(name)), id(id), size(size), fill(fill) {}

    std::string name;
    int id;
    std::size_t size;
    std::optional<char> fill;
};

// The bytes of `layer`.
std::string LayerFileBytes(const LayerFile& layer);

// What one map folder holds: each text's bytes (std::nullopt: not written) and its layer files.
struct MapFolder {
    std::optional<std::string> mapIni;
    std::optional<std::string> basemapIni;
    std::optional<std::string> exportCfg;
    std::vector<LayerFile> layers;
};

// A numbered section: `header`, the lines `before` its count, "`countKey`=N", then the entries
// numbered "0=" to "N-1=" in order.
Lines NumberedSection(std::string_view header, std::string_view countKey, const Lines& entries,
                      const Lines& before = {});

// Writes `map` into `dir` (made with its parents; files already there stay unless `map`
// replaces them) and returns the directory's text as the join takes it (UTF-8).
std::string WriteMapFolder(const std::filesystem::path& dir, const MapFolder& map);

// A main map and its sources, folders below one root named by UTF-8 paths relative to it.
struct WorkspaceLayout {
    std::string mainName;
    MapFolder main;
    std::vector<std::pair<std::string, MapFolder>> sources;  // in join order
};

// The directory texts of a written workspace, as the join takes them.
struct MapDirs {
    std::string main;
    std::vector<std::string> sources;  // in join order
};

// Writes every folder of `layout` below `root`: the sources not yet joined.
MapDirs WriteWorkspace(const std::filesystem::path& root, const WorkspaceLayout& layout);

// Writes the workspace, then joins its sources into the main map on the disk, as a user's join
// leaves them; throws quiltera::Error when the join refuses.
MapDirs WriteJoinedWorkspace(const std::filesystem::path& root, const WorkspaceLayout& layout);

}  // namespace quiltera::testing
