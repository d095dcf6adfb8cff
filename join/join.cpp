#include "join/join.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "initext/message_text.h"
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

// Where a count that isn't a number stands, for its message. A source's count line is read
// from its file as loaded; map 0's from the merged configuration, where entries merged in may
// stand above it by then, so its line is taken from map 0's text before the first merge.
class CountPlaces {
public:
    CountPlaces(std::filesystem::path base, const StringList& baseLines) : base_(std::move(base)) {
        for (const SectionShape* shape : {&kLayersSection, &kGroupsSection, &kPoiSection})
            baseLines_.push_back(baseLines.IndexOf(shape->header) + shape->countOffset);
    }

    // MergeNumberedSection of map k's `source`, read from `sourceFile`, with the file and line
    // in the message of a count that isn't a number.
    std::optional<MergeCounts> Merge(const SectionShape& shape, StringList& merged,
                                     const StringList& source,
                                     const std::filesystem::path& sourceFile,
                                     SectionNames& names) const {
        try {
            return MergeNumberedSection(shape, merged, source, names);
        } catch (const MergeCountError& error) {
            if (error.InSource()) throw error.In(FileLinePlace(sourceFile, error.Line()));
            throw error.In(FileLinePlace(base_, BaseLine(shape)));
        }
    }

private:
    int BaseLine(const SectionShape& shape) const {
        return baseLines_[&shape == &kLayersSection ? 0 : &shape == &kGroupsSection ? 1 : 2];
    }

    std::filesystem::path base_;
    std::vector<int> baseLines_;
};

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
    const std::string first(maps.Get(0));
    if (!RebaseMap(first, kFirstLayerId, taken, host, files)) return false;
    const auto baseFile = MapFilePath(first, "export.cfg");
    StringList merged = files.ReadText(baseFile);
    const CountPlaces places(baseFile, merged);
    {
        // The name tables end here, before the large text of the write is made.
        SectionNames layerNames, groupNames, poiNames;
        for (int k = 1; k < maps.Count(); ++k) {
            const std::string dir(maps.Get(k));
            const auto sourceFile = MapFilePath(dir, "export.cfg");
            const StringList source = files.ReadText(sourceFile);
            const auto layers =
                places.Merge(kLayersSection, merged, source, sourceFile, layerNames);
            if (!layers) return Fail(host, "error combining layers");
            const int layerOffset = layers->targetCount;
            if (!RebaseMap(dir, kFirstLayerId + layerOffset, taken, host, files)) return false;
            if (!places.Merge(kGroupsSection, merged, source, sourceFile, groupNames))
                return Fail(host, "error combining groups");
            if (!places.Merge(kPoiSection, merged, source, sourceFile, poiNames))
                return Fail(host, "error combining poi");
            MergeColourSection(merged, source, layerOffset);
            CarryIconFileSection(merged, source);
        }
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
        const std::string dir(workingList.Get(i));
        auto reference = MapReference(dir, i);
        // "map 1" whatever the map; the folder after it tells which.
        if (!reference) return Fail(host, "error creating ini name for map 1: " + MessageUtf8(dir));
        references.push_back(std::move(*reference));
    }
    ini->lines.InsertLines(ini->referencesAt, references);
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
