/*
 * Works out, before a run writes, which files and directories it will touch. One Plan function per
 * kind of run fills a RunPlan with paths. PlannedLayerFiles and PlannedDirectories then turn a
 * plan into the concrete layer files and the distinct directories behind it.
 */
#include "run/run_plan.h"

#include <algorithm>

#include "join/map_files.h"
#include "os/file_identity.h"

namespace quiltera {

namespace fs = std::filesystem;

RunPlan PlanSourceMapsRun(const std::string& mainDir, const StringList& workingList,
                          FileAccess& files) {
    // A copy, since dropping the maps without an ini changes the list and the caller's must stay
    // whole.
    StringList maps = workingList;
    DropMapsWithoutIni(maps, files);
    RunPlan plan;
    plan.textFiles.push_back(MapFilePath(mainDir, "map.ini"));
    for (const std::string& dir : maps.Lines()) {
        plan.textFiles.push_back(MapFilePath(dir, "basemap.ini"));
        plan.layerDirs.push_back(MapDirPath(dir));
    }
    plan.textFiles.push_back(MapFilePath(mainDir, "export.cfg"));
    return plan;
}

RunPlan PlanLayerEdit(const std::string& mapDir) {
    RunPlan plan;
    plan.textFiles.push_back(MapFilePath(mapDir, "export.cfg"));
    return plan;
}

RunPlan PlanRebase(const std::string& mapDir) {
    RunPlan plan;
    plan.layerDirs.push_back(MapDirPath(mapDir));
    return plan;
}

std::vector<fs::path> PlannedLayerFiles(const RunPlan& plan, FileAccess& files) {
    std::vector<fs::path> layers = plan.layerFiles;
    for (const fs::path& dir : plan.layerDirs) {
        // Listed at each call, so the result follows the disk; a file named singly and also listed
        // comes twice.
        std::vector<fs::path> listed = files.ListLayerFiles(dir);
        layers.insert(layers.end(), listed.begin(), listed.end());
    }
    return layers;
}

std::vector<fs::path> PlannedDirectories(const RunPlan& plan) {
    // Sorted and told apart by identity; named as the disk spells them, for the busy message.
    std::vector<std::pair<fs::path, fs::path>> keyed;
    auto add = [&](const fs::path& dir) {
        // A bare file name such as "map.ini" has an empty parent path, which means the current
        // directory.
        const fs::path named = dir.empty() ? fs::path(".") : dir;
        keyed.emplace_back(FileIdentity(named), CanonicalPath(named));
    };
    for (const fs::path& file : plan.textFiles) add(file.parent_path());
    for (const fs::path& file : plan.layerFiles) add(file.parent_path());
    for (const fs::path& dir : plan.layerDirs) add(dir);
    std::sort(keyed.begin(), keyed.end());
    // unique drops only neighbours, hence the sort first: map.ini and export.cfg of one directory
    // give two equal keys, and one entry stays.
    keyed.erase(std::unique(keyed.begin(), keyed.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                keyed.end());
    std::vector<fs::path> dirs;
    dirs.reserve(keyed.size());
    for (auto& entry : keyed) dirs.push_back(std::move(entry.second));
    return dirs;
}

}  // namespace quiltera
