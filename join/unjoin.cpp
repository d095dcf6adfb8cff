#include <algorithm>
#include <vector>

#include "initext/message_text.h"
#include "join/join.h"
#include "join/join_start.h"
#include "join/layer_ids.h"
#include "join/map_files.h"
#include "join/same_directory.h"
#include "join/write_checks.h"
#include "os/path_utf8.h"

namespace quiltera {
namespace {

bool Fail(JoinHost& host, const std::string& text) {
    host.ShowMessage("SPLIT FAIL: " + text);
    return false;
}

// What the unjoin writes into map i: its layer identifiers and its own reference.
struct MapWrites {
    PreparedRebase rebase;
    std::string reference;
};

// Every map's writes, checked last map first as they will be written; false after the message
// of the first failure. A directory listed twice is renumbered once, at its first turn.
bool PlanMaps(const StringList& maps, JoinHost& host, FileAccess& files,
              std::vector<MapWrites>& planned) {
    planned.resize(static_cast<std::size_t>(maps.Count()));
    std::vector<DirectoryKey> seen;
    for (int i = maps.Count() - 1; i >= 0; --i) {
        const std::string dir(maps.Get(i));
        MapWrites& writes = planned[static_cast<std::size_t>(i)];
        DirectoryKey key = DirectoryKeyOf(files, dir);
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
            seen.push_back(std::move(key));
            writes.rebase = PrepareRebase(files, MapDirPath(dir), kFirstLayerId);
            if (writes.rebase.result.status != RebaseStatus::Done)
                return Fail(host, RebaseFailureText(writes.rebase.result, dir));
        }
        auto reference = MapReference(dir, 0);
        // A folder name that can't be referenced may hold what a message can't show.
        if (!reference) return Fail(host, "error creating ini entry for map " + MessageUtf8(dir));
        writes.reference = std::move(*reference);
        RequireWritable(files, MapFilePath(dir, "basemap.ini"));
    }
    return true;
}

}  // namespace

bool UnjoinSourceMaps(const std::string& mainDir, StringList& workingList, JoinHost& host,
                      FileAccess& files) {
    auto ini = StartJoinRun("SPLIT FAIL: ", mainDir, workingList, host, files, RepeatedMaps::Allow);
    if (!ini) return false;
    StringList& text = ini->lines;
    const int at = ini->referencesAt;

    // Whatever the inputs make certain stops the run here, with nothing written.
    std::vector<MapWrites> planned;
    if (!PlanMaps(workingList, host, files, planned)) return false;
    const auto mainIni = MapFilePath(mainDir, "map.ini");
    RequireWritable(files, mainIni);
    const auto source = MapFilePath(std::string(workingList.Get(0)), "export.cfg");
    const auto target = MapFilePath(mainDir, "export.cfg");
    const std::string copyText = "error copying export.cfg from map 1 to main: " + PathUtf8(target);
    if (!files.FileExists(source))
        return Fail(host, "export.cfg doesn't exist for map 1: " + PathUtf8(source));
    if (auto reason = files.WhyNotWritable(target))
        return Fail(host, CopyFailureText(copyText, CopyFailed(*reason)));

    // Last map first, so that map 0's reference is the one left in the main text.
    for (int i = workingList.Count() - 1; i >= 0; --i) {
        MapWrites& writes = planned[static_cast<std::size_t>(i)];
        ApplyRebase(files, writes.rebase);
        text.Insert(at, std::move(writes.reference));
        files.WriteText(MapFilePath(std::string(workingList.Get(i)), "basemap.ini"), text);
        if (i != 0) text.Delete(at);
        host.MapDone(workingList.Count() - i, workingList.Count());
    }
    host.ShowMapIni(text);
    files.WriteText(mainIni, text);
    const CopyResult copy = files.CopyOver(source, target);
    if (!copy) return Fail(host, CopyFailureText(copyText, copy));
    return true;
}

}  // namespace quiltera
