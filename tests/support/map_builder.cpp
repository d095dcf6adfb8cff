/*
 * Turns descriptions of map folders into real files for the tests. A workspace is written folder
 * by folder, the main map first and then the sources in their given order, and the resulting paths
 * are returned as UTF-8 text. The joined variant builds the same workspace and then runs the real
 * join over it on the local disk.
 */
#include "tests/support/map_builder.h"

#include "error/error.h"
#include "initext/string_list.h"
#include "join/join.h"
#include "join/join_host.h"
#include "tests/support/local_disk.h"

namespace quiltera::testing {

namespace fs = std::filesystem;

namespace {

// `relative` is UTF-8; Windows doesn't read a plain narrow path as UTF-8.
fs::path Below(const fs::path& root, std::string_view relative) {
    return root / fs::path(std::u8string(relative.begin(), relative.end()));
}

}  // namespace

std::string LayerFileBytes(const LayerFile& layer) {
    if (!layer.fill) return LayerBytes(layer.id, layer.size);
    std::string bytes(layer.size, *layer.fill);
    // Both identifier bytes must exist, so a layer of 9 bytes or fewer consists of the fill alone
    // and carries no identifier.
    if (layer.size > 9) {
        // Low byte first: 1000 is 0x03E8, so byte 8 becomes 0xE8 and byte 9 becomes 0x03.
        bytes[8] = static_cast<char>(layer.id & 0xFF);
        bytes[9] = static_cast<char>(layer.id >> 8);
    }
    return bytes;
}

Lines NumberedSection(std::string_view header, std::string_view countKey, const Lines& entries,
                      const Lines& before) {
    Lines lines;
    lines.reserve(entries.size() + before.size() + 2);
    lines.emplace_back(header);
    lines.insert(lines.end(), before.begin(), before.end());
    // The count covers `entries` only, not the lines of `before`. With the key "n" and the entries
    // a and b, the section ends in n=2, 0=a, 1=b.
    lines.push_back(std::string(countKey).append("=").append(std::to_string(entries.size())));
    for (std::size_t i = 0; i < entries.size(); ++i)
        lines.push_back(std::to_string(i).append("=").append(entries[i]));
    return lines;
}

std::string WriteMapFolder(const fs::path& dir, const MapFolder& map) {
    fs::create_directories(dir);
    const std::pair<const char*, const std::optional<std::string>*> texts[] = {
        {"map.ini", &map.mapIni}, {"basemap.ini", &map.basemapIni}, {"export.cfg", &map.exportCfg}};
    for (const auto& [name, bytes] : texts) {
        // An unset text writes no file at all, while an empty one writes an empty file.
        if (*bytes) WriteBytes(dir / name, **bytes);
    }
    for (const LayerFile& layer : map.layers)
        WriteBytes(Below(dir, layer.name), LayerFileBytes(layer));
    return PathUtf8(dir);
}

MapDirs WriteWorkspace(const fs::path& root, const WorkspaceLayout& layout) {
    MapDirs dirs;
    dirs.main = WriteMapFolder(Below(root, layout.mainName), layout.main);
    for (const auto& [name, map] : layout.sources)
        dirs.sources.push_back(WriteMapFolder(Below(root, name), map));
    return dirs;
}

MapDirs WriteJoinedWorkspace(const fs::path& root, const WorkspaceLayout& layout) {
    MapDirs dirs = WriteWorkspace(root, layout);
    StringList working(dirs.sources);
    QuietJoinHost host;
    LocalDisk disk;
    // Throws so that a test never goes on with a workspace that is only partly joined.
    if (!JoinSourceMaps(dirs.main, working, host, disk))
        throw Error("fixture: the workspace in " + PathUtf8(root) + " didn't join");
    return dirs;
}

}  // namespace quiltera::testing
