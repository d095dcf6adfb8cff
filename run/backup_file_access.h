// A FileAccess that backs up every file before it is replaced: each write first goes into the
// run's backup set (BackupRecorder), then to the FileAccess beneath. A write whose backup fails
// doesn't happen (the recorder's error goes up instead). Reads pass straight through, but for
// the listings and states of the plan's layer files, which are read once (PlannedLayers), by
// the set's first write or the run's first look at them; a planned file that reading found
// updatable is written without the disk checking it again. Writes that change nothing (the
// same identifier again) aren't recorded. A batch of such planned files goes to the disk as
// one batch.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_recorder.h"
#include "fileaccess/forwarding_file_access.h"
#include "layercache/planned_layers.h"
#include "run/run_plan.h"

namespace quiltera {

class BackupFileAccess : public ForwardingFileAccess {
public:
    // Neither is owned; both must outlive this object.
    BackupFileAccess(FileAccess& disk, BackupRecorder& recorder);

    // The files the run will write: their old states go into the set before its first write.
    void SetPlan(const RunPlan& plan);

    void WriteText(const std::filesystem::path& file, const StringList& lines) override;
    // A restore's writes, which put bytes back exactly and delete files the run had made.
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void RemoveFile(const std::filesystem::path& file) override;
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    std::size_t CopyOverEach(const std::filesystem::path& from,
                             std::span<const std::filesystem::path> targets,
                             CopyResult& failed) override;
    std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) override;
    LayerListing ListLayerEntries(const std::filesystem::path& dir) override;
    LayerStates ListLayerStates(const std::filesystem::path& dir) override;
    int ReadLayerId(const std::filesystem::path& file) override;
    LayerState ReadLayerState(const std::filesystem::path& file) override;
    bool StoreLayerId(const LayerIdWrite& write) override;
    std::size_t WriteLayerIds(std::span<LayerIdWrite> writes) override;

private:
    // The plan's layer directories read, the first time only.
    PlannedLayers& Planned();

    BackupRecorder& recorder_;
    std::vector<std::filesystem::path> layerDirs_, layerFiles_;
    PlannedLayers planned_;
};

}  // namespace quiltera
