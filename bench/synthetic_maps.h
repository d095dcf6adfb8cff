// A synthetic workspace for the benchmark: a main map directory and source maps with
// export.cfg sections of a chosen size, a share of clashing names (many of them one single
// name) and layer files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quiltera::bench {

struct WorkspaceShape {
    int maps = 16;
    int entries = 3000;            // in each of "[LAYERS]", "[GROUPS]" and "[POI]" of every map
    double clashShare = 0.25;      // entries whose name another map uses too
    double singleNameShare = 0.5;  // of those, the ones that all share one name
    int layerFiles = 1000;         // per map
};

struct Workspace {
    std::string mainDir;
    std::vector<std::string> maps;  // directory texts, in join order
};

// Writes the workspace into `root`, which must not exist yet (so that nothing of the user's is
// ever overwritten or removed with it).
Workspace BuildWorkspace(const std::filesystem::path& root, const WorkspaceShape& shape);

// The "[LAYERS]" count of the main map's export.cfg (-1 when it has none), to check that a
// join did its work.
int MergedLayers(const Workspace& ws);

// The layer files of a map directory, as the benchmark's floor touches them.
std::vector<std::filesystem::path> LayerFilesOf(const std::string& dir);

}  // namespace quiltera::bench
