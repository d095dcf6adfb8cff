// The layer identifiers of the workspace's maps.
#include <algorithm>
#include <string>
#include <vector>

#include "check/workspace_view.h"
#include "error/error.h"
#include "initext/section_toolkit.h"
#include "join/config_merge.h"
#include "join/layer_ids.h"
#include "join/map_files.h"
#include "os/path_utf8.h"

namespace quiltera::check {
namespace {

// The count of the section in a map's own export.cfg, or -1 (a finding when the count line
// holds no number).
int SectionCount(const WorkspaceView& view, const MapView& map, const StringList& cfg,
                 const SectionShape& shape) {
    const int header = cfg.IndexOf(shape.header);
    const int countLine = header + shape.countOffset;
    // The file may end right at the header, so the index is tested before use. A missing header or
    // count line gives -1 without a finding, unlike a count that is no number.
    if (header < 0 || countLine >= cfg.Count()) return -1;
    try {
        return ReadCountValue(shape.countKey, cfg.Get(countLine));
    } catch (const ConversionError& error) {
        view.Add("config", "error", map.dir, MapFilePath(map.dir, "export.cfg"), countLine,
                 error.Reason(), "correct the count line");
        return -1;
    }
}

// The range of identifiers the join gives each map: map k from 1000 plus the layers of the
// maps before it up to the next map's start; the last map has no end.
struct IdRange {
    int first;
    int end;  // past the last; 0: none
};

// Adds up the layer counts in join order: with counts 5, 3 and 4 and a first identifier of 1000
// the ranges are 1000 to 1004, 1005 to 1007 and 1008 onwards. The list ends after a map of unknown
// count, so it can be shorter than view.maps.
std::vector<IdRange> JoinRanges(const WorkspaceView& view) {
    std::vector<IdRange> ranges;
    int start = kFirstLayerId;
    for (std::size_t k = 0; k < view.maps.size(); ++k) {
        const int count = view.maps[k].layerCount;
        const bool last = k + 1 == view.maps.size();
        ranges.push_back({start, count < 0 || last ? 0 : start + count});
        if (count < 0) break;  // the later ranges can't be known
        start += count;
    }
    return ranges;
}

// The first file seen with an identifier: map indexes view.maps, with -1 for nobody yet, and file
// indexes that map's layerFiles.
struct Holder {
    int map = -1;
    std::size_t file = 0;
};

// Finds duplicates in one pass with a table that has a slot for each identifier, so an id must lie
// below kIdentifierCapacity to be a valid index. The first holder keeps its slot: three files with
// the same identifier give two findings, both naming the first file. The two holders may belong to
// the same map.
void CheckUnique(const WorkspaceView& view) {
    std::vector<Holder> holders(kIdentifierCapacity);
    for (std::size_t k = 0; k < view.maps.size(); ++k) {
        const MapView& map = view.maps[k];
        for (std::size_t f = 0; f < map.layerFiles.size(); ++f) {
            const int id = map.layerStates[f].id;
            if (id < 0) continue;
            Holder& holder = holders[static_cast<std::size_t>(id)];
            if (holder.map < 0) {
                holder = {static_cast<int>(k), f};
                continue;
            }
            const MapView& other = view.maps[static_cast<std::size_t>(holder.map)];
            view.Add("identifier", "error", map.dir, map.layerFiles[f], -1,
                     "identifier " + std::to_string(id) + " is held by " +
                         PathUtf8(std::filesystem::path(other.layerFiles[holder.file]).filename()) +
                         " of " + other.dir + " too",
                     "join again");
        }
    }
}

// Returns {-1, -1} when no layer file has a readable identifier. The lowest needs its own test for
// -1, as std::min would otherwise keep -1 for good; std::max has no such trouble with the highest.
std::pair<int, int> IdSpan(const MapView& map) {
    int lowest = -1, highest = -1;
    for (const auto& state : map.layerStates) {
        if (state.id < 0) continue;
        lowest = lowest < 0 ? state.id : std::min(lowest, state.id);
        highest = std::max(highest, state.id);
    }
    return {lowest, highest};
}

void CheckJoinRanges(const WorkspaceView& view) {
    const auto ranges = JoinRanges(view);
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const auto [lowest, highest] = IdSpan(view.maps[k]);
        if (lowest < 0) continue;
        const IdRange range = ranges[k];
        // Map 0 keeps the identifiers it had: only its end matters.
        const bool startRight = k == 0 ? lowest >= 0 : lowest == range.first;
        // An end of 0 leaves the upper side open. Gaps inside the range are accepted, as only the
        // lowest and highest identifiers are compared.
        if (startRight && (range.end == 0 || highest < range.end)) continue;
        // The end is one past the last identifier, so {1005, 1008} is shown as 1005..1007.
        const std::string want =
            range.end == 0 ? "from " + std::to_string(range.first)
                           : std::to_string(range.first) + ".." + std::to_string(range.end - 1);
        view.Add("identifier", "error", view.maps[k].dir, {}, -1,
                 "the identifiers " + std::to_string(lowest) + ".." + std::to_string(highest) +
                     " don't lie in the range " + want + " that the join gives this map",
                 "join again");
    }
}

void CheckUnjoinedStarts(const WorkspaceView& view) {
    for (const auto& map : view.maps) {
        const int lowest = IdSpan(map).first;
        if (lowest >= 0 && lowest != kFirstLayerId)
            view.Add("identifier", "error", map.dir, {}, -1,
                     "the identifiers start at " + std::to_string(lowest) + ", not " +
                         std::to_string(kFirstLayerId),
                     "unjoin again");
    }
}

}  // namespace

// Fills in the section counts, layer states and layer file names that CheckIdentifiers and the
// configuration checks read, so it has to run before them. A map without export.cfg gets a
// finding, and its layer files are still read.
void ReadMapFiles(WorkspaceView& view) {
    for (auto& map : view.maps) {
        const auto cfg = MapFilePath(map.dir, "export.cfg");
        if (view.files.FileExists(cfg)) {
            const StringList lines = view.files.ReadText(cfg);
            // This order fixes what the sectionCounts indexes mean: 0 layers, 1 groups, 2 POI.
            // MapCounts in the configuration checks picks its index by the same order.
            const SectionShape* shapes[] = {&kLayersSection, &kGroupsSection, &kPoiSection};
            for (std::size_t s = 0; s < map.sectionCounts.size(); ++s)
                map.sectionCounts[s] = SectionCount(view, map, lines, *shapes[s]);
            map.layerCount = map.sectionCounts[0];
        } else {
            view.Add("config", "error", map.dir, cfg, -1, "the map has no export.cfg",
                     "put its export.cfg back: the join needs it");
        }
        const std::vector<std::filesystem::path> files =
            view.files.ListLayerFiles(MapDirPath(map.dir));
        // The checks use one index for both layerStates and layerFiles, so the two must come from
        // the same list in the same order.
        map.layerStates = view.files.ReadLayerStates(files);
        map.layerFiles.reserve(files.size());
        for (const auto& file : files) map.layerFiles.push_back(file.native());
    }
}

void CheckIdentifiers(const WorkspaceView& view) {
    int highest = -1;
    for (const auto& map : view.maps) {
        for (std::size_t f = 0; f < map.layerFiles.size(); ++f) {
            if (map.layerStates[f].id < 0)
                view.Add("identifier", "error", map.dir, map.layerFiles[f], -1,
                         "the layer file can't be read or is shorter than 10 bytes",
                         "put the file back from a copy, or remove it from the map");
        }
        highest = std::max(highest, IdSpan(map).second);
    }
    // With 1999 as the highest identifier this gives 2000, gaps included; with no readable file,
    // -1 + 1 gives 0.
    view.report.identifiersUsed = highest + 1;
    // Unjoined maps are each expected to start at kFirstLayerId, so identifiers recur between them
    // and only the start is tested.
    if (view.report.joined) {
        CheckUnique(view);
        if (view.complete) CheckJoinRanges(view);
    } else {
        CheckUnjoinedStarts(view);
    }
}

}  // namespace quiltera::check
