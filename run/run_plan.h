// The files a writing run will replace, known before it starts: its backup stores their old
// state before the first write, its locks cover their directories, and a stopped run that
// touched any of them makes it refuse. The preview and the real run take the same plan.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fileaccess/file_access.h"
#include "initext/string_list.h"

namespace quiltera {

struct RunPlan {
    std::vector<std::filesystem::path> textFiles;   // replaced whole (or copied over)
    std::vector<std::filesystem::path> layerDirs;   // every layer file of these may be renumbered
    std::vector<std::filesystem::path> layerFiles;  // single layer files (a restore's)
};

// The join's and the unjoin's files, both write the same ones: the main map.ini and
// export.cfg, and for every working-list map with a map.ini (the others are dropped by the run)
// its basemap.ini and its layer files.
RunPlan PlanSourceMapsRun(const std::string& mainDir, const StringList& workingList,
                          FileAccess& files);

// The layer editing's file: the map's export.cfg.
RunPlan PlanLayerEdit(const std::string& mapDir);

// The rebase's files: the layer files of the map.
RunPlan PlanRebase(const std::string& mapDir);

// The layer files of the plan: its single ones, then those its directories list now.
std::vector<std::filesystem::path> PlannedLayerFiles(const RunPlan& plan, FileAccess& files);

// The directories the plan writes into, once each, in one fixed order (that of their
// FileIdentity), so that two runs always take their locks in the same order.
std::vector<std::filesystem::path> PlannedDirectories(const RunPlan& plan);

}  // namespace quiltera
