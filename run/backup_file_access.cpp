#include "run/backup_file_access.h"

#include <optional>
#include <string>
#include <utility>

#include "os/atomic_file.h"

namespace quiltera {

namespace fs = std::filesystem;

BackupFileAccess::BackupFileAccess(FileAccess& disk, BackupRecorder& recorder)
    : ForwardingFileAccess(disk), recorder_(recorder) {}

void BackupFileAccess::SetPlan(const RunPlan& plan) {
    layerDirs_ = plan.layerDirs;
    layerFiles_ = plan.layerFiles;
    std::vector<fs::path> folders = plan.layerDirs;
    for (const fs::path& file : plan.textFiles) folders.push_back(file.parent_path());
    for (const fs::path& file : plan.layerFiles) folders.push_back(file.parent_path());
    recorder_.SetPlan(
        plan.textFiles, [this]() -> const PlannedLayers& { return Planned(); }, folders);
}

PlannedLayers& BackupFileAccess::Planned() {
    planned_.Read(layerDirs_, layerFiles_, Inner());
    return planned_;
}

std::vector<fs::path> BackupFileAccess::ListLayerFiles(const fs::path& dir) {
    if (auto listing = Planned().Listing(dir)) return std::move(*listing);
    return Inner().ListLayerFiles(dir);
}

LayerListing BackupFileAccess::ListLayerEntries(const fs::path& dir) {
    if (auto listing = Planned().Entries(dir)) return std::move(*listing);
    return Inner().ListLayerEntries(dir);
}

LayerStates BackupFileAccess::ListLayerStates(const fs::path& dir) {
    const auto read = [this](const fs::path& file) { return Inner().ReadLayerState(file); };
    if (auto listed = Planned().States(dir, read)) return std::move(*listed);
    return FileAccess::ListLayerStates(dir);
}

LayerState BackupFileAccess::ReadLayerState(const fs::path& file) {
    if (auto known = Planned().State(file)) return *known;
    return Inner().ReadLayerState(file);
}

void BackupFileAccess::WriteText(const fs::path& file, const StringList& lines) {
    // The text is made once, for the set and the disk.
    const std::string text = lines.ToText();
    recorder_.BeforeText(file, text);
    Inner().WriteBytes(file, text);
}

CopyResult BackupFileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    CopyResult copy;
    CopyOverEach(from, std::span<const fs::path>(&to, 1), copy);
    return copy;
}

std::size_t BackupFileAccess::CopyOverEach(const fs::path& from, std::span<const fs::path> targets,
                                           CopyResult& failed) {
    if (targets.empty()) return 0;
    std::string bytes;
    try {
        bytes = Inner().ReadBytes(from);
    } catch (const FileError& error) {
        // The copy can't read its source either: it fails, nothing changes.
        failed = CopyFailed(error.reason());
        return 0;
    }
    recorder_.BeforeTexts(targets, bytes);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (CopyResult copy = Inner().CopyOver(from, targets[i]); !copy) {
            // Neither it nor those after it were written.
            for (std::size_t j = i; j < targets.size(); ++j) recorder_.NotWritten(targets[j]);
            failed = std::move(copy);
            return i;
        }
    }
    return targets.size();
}

int BackupFileAccess::ReadLayerId(const fs::path& file) {
    if (auto known = Planned().State(file)) return known->id;
    return Inner().ReadLayerId(file);
}

bool BackupFileAccess::StoreLayerId(const LayerIdWrite& write) {
    const fs::path& file = write.file;
    const int value = write.value;
    // Looked up once for the state, the set and the outcome.
    PlannedLayers& planned = Planned();
    const std::optional<PlannedLayers::Place> at = planned.Locate(file);
    const std::optional<LayerState> known = at ? planned.State(*at) : std::nullopt;
    const int oldId = known ? known->id : Inner().ReadLayerId(file);
    // A file that can't be read or is too short can't be opened for update either.
    if (oldId < 0) return false;
    if (oldId != value) recorder_.BeforeLayerId(file, at, oldId, value);
    // The run's own reading, under its locks, has checked a planned file already.
    const bool written = Inner().StoreLayerId({file, value, known && known->updatable});
    // A failed write may have left either identifier: the file is asked again next time.
    if (at) planned.Written(*at, value, written);
    if (!written && oldId != value) recorder_.NotWritten(file);
    return written;
}

std::size_t BackupFileAccess::WriteLayerIds(std::span<LayerIdWrite> writes) {
    PlannedLayers& planned = Planned();
    std::vector<PlannedLayers::Place> at;  // where each is
    std::vector<int> oldIds;               // and its identifier now
    at.reserve(writes.size());
    oldIds.reserve(writes.size());
    for (const LayerIdWrite& write : writes) {
        const std::optional<PlannedLayers::Place> place = planned.Locate(write.file);
        const std::optional<LayerState> state = place ? planned.State(*place) : std::nullopt;
        // Any other file takes the checks of a single write, and the batch goes one by one.
        if (!state || !state->updatable) return WriteInTurn(writes);
        at.push_back(*place);
        oldIds.push_back(state->id);
    }
    // All recorded first, in one durable record: a file recorded but not reached is found as
    // it was.
    recorder_.BeforeLayerIds(writes, at, oldIds);
    for (LayerIdWrite& write : writes) write.stateRead = true;
    const std::size_t failed = Inner().WriteLayerIds(writes);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        planned.Written(at[i], writes[i].value, writes[i].written);
        if (!writes[i].written) recorder_.NotWritten(writes[i].file);
    }
    return failed;
}

void BackupFileAccess::WriteBytes(const fs::path& file, std::string_view bytes) {
    recorder_.BeforeText(file, bytes);
    Inner().WriteBytes(file, bytes);
}

void BackupFileAccess::RemoveFile(const fs::path& file) {
    recorder_.BeforeText(file, std::nullopt);
    Inner().RemoveFile(file);
}

}  // namespace quiltera
