#include "safety/backup_file_access.h"

#include <string>
#include <system_error>

#include "initext/atomic_file.h"
#include "initext/error.h"

namespace quiltera {

namespace fs = std::filesystem;

BackupFileAccess::BackupFileAccess(FileAccess& disk, BackupRecorder& recorder)
    : disk_(disk), recorder_(recorder) {}

void BackupFileAccess::SetPlan(const RunPlan& plan) {
    recorder_.SetPlan(plan.textFiles, [this, plan] {
        std::vector<std::pair<fs::path, int>> ids;
        for (fs::path& file : PlannedLayerFiles(plan, disk_)) {
            const int id = disk_.ReadLayerId(file);
            ids.emplace_back(std::move(file), id);
        }
        return ids;
    });
}

bool BackupFileAccess::FileExists(const fs::path& file) { return disk_.FileExists(file); }

StringList BackupFileAccess::ReadText(const fs::path& file) { return disk_.ReadText(file); }

void BackupFileAccess::WriteText(const fs::path& file, const StringList& lines) {
    recorder_.BeforeText(file, lines.ToText());
    disk_.WriteText(file, lines);
}

CopyResult BackupFileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(from);
    } catch (const FileError& error) {
        // The copy can't read its source either: it fails, nothing changes.
        return CopyFailed(error.reason());
    }
    recorder_.BeforeText(to, bytes);
    return disk_.CopyOver(from, to);
}

std::vector<fs::path> BackupFileAccess::ListLayerFiles(const fs::path& dir) {
    return disk_.ListLayerFiles(dir);
}

int BackupFileAccess::ReadLayerId(const fs::path& file) {
    if (auto known = recorder_.KnownLayerId(file)) return *known;
    return disk_.ReadLayerId(file);
}

LayerState BackupFileAccess::ReadLayerState(const fs::path& file) {
    return disk_.ReadLayerState(file);
}

bool BackupFileAccess::WriteLayerId(const fs::path& file, int value) {
    const int oldId = ReadLayerId(file);
    // A file that can't be read or is too short can't be opened for update either.
    if (oldId < 0) return false;
    if (oldId != value) recorder_.BeforeLayerId(file, oldId, value);
    const bool written = disk_.WriteLayerId(file, value);
    // A failed write may have left either identifier: ask the file again next time.
    if (!written) recorder_.ForgetLayerId(file);
    return written;
}

void BackupFileAccess::WriteBytes(const fs::path& file, std::string_view bytes) {
    recorder_.BeforeText(file, std::string(bytes));
    WriteFileAtomic(file, bytes);
}

void BackupFileAccess::RemoveFile(const fs::path& file) {
    recorder_.BeforeText(file, std::nullopt);
    std::error_code ec;
    if (!fs::remove(file, ec) && ec) {
        throw Error("Cannot delete " + file.string() + ": " + ec.message());
    }
}

}  // namespace quiltera
