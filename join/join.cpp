#include "join/join.h"

#include <vector>

#include "join/config_merge.h"
#include "join/join_start.h"
#include "join/lay_color.h"
#include "join/layer_ids.h"
#include "join/map_files.h"

namespace quiltera {
namespace {

bool Fail(JoinHost& host, const std::string& text) {
    host.ShowMessage("JOIN FAIL: " + text);
    return false;
}

// One map's layer files renumbered from `base`, kept clear of the earlier maps' identifiers.
bool RebaseMap(const std::string& dir, int base, LayerIdSet& taken, JoinHost& host,
               FileAccess& files) {
    const RebaseResult result = RebaseLayerIds(files, MapDirPath(dir), base, &taken);
    if (result.status == RebaseStatus::Done) return true;
    return Fail(host, RebaseFailureText(result, dir));
}

// The configuration merge: every map's export.cfg into the main one, the layer files of every
// map renumbered on the way (map 0's from 1000, before anything is merged).
bool MergeConfigurations(const std::string& mainDir, const StringList& maps, JoinHost& host,
                         FileAccess& files) {
    for (const auto& dir : maps.Lines()) {
        if (!files.FileExists(MapFilePath(dir, "export.cfg")))
            return Fail(host, "export.cfg doesn't exist for map " + dir);
    }
    LayerIdSet taken;
    if (!RebaseMap(maps.Get(0), kFirstLayerId, taken, host, files)) return false;
    StringList merged = files.ReadText(MapFilePath(maps.Get(0), "export.cfg"));
    SectionNames layerNames, groupNames, poiNames;
    for (int k = 1; k < maps.Count(); ++k) {
        const std::string& dir = maps.Get(k);
        const StringList source = files.ReadText(MapFilePath(dir, "export.cfg"));
        const auto layers = MergeNumberedSection(kLayersSection, merged, source, layerNames);
        if (!layers) return Fail(host, "error combining layers");
        const int layerOffset = layers->targetCount;
        if (!RebaseMap(dir, kFirstLayerId + layerOffset, taken, host, files)) return false;
        if (!MergeNumberedSection(kGroupsSection, merged, source, groupNames))
            return Fail(host, "error combining groups");
        if (!MergeNumberedSection(kPoiSection, merged, source, poiNames))
            return Fail(host, "error combining poi");
        MergeColourSection(merged, source, layerOffset);
        CarryIconFileSection(merged, source);
    }
    host.ShowExportCfg(merged);
    files.WriteText(MapFilePath(mainDir, "export.cfg"), merged);
    return true;
}

}  // namespace

bool JoinSourceMaps(const std::string& mainDir, StringList& workingList, JoinHost& host,
                    FileAccess& files) {
    auto ini = StartJoinRun("JOIN FAIL: ", mainDir, workingList, host, files, RepeatedMaps::Refuse);
    if (!ini) return false;

    std::vector<std::string> references;
    for (int i = 0; i < workingList.Count(); ++i) {
        auto reference = MapReference(workingList.Get(i), i);
        // One text whatever the map.
        if (!reference) return Fail(host, "error creating ini name for map 1");
        references.push_back(std::move(*reference));
    }
    ini->lines.InsertLines(ini->referencesAt, std::move(references));
    host.ShowMapIni(ini->lines);
    const auto mainIni = MapFilePath(mainDir, "map.ini");
    files.WriteText(mainIni, ini->lines);

    for (const auto& dir : workingList.Lines()) {
        const CopyResult copy = files.CopyOver(mainIni, MapFilePath(dir, "basemap.ini"));
        const std::string text = "error copying basemap.ini name for map " + dir;
        if (!copy) return Fail(host, CopyFailureText(text, copy));
    }
    return MergeConfigurations(mainDir, workingList, host, files);
}

}  // namespace quiltera
