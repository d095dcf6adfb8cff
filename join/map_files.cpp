#include "join/map_files.h"

#include <algorithm>

#include "initext/cp1252.h"
#include "initext/section_toolkit.h"
#include "initext/text_case.h"

namespace quiltera {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::filesystem::path MapDirPath(const std::string& dirText) {
    return std::filesystem::path(std::u8string(dirText.begin(), dirText.end()));
}

std::filesystem::path MapFilePath(const std::string& dirText, std::string_view fileName) {
    return MapDirPath(dirText) / std::filesystem::path(std::u8string(fileName.begin(), fileName.end()));
}

std::optional<std::string> MapReference(const std::string& dirText, int number) {
    std::string_view dir = dirText;
    while (!dir.empty() && IsSeparator(dir.back())) dir.remove_suffix(1);
    const auto last = std::find_if(dir.rbegin(), dir.rend(), IsSeparator);
    // The separator must not be the first character: a component has to stand before it.
    if (last == dir.rend() || last.base() - 1 == dir.begin()) return std::nullopt;
    const auto name = Utf8ToCp1252(dir.substr(static_cast<std::size_t>(last.base() - dir.begin())));
    if (!name) return std::nullopt;
    return std::to_string(number) + "=\\" + *name + "\\map.ini";
}

int ClearMapReferences(StringList& mapIni) {
    int header = mapIni.IndexOf("[ADD_MAPS_REF]");
    if (header < 0) {
        const int version = mapIni.IndexOf("[VERSION]");
        const int at = version < 0 ? 0 : KeyValueLinesEnd(mapIni, version);
        mapIni.InsertLines(at, {"", "[ADD_MAPS_REF]"});
        header = at + 1;
    }
    const int first = header + 1;
    int end = first;
    while (end < mapIni.Count() && IsNumberedEntry(mapIni.Get(end))) ++end;
    mapIni.DeleteLines(first, end - first);
    return first;
}

void DropMapsWithoutIni(StringList& list, FileAccess& files) {
    auto& dirs = list.Lines();
    dirs.erase(std::remove_if(dirs.begin(), dirs.end(),
                              [&](const std::string& dir) {
                                  return !files.FileExists(MapFilePath(dir, "map.ini"));
                              }),
               dirs.end());
}

StringList JoinWorkingList(const std::string& mainDir, const std::vector<std::string>& sources) {
    const auto mainText = Utf8ToCp1252(mainDir);
    StringList working;
    for (const auto& source : sources) {
        const auto sourceText = Utf8ToCp1252(source);
        const bool same = mainText && sourceText ? EqualsIgnoreCase(*mainText, *sourceText)
                                                 : mainDir == source;
        if (!same) working.Add(source);
    }
    return working;
}

}  // namespace quiltera
