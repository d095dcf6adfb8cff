// A FileAccess that backs up every file before it is replaced: each write first goes into the
// run's backup set (BackupRecorder), then to the FileAccess beneath. A write whose backup fails
// doesn't happen (the recorder's error goes up instead). Reads pass straight through, but for
// the identifiers of the plan's layer files, which the set reads once at its first write and
// which only this run writes meanwhile (it holds the directories' locks). Writes that change
// nothing (the same identifier again) aren't recorded.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "join/file_access.h"
#include "safety/backup_recorder.h"
#include "safety/run_plan.h"

namespace quiltera {

class BackupFileAccess : public FileAccess {
public:
    // Neither is owned; both must outlive this object.
    BackupFileAccess(FileAccess& disk, BackupRecorder& recorder);

    // The files the run will write: their old states go into the set before its first write.
    void SetPlan(const RunPlan& plan);

    bool FileExists(const std::filesystem::path& file) override;
    StringList ReadText(const std::filesystem::path& file) override;
    void WriteText(const std::filesystem::path& file, const StringList& lines) override;
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) override;
    int ReadLayerId(const std::filesystem::path& file) override;
    LayerState ReadLayerState(const std::filesystem::path& file) override;
    bool WriteLayerId(const std::filesystem::path& file, int value) override;

    // The writes of a restore, which puts bytes back exactly (WriteFileAtomic) and deletes
    // files the run had made. Both throw quiltera::Error when the file can't be written or
    // deleted.
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
    void RemoveFile(const std::filesystem::path& file);

private:
    FileAccess& disk_;
    BackupRecorder& recorder_;
};

}  // namespace quiltera
