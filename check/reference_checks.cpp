// The references of the main map.ini and the basemap.ini copies.
#include <optional>
#include <string>

#include "check/workspace_view.h"
#include "initext/cp1252.h"
#include "initext/message_text.h"
#include "initext/section_toolkit.h"
#include "initext/text_case.h"
#include "join/map_files.h"
#include "join/same_directory.h"
#include "os/path_utf8.h"

namespace quiltera::check {
namespace {

// Eight characters long; the length sums in ReferencedName rest on its size, leading backslash
// included.
constexpr std::string_view kMapIniTail = "\\map.ini";

// The folder name a reference value "\<name>\map.ini" names; nullopt for another shape.
std::optional<std::string> ReferencedName(std::string_view value) {
    // The shortest value accepted has ten characters: the leading backslash, one character of name
    // and the eight of the tail. An empty name ("\\map.ini") is refused here, and the subtraction
    // on the next line can't wrap below zero.
    if (value.size() <= kMapIniTail.size() + 1 || value.front() != '\\') return std::nullopt;
    const std::string_view tail = value.substr(value.size() - kMapIniTail.size());
    if (!EqualsIgnoreCase(tail, kMapIniTail)) return std::nullopt;
    // "\abc\map.ini" has 12 characters, so 12 - 8 - 1 = 3 are taken from index 1, which gives
    // "abc" in the case it was written.
    return std::string(value.substr(1, value.size() - kMapIniTail.size() - 1));
}

// The folder name the join writes into the reference of directory `dir`.
std::optional<std::string> NameOf(const std::string& dir) {
    // Going through MapReference and back compares sources by the very name the join would write,
    // not by a second way of deriving it. The number 0 keeps the prefix at two characters ("0="),
    // which substr(2) drops; a number of two digits would shift the value.
    const auto line = MapReference(dir, 0);
    if (!line) return std::nullopt;
    return ReferencedName(std::string_view(*line).substr(2));
}

// The directory text of folder `name` beside the main map's folder.
std::string BesideMain(const std::string& mainDir, const std::string& name) {
    // The name comes from the file in Windows-1252 while directory texts are UTF-8, hence the
    // conversion before the paths are joined. With the main map in /maps/main, the name "north"
    // gives /maps/north.
    return PathUtf8(MapDirPath(mainDir).parent_path() / MapDirPath(Cp1252ToUtf8(name)));
}

std::string Quoted(const std::string& name) { return "\"" + MessageBytes(name) + "\""; }

std::filesystem::path MainIni(const WorkspaceView& view) {
    return MapFilePath(view.report.mainDir, "map.ini");
}

// Fills `references` from the entries right under the section's header. Without the section the
// list stays empty, which CheckReferences then takes as not joined.
void ReadReferences(WorkspaceView& view) {
    const StringList lines = StringList::FromText(view.mainMapIniBytes);
    const int header = lines.IndexOf("[ADD_MAPS_REF]");
    if (header < 0) return;
    // The first line that isn't a numbered entry ends the list, so entries after such a line are
    // not read.
    for (int i = header + 1; i < lines.Count() && IsNumberedEntry(lines.Get(i)); ++i) {
        std::string_view key, value;
        SplitKeyValue(lines.Get(i), key, value);
        const auto name = ReferencedName(value);
        if (!name) {
            view.Add("reference", "error", view.report.mainDir, MainIni(view), i,
                     "the reference " + Quoted(std::string(value)) + " isn't \\NAME\\map.ini",
                     "join again");
            continue;
        }
        // Only well-formed entries get here, so a position in `references` may be smaller than the
        // entry's place in the section; the line index i is kept for the findings. The directory
        // stays empty until a map is matched.
        view.references.push_back({i, *name, {}});
    }
}

// Leaves out the sources the join would leave out, each a finding.
void DropUnusableSources(WorkspaceView& view) {
    // The predicate runs once for each map, so adding findings inside it reports each source once.
    // The maps that remain keep their order, which MatchSources compares with the order of the
    // references.
    std::erase_if(view.maps, [&](const MapView& map) {
        if (SameDirectory(view.files, map.dir, view.report.mainDir)) {
            view.Add("reference", "error", map.dir, {}, -1, "the main map is among its own sources",
                     "remove it from the sources");
            return true;
        }
        if (view.files.FileExists(MapFilePath(map.dir, "map.ini"))) return false;
        view.Add("reference", "error", map.dir, MapFilePath(map.dir, "map.ini"), -1,
                 "the source map has no map.ini, so the join leaves it out",
                 "put its map.ini back or remove it from the sources");
        return true;
    });
}

// Looks only at earlier references, so the first of several equal names passes and the later ones
// are reported. With "A", "B", "a", index 2 matches index 0 and is the only repeat.
bool RepeatsEarlier(const WorkspaceView& view, std::size_t index) {
    for (std::size_t j = 0; j < index; ++j)
        if (EqualsIgnoreCase(view.references[j].name, view.references[index].name)) return true;
    return false;
}

// A reference that names none of the given sources.
void CheckStrayReference(WorkspaceView& view, const Reference& ref, bool sourcesGiven) {
    // Set before the cases are told apart: even the reference that ends as a mere note leaves its
    // map out of `maps`, so the workspace can't be called complete.
    view.complete = false;
    const std::string beside = BesideMain(view.report.mainDir, ref.name);
    // FindMaps calls this only after it found no map.ini at this same path, so this case serves
    // the references that MatchSources couldn't place.
    if (view.files.FileExists(MapFilePath(beside, "map.ini"))) {
        view.Add(
            "reference", "error", beside, MainIni(view), ref.line,
            "the main map.ini references " + Quoted(ref.name) + ", which isn't among the sources",
            "join again with it among the sources, or without it");
    } else if (view.files.FileExists(MapFilePath(beside, "export.cfg"))) {
        view.Add(
            "reference", "error", beside, MainIni(view), ref.line,
            "the main map.ini references " + Quoted(ref.name) + ", whose folder holds no map.ini",
            "put its map.ini back, or join again without it");
    } else if (sourcesGiven) {
        view.Add("reference", "error", {}, MainIni(view), ref.line,
                 "the main map.ini references " + Quoted(ref.name) + ", which isn't there",
                 "put the folder back, or join again without it");
    } else {
        // With no sources given, nobody said that this map should be there, so the missing folder
        // is a note and not an error.
        view.Add("note", "note", {}, MainIni(view), ref.line,
                 "no folder " + Quoted(ref.name) +
                     " beside the main map's folder: that map isn't checked",
                 {});
    }
}

// With sources given: each reference names the source at its own position.
void MatchSources(WorkspaceView& view, std::size_t r) {
    // Takes the first source whose name in a reference would equal this one, ignoring case.
    // Positions count from 0 after the unusable sources were dropped: with sources a and b, a
    // first reference to b is reported as reference 0 naming map 1.
    Reference& ref = view.references[r];
    for (std::size_t i = 0; i < view.maps.size(); ++i) {
        const auto name = NameOf(view.maps[i].dir);
        if (!name || !EqualsIgnoreCase(*name, ref.name)) continue;
        // Set before the positions are compared, so a source in the wrong place still counts as
        // referenced in the last loop of CheckReferences and gets one finding, not two.
        ref.dir = view.maps[i].dir;
        if (i != r)
            view.Add("reference", "error", ref.dir, MainIni(view), ref.line,
                     "the reference " + std::to_string(r) + " names map " + std::to_string(i) +
                         " of the sources",
                     "join again");
        return;
    }
    CheckStrayReference(view, ref, true);
}

// Without sources: the maps are the references found beside the main map's folder.
void FindMaps(WorkspaceView& view, std::size_t r) {
    Reference& ref = view.references[r];
    const std::string beside = BesideMain(view.report.mainDir, ref.name);
    if (!view.files.FileExists(MapFilePath(beside, "map.ini"))) {
        CheckStrayReference(view, ref, false);
        return;
    }
    // The reference and the new map get the same text, which the comparison by text in
    // CheckReferences needs. The maps thereby follow the order of the references.
    ref.dir = beside;
    view.maps.push_back(MapOf(beside));
}

// The order of the cases matters: a repeated name is settled first, so that it is neither matched
// again nor added to `maps` twice, and the main map next, so that it isn't taken for one of its
// sources. The loop adds to `maps` but not to `references`, so `ref` stays valid.
void CheckReferenceList(WorkspaceView& view, bool sourcesGiven) {
    for (std::size_t r = 0; r < view.references.size(); ++r) {
        const Reference& ref = view.references[r];
        if (RepeatsEarlier(view, r)) {
            view.Add("reference", "error", {}, MainIni(view), ref.line,
                     "the main map.ini references " + Quoted(ref.name) + " a second time",
                     "join again");
        } else if (SameDirectory(view.files, BesideMain(view.report.mainDir, ref.name),
                                 view.report.mainDir)) {
            // A map on its own references itself (so does a main map that an unjoin made the
            // first map); joined, the main map isn't among the maps.
            if (!view.report.joined) continue;
            view.Add("reference", "error", view.report.mainDir, MainIni(view), ref.line,
                     "the main map.ini references the main map itself",
                     "join again without the main map among the sources");
        } else if (sourcesGiven) {
            MatchSources(view, r);
        } else {
            FindMaps(view, r);
        }
    }
}

}  // namespace

// The steps depend on each other: `joined` is counted from the references just read and is needed
// by CheckReferenceList, and the unusable sources must be gone before positions are compared.
void CheckReferences(WorkspaceView& view, bool sourcesGiven) {
    ReadReferences(view);
    // A map on its own may hold one reference, to itself, so it takes two to make a join. Repeated
    // names count here, since they are found only later.
    view.report.joined = view.references.size() >= 2;
    if (sourcesGiven) DropUnusableSources(view);
    CheckReferenceList(view, sourcesGiven);
    if (!view.report.joined) return;
    for (const auto& map : view.maps) {
        bool referenced = false;
        // Plain text comparison is enough, because MatchSources copies the directory text from the
        // map itself. A map added by FindMaps always passes, so this loop finds only given sources
        // that no reference named.
        for (const auto& ref : view.references) referenced = referenced || ref.dir == map.dir;
        if (!referenced)
            view.Add("reference", "error", map.dir, MainIni(view), -1,
                     "the main map.ini doesn't reference this map", "join again");
    }
}

// Compares whole files byte for byte, so even a different line ending makes a copy differ. The
// view must already hold the bytes of the main map.ini.
void CheckCopies(const WorkspaceView& view) {
    for (const auto& map : view.maps) {
        const auto basemap = MapFilePath(map.dir, "basemap.ini");
        if (!view.files.FileExists(basemap)) {
            view.Add("copy", "error", map.dir, basemap, -1, "basemap.ini is missing", "join again");
        } else if (view.files.ReadBytes(basemap) != view.mainMapIniBytes) {
            view.Add("copy", "error", map.dir, basemap, -1,
                     "basemap.ini isn't a copy of the main map.ini", "join again");
        }
    }
}

}  // namespace quiltera::check
