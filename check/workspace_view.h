// What the parts of a check share: the workspace's maps with the texts each part reads, read
// once, and the findings so far. Internal to check/.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/finding.h"
#include "fileaccess/file_access.h"
#include "initext/string_list.h"

namespace quiltera::check {

// One map reference of the main map.ini.
struct Reference {
    int line = 0;      // index in the main map.ini
    std::string name;  // the folder's last name, Windows-1252
    std::string dir;   // where it was found (directory text); empty when it wasn't
};

struct MapView {
    std::string dir;  // directory text
    // Its own export.cfg's counts of "[LAYERS]", "[GROUPS]", "[POI]" (-1: no such section or no
    // number); the text itself isn't kept, so that a check after a join costs little memory.
    std::array<int, 3> sectionCounts{-1, -1, -1};
    int layerCount = -1;  // sectionCounts[0]
    // The layer files' paths as plain strings: a path object keeps its parts besides, which
    // for the tens of thousands of a joined workspace costs megabytes.
    std::vector<std::filesystem::path::string_type> layerFiles;
    std::vector<LayerState> layerStates;  // of layerFiles, in that order
};

// A map of the directory text `dir`, nothing read yet.
inline MapView MapOf(std::string dir) {
    MapView map;
    map.dir = std::move(dir);
    return map;
}

struct WorkspaceView {
    FileAccess& files;
    CheckReport& report;
    std::filesystem::path backupRoot;
    std::string endingSet;  // CheckRequest's
    std::string mainMapIniBytes;
    std::vector<Reference> references;
    std::vector<MapView> maps;
    // Every reference named one of `maps`: only then do the join's ranges and the merged
    // sections' split by map follow from the maps' own files.
    bool complete = true;

    // Adds a finding; `file` is a path shown as PathUtf8 gives it, `line` an index from 0 or -1.
    void Add(std::string_view kind, std::string_view severity, const std::string& map,
             const std::filesystem::path& file, int line, std::string message,
             std::string remedy) const;
};

// The parts of a check, in the order CheckWorkspace runs them.
void CheckReferences(WorkspaceView& view, bool sourcesGiven);
void CheckCopies(const WorkspaceView& view);
void ReadMapFiles(WorkspaceView& view);
void CheckIdentifiers(const WorkspaceView& view);
void CheckMergedConfig(const WorkspaceView& view);
void CheckSafety(const WorkspaceView& view);

}  // namespace quiltera::check
