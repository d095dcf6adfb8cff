#include "safety/backup_file_access.h"

#include <string>

#include "initext/atomic_file.h"

namespace quiltera {

namespace fs = std::filesystem;

BackupFileAccess::BackupFileAccess(FileAccess& disk, BackupRecorder& recorder)
    : ForwardingFileAccess(disk), recorder_(recorder) {}

void BackupFileAccess::SetPlan(const RunPlan& plan) {
    recorder_.SetPlan(plan.textFiles, [this, plan] {
        std::vector<std::pair<fs::path, int>> ids;
        for (fs::path& file : PlannedLayerFiles(plan, Inner())) {
            const int id = Inner().ReadLayerId(file);
            ids.emplace_back(std::move(file), id);
        }
        return ids;
    });
}

void BackupFileAccess::WriteText(const fs::path& file, const StringList& lines) {
    recorder_.BeforeText(file, lines.ToText());
    Inner().WriteText(file, lines);
}

CopyResult BackupFileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    std::string bytes;
    try {
        bytes = Inner().ReadBytes(from);
    } catch (const FileError& error) {
        // The copy can't read its source either: it fails, nothing changes.
        return CopyFailed(error.reason());
    }
    recorder_.BeforeText(to, bytes);
    return Inner().CopyOver(from, to);
}

int BackupFileAccess::ReadLayerId(const fs::path& file) {
    if (auto known = recorder_.KnownLayerId(file)) return *known;
    return Inner().ReadLayerId(file);
}

bool BackupFileAccess::WriteLayerId(const fs::path& file, int value) {
    const int oldId = ReadLayerId(file);
    // A file that can't be read or is too short can't be opened for update either.
    if (oldId < 0) return false;
    if (oldId != value) recorder_.BeforeLayerId(file, oldId, value);
    const bool written = Inner().WriteLayerId(file, value);
    // A failed write may have left either identifier: ask the file again next time.
    if (!written) recorder_.ForgetLayerId(file);
    return written;
}

void BackupFileAccess::WriteBytes(const fs::path& file, std::string_view bytes) {
    recorder_.BeforeText(file, std::string(bytes));
    Inner().WriteBytes(file, bytes);
}

void BackupFileAccess::RemoveFile(const fs::path& file) {
    recorder_.BeforeText(file, std::nullopt);
    Inner().RemoveFile(file);
}

}  // namespace quiltera
