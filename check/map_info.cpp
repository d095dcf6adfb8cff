/*
 * Gathers facts about map directories through FileAccess and formats them as text or JSON.
 * ReadMapInfos first reads the references, export.cfg counts and layer identifiers of each
 * directory, then compares the maps with one another to find which main map references which; that
 * second step needs the first to be finished for all directories. A section or colour count that
 * can't be had stays -1, and the formatters show it as "-" or null.
 */
#include "check/map_info.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "check/check_report.h"
#include "error/error.h"
#include "initext/cp1252.h"
#include "initext/section_toolkit.h"
#include "initext/text_case.h"
#include "join/config_merge.h"
#include "join/map_files.h"

namespace quiltera {
namespace {

constexpr std::string_view kMapIniTail = "\\map.ini";

// The folder named by a reference value "\<name>\map.ini", Windows-1252; empty otherwise.
std::string ReferencedName(std::string_view value) {
    // The name must have at least one character, so the shortest value accepted is ten long, such
    // as "\A\map.ini". Testing the size first also keeps front() and the subtractions below valid
    // for short or empty values.
    if (value.size() <= kMapIniTail.size() + 1 || value.front() != '\\') return {};
    if (!EqualsIgnoreCase(value.substr(value.size() - kMapIniTail.size()), kMapIniTail)) return {};
    // "\Alps\map.ini" has 13 characters; less the tail of 8 and the leading backslash, 4 remain:
    // "Alps".
    return std::string(value.substr(1, value.size() - kMapIniTail.size() - 1));
}

// The names list receives the folder names as they stand in the file, for comparing with other
// maps later. info.references receives them in UTF-8 for display, or the whole value where it
// doesn't have the reference form. Both keep the file's order.
void ReadReferences(MapInfo& info, std::vector<std::string>& names, FileAccess& files) {
    const auto ini = MapFilePath(info.dir, "map.ini");
    info.hasMapIni = files.FileExists(ini);
    if (!info.hasMapIni) return;
    const StringList lines = files.ReadText(ini);
    const auto own = MapReference(info.dir, 0);
    const std::string ownName = own ? ReferencedName(std::string_view(*own).substr(2)) : "";
    const int header = lines.IndexOf("[ADD_MAPS_REF]");
    // A missing header gives a negative index, which would let the loop start at the top of the
    // file; the test of header in the condition prevents that. The list ends at the first line
    // that isn't a numbered entry.
    for (int i = header + 1; header >= 0 && i < lines.Count() && IsNumberedEntry(lines.Get(i));
         ++i) {
        std::string_view key, value;
        SplitKeyValue(lines.Get(i), key, value);
        const std::string name = ReferencedName(value);
        names.push_back(name);
        info.references.push_back(Cp1252ToUtf8(name.empty() ? value : name));
        // One reference to another folder is enough, and later references to the map itself don't
        // undo it.
        info.mainMap = info.mainMap || !EqualsIgnoreCase(name, ownName);
    }
}

// Reports no fault, unlike SectionCount in the identifier checks: a missing header, a missing
// count line and a count that is no number all give -1.
int Count(const SectionShape& shape, const StringList& cfg) {
    const int header = cfg.IndexOf(shape.header);
    const int line = header + shape.countOffset;
    if (header < 0 || line >= cfg.Count()) return -1;
    try {
        return ReadCountValue(shape.countKey, cfg.Get(line));
    } catch (const ConversionError&) {
        return -1;
    }
}

int ColourEntries(const StringList& cfg) {
    const int header = cfg.IndexOf("[COLORS4BITS]");
    if (header < 0 || header + 1 >= cfg.Count()) return -1;
    std::string_view key, value;
    if (!SplitKeyValue(cfg.Get(header + 1), key, value)) return -1;
    std::size_t end = 0;
    while (end < value.size() && !IsBlank(static_cast<unsigned char>(value[end]))) ++end;
    int count = -1;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + end, count);
    // The whole token has to be a number: "12x" converts to 12 but stops before the x, so the
    // result is -1. An empty token fails in from_chars and gives -1 too.
    return error == std::errc() && stop == value.data() + end ? count : -1;
}

void ReadConfig(MapInfo& info, FileAccess& files) {
    const auto cfgFile = MapFilePath(info.dir, "export.cfg");
    if (!files.FileExists(cfgFile)) return;
    const StringList cfg = files.ReadText(cfgFile);
    info.layers = Count(kLayersSection, cfg);
    info.groups = Count(kGroupsSection, cfg);
    info.poiCategories = Count(kPoiSection, cfg);
    info.colourEntries = ColourEntries(cfg);
}

void ReadLayers(MapInfo& info, FileAccess& files) {
    const auto layerFiles = files.ListLayerFiles(MapDirPath(info.dir));
    info.layerFiles = static_cast<int>(layerFiles.size());
    // The set sorts the identifiers and keeps duplicates once; the lowest, the highest and the gap
    // count below rely on both.
    std::set<int> ids;
    for (const auto& state : files.ReadLayerStates(layerFiles)) {
        if (state.id < 0) ++info.unreadableLayerFiles;
        else ids.insert(state.id);
    }
    if (ids.empty()) return;
    info.lowestId = *ids.begin();
    info.highestId = *ids.rbegin();
    // Identifiers 1000, 1001 and 1004 span 5 numbers, 3 of them held, which leaves 2 gaps.
    info.idGaps = info.highestId - info.lowestId + 1 - static_cast<int>(ids.size());
}

}  // namespace

std::vector<MapInfo> ReadMapInfos(const std::vector<std::string>& dirs, FileAccess& files) {
    std::vector<MapInfo> infos(dirs.size());
    std::vector<std::vector<std::string>> names(dirs.size());
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        infos[i].dir = dirs[i];
        ReadReferences(infos[i], names[i], files);
        ReadConfig(infos[i], files);
        ReadLayers(infos[i], files);
    }
    // This is a second pass because a map may be referenced by one that comes later in dirs.
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        const auto own = MapReference(dirs[i], 0);
        if (!own) continue;
        const std::string ownName = ReferencedName(std::string_view(*own).substr(2));
        // The first main map in the order of dirs wins, as the loop ends once joinedInto is set.
        // Maps are matched by folder name, without regard to case, and not by full path.
        for (std::size_t m = 0; m < dirs.size() && infos[i].joinedInto.empty(); ++m) {
            if (m == i || !infos[m].mainMap) continue;
            const auto& refs = names[m];
            if (std::any_of(refs.begin(), refs.end(),
                            [&](const std::string& n) { return EqualsIgnoreCase(n, ownName); }))
                infos[i].joinedInto = dirs[m];
        }
    }
    return infos;
}

namespace {

std::string Known(int n) { return n < 0 ? "-" : std::to_string(n); }
std::string JsonInt(int n) { return n < 0 ? "null" : std::to_string(n); }

std::string Joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? separator : "") + names[i];
    return text;
}

std::string IdLine(const MapInfo& info) {
    std::string line = "  layer files: " + std::to_string(info.layerFiles);
    if (info.unreadableLayerFiles > 0)
        line += " (" + std::to_string(info.unreadableLayerFiles) + " unreadable)";
    if (info.lowestId >= 0)
        line += ", identifiers " + std::to_string(info.lowestId) + ".." +
                std::to_string(info.highestId) + ", " + std::to_string(info.idGaps) + " gaps";
    return line + "\n";
}

}  // namespace

std::string MapInfoText(const std::vector<MapInfo>& infos) {
    std::string text;
    for (const auto& info : infos) {
        text += "map " + info.dir + "\n";
        if (!info.hasMapIni) text += "  no map.ini\n";
        text += std::string("  main map: ") + (info.mainMap ? "yes" : "no");
        if (!info.references.empty()) text += "; references: " + Joined(info.references, ", ");
        text += "\n  sections: " + Known(info.layers) + " layers, " + Known(info.groups) +
                " groups, " + Known(info.poiCategories) + " POI categories\n";
        text += IdLine(info);
        text += "  colour line: " + Known(info.colourEntries) + " entries\n";
        text +=
            "  joined into: " +
            (info.joinedInto.empty() ? std::string("none of the maps given") : info.joinedInto) +
            "\n";
    }
    return text;
}

std::string MapInfoJson(const std::vector<MapInfo>& infos) {
    std::string json = "[";
    for (std::size_t i = 0; i < infos.size(); ++i) {
        const MapInfo& m = infos[i];
        std::vector<std::string> refs;
        // Names become JSON strings one by one before Joined puts the commas between them;
        // escaping the joined text would make it a single string.
        for (const auto& r : m.references) refs.push_back(JsonString(r));
        json +=
            std::string(i ? ",\n " : "\n ") + "{\"dir\": " + JsonString(m.dir) +
            ", \"mapIni\": " + (m.hasMapIni ? "true" : "false") +
            ", \"mainMap\": " + (m.mainMap ? "true" : "false") + ", \"references\": [" +
            Joined(refs, ", ") + "], \"layers\": " + JsonInt(m.layers) +
            ", \"groups\": " + JsonInt(m.groups) +
            ", \"poiCategories\": " + JsonInt(m.poiCategories) +
            ", \"layerFiles\": " + std::to_string(m.layerFiles) +
            ", \"unreadableLayerFiles\": " + std::to_string(m.unreadableLayerFiles) +
            ", \"lowestId\": " + JsonInt(m.lowestId) + ", \"highestId\": " + JsonInt(m.highestId) +
            ", \"idGaps\": " + std::to_string(m.idGaps) +
            ", \"colourEntries\": " + JsonInt(m.colourEntries) +
            ", \"joinedInto\": " + (m.joinedInto.empty() ? "null" : JsonString(m.joinedInto)) + "}";
    }
    return json + (infos.empty() ? "]\n" : "\n]\n");
}

}  // namespace quiltera
