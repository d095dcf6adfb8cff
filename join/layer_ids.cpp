#include "join/layer_ids.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quiltera {

bool RebaseLayerIds(FileAccess& files, const std::filesystem::path& dir, int base) {
    // One read per file: the ids of the first pass are the ones the second pass moves.
    std::vector<std::pair<std::filesystem::path, int>> layers;
    for (auto& file : files.ListLayerFiles(dir)) {
        const int id = files.ReadLayerId(file);
        if (id >= 0) layers.emplace_back(std::move(file), id);
    }
    if (layers.empty()) return true;

    const auto [lowest, highest] = std::minmax_element(
        layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const int smallest = lowest->second;
    const std::int64_t largestNew = std::int64_t{base} + (highest->second - smallest);
    // A wrapped 16-bit id would give two layers one identifier.
    if (base < 0 || largestNew > 65535) return false;

    for (const auto& [file, id] : layers) {
        const int newId = base + (id - smallest);
        if (newId != id) files.WriteLayerId(file, newId);
    }
    return true;
}

}  // namespace quiltera
