// A FileAccess that lets a run take its course without writing anything: every write is kept
// in memory, and later reads of that file see it, so the run goes exactly as the real one
// would. Nothing reaches the disk.
//
// Writes the disk would refuse in a way that can be foreseen are refused the same way: a
// read-only target, a link or a special file, a target that is a directory or lies in a folder
// that doesn't exist, a copy whose source is missing, a layer file too short for an identifier.
// What can't be foreseen (a full disk, a failing device) is not predicted.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/forwarding_file_access.h"
#include "run/file_change.h"

namespace quiltera {

class RecordingFileAccess : public ForwardingFileAccess {
public:
    // `disk` answers every read of a file the run hasn't written; it is never written to.
    explicit RecordingFileAccess(FileAccess& disk);

    bool FileExists(const std::filesystem::path& file) override;
    StringList ReadText(const std::filesystem::path& file) override;
    // Throws quiltera::Error, as the disk would, when the target can't be replaced.
    void WriteText(const std::filesystem::path& file, const StringList& lines) override;
    std::string ReadBytes(const std::filesystem::path& file) override;
    // Throws quiltera::Error, as WriteText does.
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override;
    // A change can't say that a file is gone: throws quiltera::Error, writing nothing.
    void RemoveFile(const std::filesystem::path& file) override;
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    int ReadLayerId(const std::filesystem::path& file) override;
    LayerState ReadLayerState(const std::filesystem::path& file) override;
    bool StoreLayerId(const LayerIdWrite& write) override;
    // A dry run has no backup set: the store's own writes would be a fault of the caller, and
    // throw quiltera::Error, writing nothing. Syncs have nothing of it to sync.
    bool CreateFolder(const std::filesystem::path& dir) override;
    void WriteNewFile(const std::filesystem::path& file, std::string_view bytes) override;
    void AppendBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void RemoveAll(const std::filesystem::path& place) override;
    void SyncFile(const std::filesystem::path&) override {}
    void SyncFolder(const std::filesystem::path&) override {}
    void SyncFileSystems(std::span<const std::filesystem::path>) override {}
    void RemoveLeftoverTemps(const std::filesystem::path&) override {}

    // Every file written so far, once each, in the order of its first write: its state before
    // the run and the last state written. A file written with the bytes it already held is
    // listed too (the real run rewrites it); Changed() tells them apart.
    const std::vector<FileChange>& Changes() const { return changes_; }

private:
    TextFileChange* WrittenText(const std::filesystem::path& file);
    LayerIdChange* WrittenLayer(const std::filesystem::path& file);
    void RecordText(const std::filesystem::path& file, std::string bytes);

    std::vector<FileChange> changes_;
    std::map<std::filesystem::path, std::size_t> written_;  // FileIdentity -> index in changes_
};

}  // namespace quiltera
