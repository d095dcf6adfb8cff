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
#include "join/write_checks.h"
#include "os/path_utf8.h"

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

// Everything a join writes, made and checked before its first write.
struct JoinWrites {
    std::vector<PreparedRebase> rebases;  // map 0 first
    StringList exportCfg;                 // the merged configuration
};

// Map k's layer files planned from `base`, kept clear of the earlier maps' identifiers.
bool PlanRebase(const std::string& dir, int base, LayerIdSet& taken, JoinHost& host,
                FileAccess& files, JoinWrites& writes) {
    PreparedRebase prepared = PrepareRebase(files, MapDirPath(dir), base, &taken);
    if (prepared.result.status != RebaseStatus::Done)
        return Fail(host, RebaseFailureText(prepared.result, dir));
    writes.rebases.push_back(std::move(prepared));
    return true;
}

// A failed merge of `shape`, with the file it concerns: map k's when its own section can't be
// merged, else the first map's, whose section the merged configuration holds.
bool FailMerge(JoinHost& host, const std::string& text, const SectionShape& shape,
               const StringList& source, const std::filesystem::path& sourceFile,
               const std::filesystem::path& baseFile) {
    StringList probe = source;
    const bool sourceSound = MergeNumberedSection(shape, probe, source).has_value();
    return Fail(host, text + ": " + PathUtf8(sourceSound ? baseFile : sourceFile));
}

// The configuration merge: every map's export.cfg merged in memory, the renumbering of every
// map's layer files planned on the way (map 0's from 1000, before anything is merged).
bool PlanConfigurations(const StringList& maps, JoinHost& host, FileAccess& files,
                        JoinWrites& writes) {
    for (const auto& dir : maps.Lines()) {
        if (!files.FileExists(MapFilePath(dir, "export.cfg")))
            return Fail(host, "export.cfg doesn't exist for map " + dir);
    }
    LayerIdSet taken;
    const std::string first(maps.Get(0));
    if (!PlanRebase(first, kFirstLayerId, taken, host, files, writes)) return false;
    host.MapDone(1, maps.Count());
    const auto baseFile = MapFilePath(first, "export.cfg");
    StringList& merged = writes.exportCfg;
    merged = files.ReadText(baseFile);
    const CountPlaces places(baseFile, merged);
    // The name tables end with this function, before the large text of the write is made.
    SectionNames layerNames, groupNames, poiNames;
    for (int k = 1; k < maps.Count(); ++k) {
        const std::string dir(maps.Get(k));
        const auto sourceFile = MapFilePath(dir, "export.cfg");
        const StringList source = files.ReadText(sourceFile);
        const auto fail = [&](const char* text, const SectionShape& shape) {
            return FailMerge(host, text, shape, source, sourceFile, baseFile);
        };
        const auto layers = places.Merge(kLayersSection, merged, source, sourceFile, layerNames);
        if (!layers) return fail("error combining layers", kLayersSection);
        const int layerOffset = layers->targetCount;
        if (!PlanRebase(dir, kFirstLayerId + layerOffset, taken, host, files, writes)) return false;
        if (!places.Merge(kGroupsSection, merged, source, sourceFile, groupNames))
            return fail("error combining groups", kGroupsSection);
        if (!places.Merge(kPoiSection, merged, source, sourceFile, poiNames))
            return fail("error combining poi", kPoiSection);
        MergeColourSection(merged, source, layerOffset);
        CarryIconFileSection(merged, source);
        host.MapDone(k + 1, maps.Count());
    }
    return true;
}

// The copies of the main map.ini over each map's basemap.ini, first to last.
bool CopyBasemaps(const std::filesystem::path& mainIni, const StringList& maps, JoinHost& host,
                  FileAccess& files, bool onlyCheck) {
    const std::vector<std::string> dirs = maps.Lines();
    const auto failed = [&](std::size_t k, const CopyResult& copy) {
        return Fail(host,
                    CopyFailureText("error copying basemap.ini name for map " + dirs[k], copy));
    };
    std::vector<std::filesystem::path> targets;
    for (std::size_t k = 0; k < dirs.size(); ++k) {
        targets.push_back(MapFilePath(dirs[k], "basemap.ini"));
        if (!onlyCheck) continue;
        if (auto reason = files.WhyNotWritable(targets.back()))
            return failed(k, CopyFailed(*reason));
    }
    if (onlyCheck) return true;
    CopyResult copy;
    const std::size_t stopped = files.CopyOverEach(mainIni, targets, copy);
    return stopped == targets.size() || failed(stopped, copy);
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
    // Whatever the inputs make certain stops the run here, with nothing written.
    const auto mainIni = MapFilePath(mainDir, "map.ini");
    const auto mainCfg = MapFilePath(mainDir, "export.cfg");
    RequireWritable(files, mainIni);
    if (!CopyBasemaps(mainIni, workingList, host, files, true)) return false;
    JoinWrites writes;
    if (!PlanConfigurations(workingList, host, files, writes)) return false;
    writes.exportCfg.ShrinkToFit();  // it stays until its text is written
    RequireWritable(files, mainCfg);

    host.ShowMapIni(ini->lines);
    files.WriteText(mainIni, ini->lines);
    if (!CopyBasemaps(mainIni, workingList, host, files, false)) return false;
    ApplyRebases(files, writes.rebases);
    host.ShowExportCfg(writes.exportCfg);
    // The merged text is made, and its lines let go, before the write: each takes megabytes.
    const std::string text = writes.exportCfg.ToText();
    writes.exportCfg = StringList();
    files.WriteBytes(mainCfg, text);
    return true;
}

}  // namespace quiltera
