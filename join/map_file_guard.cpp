#include "join/map_file_guard.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "initext/message_text.h"
#include "join/map_files.h"
#include "join/same_directory.h"
#include "os/path_utf8.h"

namespace quiltera {
namespace fs = std::filesystem;
namespace {

std::string Shown(const fs::path& file) { return MessageUtf8(PathUtf8(file)); }

struct ReadLayer {
    fs::path file;
    LayerState state;
};

std::optional<std::string> TextFault(FileAccess& files, const std::vector<fs::path>& texts) {
    for (const fs::path& text : texts) {
        const FileFacts::Kind kind = files.Examine(text).kind;
        if (kind != FileFacts::Kind::Missing && kind != FileFacts::Kind::Regular)
            return "map file is a link or not a regular file: " + Shown(text);
    }
    return std::nullopt;
}

std::optional<std::string> LayerFault(const std::vector<ReadLayer>& layers) {
    std::map<std::pair<std::uint64_t, std::uint64_t>, const fs::path*> seen;
    for (const ReadLayer& layer : layers) {
        if (layer.state.index == 0) continue;  // not read, or the platform can't tell
        const auto [at, added] =
            seen.emplace(std::pair(layer.state.volume, layer.state.index), &layer.file);
        if (!added)
            return "layer file under two names: " + Shown(*at->second) + " and " +
                   Shown(layer.file);
    }
    for (const ReadLayer& layer : layers) {
        if (layer.state.links > 1) return "layer file has more than one name: " + Shown(layer.file);
    }
    return std::nullopt;
}

}  // namespace

MapFilesCheck CheckMapFiles(FileAccess& files, const std::vector<fs::path>& texts,
                            const std::vector<std::string>& mapDirs) {
    MapFilesCheck check;
    std::vector<DirectoryKey> keys;
    std::vector<ReadLayer> layers;
    for (const std::string& dir : mapDirs) {
        DirectoryKey key = DirectoryKeyOf(files, dir);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(std::move(key));
        LayerListing listing = files.ListLayerEntries(MapDirPath(dir));
        const std::vector<LayerState> states = files.ReadLayerStates(listing.files);
        for (std::size_t i = 0; i < states.size(); ++i)
            layers.push_back({std::move(listing.files[i]), states[i]});
        for (fs::path& entry : listing.leftOut) check.leftOut.push_back(std::move(entry));
    }
    check.failure = TextFault(files, texts);
    if (!check.failure) check.failure = LayerFault(layers);
    return check;
}

std::string LeftOutText(const fs::path& entry) {
    return "left out, a link or not a regular file: " + Shown(entry);
}

}  // namespace quiltera
