/*
 * Renumbers layer files in two phases: PrepareRebase reads the ids, works out the new ones and
 * runs the checks, and ApplyRebases does the writing. The phases are linked by position, since a
 * prepared write names its file by its place in the directory listing; the directory is listed
 * again before writing and must give the same files in the same order. RebaseLayerIds chains both
 * phases for one directory. Refusals found by the checks come back as a RebaseStatus, which
 * RebaseFailureText puts into words, while a fault during writing throws.
 */
#include "join/layer_ids.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "error/error.h"
#include "os/path_utf8.h"

namespace quiltera {
namespace fs = std::filesystem;
namespace {

struct Layer {
    fs::path::string_type file;
    LayerState state;
    int newId = 0;
    std::size_t place = 0;  // in the directory's listing
};

PreparedRebase Failed(RebaseResult result) {
    PreparedRebase prepared;
    prepared.result = std::move(result);
    return prepared;
}

// The platform's own separator ("\\" on Windows), as a directory text spells it.
constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

// Where the platform's separator is "/", a trailing backslash is part of the name and doesn't
// count.
bool EndsInSeparator(const std::string& text) {
    return !text.empty() && (text.back() == '/' || text.back() == kSeparator);
}

// The first file, by the bytes of its name, whose id must change and that can't be updated.
std::optional<fs::path> FirstUnwritable(const std::vector<Layer>& layers) {
    std::optional<fs::path> first;
    for (const auto& layer : layers) {
        if (layer.newId == layer.state.id || layer.state.updatable) continue;
        const fs::path file(layer.file);
        if (!first || PathUtf8(file.filename()) < PathUtf8(first->filename())) first = file;
    }
    return first;
}

}  // namespace

PreparedRebase PrepareRebase(FileAccess& files, const fs::path& dir, int base, LayerIdSet* taken) {
    // One read per file: the ids of the first pass are the ones the second pass moves.
    LayerStates listed = files.ListLayerStates(dir);
    std::vector<Layer> layers;
    layers.reserve(listed.files.size());
    for (std::size_t i = 0; i < listed.files.size(); ++i) {
        const LayerState& state = listed.states[i];
        // The index counts skipped files too, because the write phase looks files up in the full
        // listing. With three files and the second skipped, the places are 0 and 2.
        if (state.id >= 0) layers.push_back({std::move(listed.files[i]), state, 0, i});
    }
    if (layers.empty()) return {};

    const auto [lowest, highest] =
        std::minmax_element(layers.begin(), layers.end(),
                            [](const Layer& a, const Layer& b) { return a.state.id < b.state.id; });
    const int smallest = lowest->state.id;
    // Worked out in 64 bits, so a large base can't overflow before the test. Base 65000 with ids
    // 1000 to 1600 gives 65600 and is refused. Passing the test also keeps each new id inside the
    // bitset of LayerIdSet.
    const std::int64_t largestNew = std::int64_t{base} + (highest->state.id - smallest);
    // A wrapped 16-bit id would give two layers one identifier.
    if (base < 0 || largestNew > 65535) return Failed({RebaseStatus::OutOfRange, {}});

    // Gaps and repeated ids survive: 5, 7, 7 with base 1000 become 1000, 1002, 1002.
    for (auto& layer : layers) layer.newId = base + (layer.state.id - smallest);
    if (taken && std::any_of(layers.begin(), layers.end(),
                             [&](const Layer& layer) { return taken->Contains(layer.newId); }))
        return Failed({RebaseStatus::Clash, {}});
    // Half a directory renumbered can't be told from a whole one: all files or none.
    if (auto file = FirstUnwritable(layers))
        return Failed({RebaseStatus::CantWrite, std::move(*file)});

    // This comes after the last check, so a refused directory leaves the set as it was. Ids of
    // files that need no write are added too, since a later map could clash with them just the
    // same.
    if (taken) {
        for (const auto& layer : layers) taken->Add(layer.newId);
    }
    PreparedRebase prepared;
    prepared.dir = dir;
    // The names were moved out of the vector, but its size still counts every file listed.
    prepared.listed = listed.files.size();
    prepared.writes.reserve(layers.size());
    for (const auto& layer : layers) {
        if (layer.newId != layer.state.id)
            prepared.writes.emplace_back(static_cast<std::uint32_t>(layer.place), layer.newId);
    }
    return prepared;
}

// The status isn't looked at here: a refused rebase has no writes and is skipped like one with
// nothing to change. Batches already written stay written when a later one throws.
void ApplyRebases(FileAccess& files, std::span<PreparedRebase> prepared) {
    std::vector<LayerIdWrite> writes;
    const auto write = [&] {
        // The result is taken as the index of the entry that failed; a value equal to the number
        // of entries means that all were written.
        const std::size_t failed = files.WriteLayerIds(writes);
        if (failed < writes.size()) {
            throw Error("Cannot write the layer identifier of \"" + PathUtf8(writes[failed].file) +
                        "\"");
        }
        writes.clear();
    };
    for (PreparedRebase& rebase : prepared) {
        if (rebase.writes.empty()) continue;
        std::vector<fs::path> listed = files.ListLayerFiles(rebase.dir);
        // The stored places index this new listing, so another count could point at the wrong file
        // or past the end. Writes still queued from earlier directories are dropped by the throw
        // as well.
        if (listed.size() != rebase.listed) {
            throw Error("The layer files of \"" + PathUtf8(rebase.dir) +
                        "\" changed during the run; nothing more was written there");
        }
        for (const auto& [place, id] : rebase.writes)
            writes.push_back({std::move(listed[place]), id});
        // Tested only after a whole directory is queued, so a batch may exceed the limit but
        // doesn't split a directory.
        if (writes.size() >= kLayerFilesPerBatch) write();
    }
    if (!writes.empty()) write();
}

void ApplyRebase(FileAccess& files, PreparedRebase& prepared) {
    ApplyRebases(files, std::span<PreparedRebase>(&prepared, 1));
}

RebaseResult RebaseLayerIds(FileAccess& files, const fs::path& dir, int base, LayerIdSet* taken) {
    PreparedRebase prepared = PrepareRebase(files, dir, base, taken);
    if (prepared.result.status == RebaseStatus::Done) ApplyRebase(files, prepared);
    return prepared.result;
}

std::string RebaseFailureText(const RebaseResult& result, const std::string& dirText) {
    switch (result.status) {
        case RebaseStatus::OutOfRange:
            return "layer identifiers out of range for map " + dirText;
        case RebaseStatus::Clash:
            return "layer identifiers would clash with an earlier map for map " + dirText;
        case RebaseStatus::CantWrite: {
            return "layer file can't be written: " + dirText +
                   (EndsInSeparator(dirText) ? "" : std::string(1, kSeparator)) +
                   PathUtf8(result.file.filename());
        }
        case RebaseStatus::Done:
            break;
    }
    return {};
}

}  // namespace quiltera
