#include "join/map_file_guard.h"

#include <algorithm>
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

// A layer file as read, named by its path's text (LayerStates).
struct ReadLayer {
    fs::path::string_type file;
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

// The first file, in the order read, that an earlier one is under another name of.
std::optional<std::string> LayerFault(const std::vector<ReadLayer>& layers) {
    // The files whose identity is known (index 0: not read, or the platform can't tell), sorted
    // by it and then by the order read: a run of one identity is one file under several names.
    using Key = std::tuple<std::uint64_t, std::uint64_t, std::size_t>;  // volume, index, order
    std::vector<Key> keys;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const LayerState& state = layers[i].state;
        if (state.index != 0) keys.emplace_back(state.volume, state.index, i);
    }
    std::sort(keys.begin(), keys.end());
    const auto sameFile = [](const Key& a, const Key& b) {
        return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b);
    };
    std::optional<std::pair<std::size_t, std::size_t>> first;  // the earlier name, the later
    for (std::size_t k = 1; k < keys.size(); ++k) {
        // A file's second name, the first met again; its first name stands just before it.
        const bool second =
            sameFile(keys[k], keys[k - 1]) && (k < 2 || !sameFile(keys[k - 1], keys[k - 2]));
        const std::size_t order = std::get<2>(keys[k]);
        if (second && (!first || order < first->second))
            first = std::pair(std::get<2>(keys[k - 1]), order);
    }
    if (first)
        return "layer file under two names: " + Shown(layers[first->first].file) + " and " +
               Shown(layers[first->second].file);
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
        LayerStates listed = files.ListLayerStates(MapDirPath(dir));
        for (std::size_t i = 0; i < listed.files.size(); ++i)
            layers.push_back({std::move(listed.files[i]), listed.states[i]});
        for (fs::path& entry : listed.leftOut) check.leftOut.push_back(std::move(entry));
    }
    check.failure = TextFault(files, texts);
    if (!check.failure) check.failure = LayerFault(layers);
    return check;
}

std::string LeftOutText(const fs::path& entry) {
    return "left out, a link or not a regular file: " + Shown(entry);
}

}  // namespace quiltera
