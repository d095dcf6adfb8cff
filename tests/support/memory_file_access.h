// A file access over files held in memory, for the fuzzers and the tests: the join and the
// unjoin run on it as on the disk, with no disk touched. Paths are compared as they are; a file
// is its bytes. Never part of a program.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera::testing {

class MemoryFileAccess : public FileAccess {
public:
    bool FileExists(const std::filesystem::path& file) override;
    // Every file in memory is a regular file of one name.
    FileFacts Examine(const std::filesystem::path& file) override;
    // Folders in memory aren't on a disk: their texts tell them apart.
    std::optional<FileId> FolderIdentity(const std::filesystem::path&) override {
        return std::nullopt;
    }
    // Throws quiltera::Error for a file that isn't there, as the disk does.
    StringList ReadText(const std::filesystem::path& file) override;
    void WriteText(const std::filesystem::path& file, const StringList& lines) override;
    // Throws FileError for a file that isn't there, as the disk does.
    std::string ReadBytes(const std::filesystem::path& file) override;
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void RemoveFile(const std::filesystem::path& file) override;
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    // Every file in memory can be written.
    std::optional<std::string> WhyNotWritable(const std::filesystem::path&) override {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) override;
    std::vector<std::filesystem::path> ListFolders(const std::filesystem::path& dir) override;
    std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir) override;
    int ReadLayerId(const std::filesystem::path& file) override;
    // Every layer file in memory can be updated.
    LayerState ReadLayerState(const std::filesystem::path& file) override;
    bool StoreLayerId(const LayerIdWrite& write) override;
    // The backup store's files live beside the maps; memory is as durable as it gets, so the
    // syncs have nothing to do, and no save leaves temporary files.
    bool CreateFolder(const std::filesystem::path& dir) override;
    void WriteNewFile(const std::filesystem::path& file, std::string_view bytes) override;
    void AppendBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void RemoveAll(const std::filesystem::path& place) override;
    void SyncFile(const std::filesystem::path&) override {}
    void SyncFolder(const std::filesystem::path&) override {}
    void SyncFileSystems(std::span<const std::filesystem::path>) override {}
    void RemoveLeftoverTemps(const std::filesystem::path&) override {}
    // No other run can reach these folders: there is nothing to lock.
    FolderLockResult TryLockFolder(const std::filesystem::path&) override { return {}; }

    // Every file, by path; the fuzzer fills it before a run.
    std::map<std::filesystem::path, std::string> files;
    std::set<std::filesystem::path> folders;
};

}  // namespace quiltera::testing
