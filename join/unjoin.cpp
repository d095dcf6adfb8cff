#include "join/join.h"

#include "initext/message_text.h"
#include "join/join_start.h"
#include "join/layer_ids.h"
#include "join/map_files.h"

namespace quiltera {
namespace {

bool Fail(JoinHost& host, const std::string& text) {
    host.ShowMessage("SPLIT FAIL: " + text);
    return false;
}

}  // namespace

bool UnjoinSourceMaps(const std::string& mainDir, StringList& workingList, JoinHost& host,
                      FileAccess& files) {
    auto ini = StartJoinRun("SPLIT FAIL: ", mainDir, workingList, host, files, RepeatedMaps::Allow);
    if (!ini) return false;
    StringList& text = ini->lines;
    const int at = ini->referencesAt;

    // Last map first, so that map 0's reference is the one left in the main text.
    for (int i = workingList.Count() - 1; i >= 0; --i) {
        const std::string dir(workingList.Get(i));
        const RebaseResult rebased = RebaseLayerIds(files, MapDirPath(dir), kFirstLayerId);
        if (rebased.status != RebaseStatus::Done)
            return Fail(host, RebaseFailureText(rebased, dir));
        auto reference = MapReference(dir, 0);
        // A folder name that can't be referenced may hold what a message can't show.
        if (!reference) return Fail(host, "error creating ini entry for map " + MessageUtf8(dir));
        text.Insert(at, std::move(*reference));
        files.WriteText(MapFilePath(dir, "basemap.ini"), text);
        if (i != 0) text.Delete(at);
    }
    host.ShowMapIni(text);
    files.WriteText(MapFilePath(mainDir, "map.ini"), text);

    const auto source = MapFilePath(std::string(workingList.Get(0)), "export.cfg");
    if (!files.FileExists(source)) return Fail(host, "export.cfg doesn't exist for map 1");
    const CopyResult copy = files.CopyOver(source, MapFilePath(mainDir, "export.cfg"));
    if (!copy)
        return Fail(host, CopyFailureText("error copying export.cfg from map 1 to main", copy));
    return true;
}

}  // namespace quiltera
