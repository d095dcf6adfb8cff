/*
 * Turns directory texts into paths and map references, and readies the working lists and the
 * reference section that a run starts from. MapReference works on the characters alone and doesn't
 * touch the disk, while JoinWorkingList and FirstRepeatedMap compare the keys that DirectoryKeyOf
 * gets through FileAccess. Texts stay UTF-8 until a name goes into map.ini or two texts are
 * compared without letter case, which is done in Windows-1252. The lines MapReference builds
 * belong at the index that ClearMapReferences returns.
 */
#include "join/map_files.h"

#include <algorithm>

#include "initext/cp1252.h"
#include "initext/section_toolkit.h"
#include "initext/text_case.h"
#include "join/same_directory.h"

namespace quiltera {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The text with "." and "name/.." steps taken out, its leading separators kept; nullopt when
// its last component is still "..", whose name can't be known from the text.
std::optional<std::string> Normalised(std::string_view dir) {
    const auto rootEnd = std::find_if_not(dir.begin(), dir.end(), IsSeparator);
    std::string text(dir.begin(), rootEnd);
    std::vector<std::string_view> parts;
    for (auto it = rootEnd; it != dir.end();) {
        const auto end = std::find_if(it, dir.end(), IsSeparator);
        const std::string_view part(&*it, static_cast<std::size_t>(end - it));
        // A ".." removes the component before it, or stays when there is none to remove:
        // "Maps/M0/./sub/.." leaves Maps and M0, while "../../M0" keeps all three parts.
        if (part == ".." && !parts.empty() && parts.back() != "..") parts.pop_back();
        else if (!part.empty() && part != ".") parts.push_back(part);
        it = std::find_if_not(end, dir.end(), IsSeparator);
    }
    if (!parts.empty() && parts.back() == "..") return std::nullopt;
    for (std::size_t i = 0; i < parts.size(); ++i) (text += i ? "\\" : "") += parts[i];
    return text;
}

}  // namespace

std::filesystem::path MapDirPath(const std::string& dirText) {
    // Going through u8string makes the path read the bytes as UTF-8; on Windows a plain
    // std::string would be read in the system's code page.
    return std::filesystem::path(std::u8string(dirText.begin(), dirText.end()));
}

std::filesystem::path MapFilePath(const std::string& dirText, std::string_view fileName) {
    return MapDirPath(dirText) /
           std::filesystem::path(std::u8string(fileName.begin(), fileName.end()));
}

std::optional<std::string> MapReference(const std::string& dirText, int number) {
    const auto normalised = Normalised(dirText);
    if (!normalised) return std::nullopt;
    std::string_view dir = *normalised;
    while (!dir.empty() && IsSeparator(dir.back())) dir.remove_suffix(1);
    // Searching backwards, last.base() is the position just after the separator found, where the
    // name starts. In "Maps\M0" the separator is at 4 and the name starts at 5; in "\Coast" it is
    // at 0, so there is no reference.
    const auto last = std::find_if(dir.rbegin(), dir.rend(), IsSeparator);
    // The separator must not be the first character: a component has to stand before it.
    if (last == dir.rend() || last.base() - 1 == dir.begin()) return std::nullopt;
    const auto name = Utf8ToCp1252(dir.substr(static_cast<std::size_t>(last.base() - dir.begin())));
    // A line break or any other control character would break the line the name goes into.
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (!name || std::any_of(name->begin(), name->end(), control)) return std::nullopt;
    return std::to_string(number) + "=\\" + *name + "\\map.ini";
}

int ClearMapReferences(StringList& mapIni) {
    int header = mapIni.IndexOf("[ADD_MAPS_REF]");
    if (header < 0) {
        const int version = mapIni.IndexOf("[VERSION]");
        // With "[VERSION]" at 0 and one key line at 1, the empty line goes in at 2 and the header
        // at 3, so references start at 4.
        const int at = version < 0 ? 0 : KeyValueLinesEnd(mapIni, version);
        mapIni.InsertLines(at, {"", "[ADD_MAPS_REF]"});
        header = at + 1;
    }
    const int first = header + 1;
    // The run ends at the first line that isn't a numbered entry, so numbered lines further down
    // are kept. An empty run deletes nothing.
    int end = first;
    while (end < mapIni.Count() && IsNumberedEntry(mapIni.Get(end))) ++end;
    mapIni.DeleteLines(first, end - first);
    return first;
}

std::string CopyFailureText(const std::string& text, const CopyResult& copy) {
    return copy.reason.empty() ? text : text + ": " + copy.reason;
}

std::vector<std::string> DropMapsWithoutIni(StringList& list, FileAccess& files) {
    StringList kept;
    std::vector<std::string> dropped;
    for (const std::string& dir : list.Lines()) {
        // An empty text names no directory, not the working one.
        if (!dir.empty() && files.FileExists(MapFilePath(dir, "map.ini"))) kept.Add(dir);
        else dropped.push_back(dir);
    }
    // Replaced only after the loop, which is still reading the old list's lines.
    list = std::move(kept);
    return dropped;
}

StringList JoinWorkingList(FileAccess& files, const std::string& mainDir,
                           const std::vector<std::string>& sources) {
    const auto mainText = Utf8ToCp1252(mainDir);
    const DirectoryKey mainKey = DirectoryKeyOf(files, mainDir);
    StringList working;
    for (const auto& source : sources) {
        const auto sourceText = Utf8ToCp1252(source);
        // Either test alone drops a source. The text test ignores letter case even where the disk
        // tells the two spellings apart; the key test catches spellings that differ in more than
        // case.
        const bool sameText =
            mainText && sourceText ? EqualsIgnoreCase(*mainText, *sourceText) : mainDir == source;
        if (!sameText && !(mainKey == DirectoryKeyOf(files, source))) working.Add(source);
    }
    return working;
}

std::optional<int> FirstRepeatedMap(FileAccess& files, const StringList& list) {
    std::vector<DirectoryKey> keys;
    keys.reserve(static_cast<std::size_t>(list.Count()));
    for (const auto& dir : list.Lines()) {
        DirectoryKey key = DirectoryKeyOf(files, dir);
        // Each earlier entry left exactly one key, so the number of keys is the position of the
        // current entry: for A, B, A the result is 2.
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            return static_cast<int>(keys.size());
        keys.push_back(std::move(key));
    }
    return std::nullopt;
}

}  // namespace quiltera
