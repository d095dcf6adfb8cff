// What would stop the next join or unjoin of the workspace.
#include <string>

#include "check/workspace_view.h"
#include "run/run_guard.h"
#include "run/run_plan.h"

namespace quiltera::check {

// Looks ahead without changing anything: first for layer files that can't be rewritten, then for a
// backup set left unfinished.
void CheckSafety(const WorkspaceView& view) {
    // Both runs renumber the layer files of every map but the first.
    for (std::size_t k = 1; k < view.maps.size(); ++k) {
        const MapView& map = view.maps[k];
        for (std::size_t f = 0; f < map.layerFiles.size(); ++f) {
            // The states run parallel to the files, so f indexes both. A file with a negative id
            // gives no warning, whether it can be written or not.
            if (map.layerStates[f].id < 0 || map.layerStates[f].updatable) continue;
            view.Add("safety", "warning", map.dir, map.layerFiles[f], -1,
                     "the layer file can't be written, so the next join or unjoin can't "
                     "renumber it",
                     "make the file writable");
        }
    }
    // With no backup root there is no place to look for sets, so the check ends here.
    if (view.backupRoot.empty()) return;
    std::vector<std::string> dirs;
    for (const auto& map : view.maps) dirs.push_back(map.dir);
    // The plan is built from the maps in the view's order, only to be handed to the search for an
    // unfinished set. The remedy then depends on that set: a damaged one is to be removed, another
    // one restored.
    const RunPlan plan = PlanSourceMapsRun(view.report.mainDir, StringList(dirs), view.files);
    if (const auto set = FindUnfinishedSet(view.backupRoot, plan, view.files, view.endingSet))
        view.Add("safety", "warning", {}, set->folder, -1,
                 "the backup set " + set->name +
                     " is unfinished, so the next run on these maps would refuse",
                 set->Damaged() ? "quiltera-cli backups --remove " + set->name + " --force"
                                : "quiltera-cli restore " + set->name);
}

}  // namespace quiltera::check
