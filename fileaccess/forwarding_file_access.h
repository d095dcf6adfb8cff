// A FileAccess that hands every call to another one: the base of the layers that sit over the
// disk (a backup, a dry run, a test's fault injection), so that each overrides only the calls
// it changes. The contracts are FileAccess's (file_access.h).
//
// The batches of layer files aren't handed on: FileAccess's own make them of the single calls
// of this object, so that a layer which overrides a single call sees every file of a batch.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera {

class ForwardingFileAccess : public FileAccess {
public:
    // `inner` isn't owned and must outlive this object; it may be a member of the derived
    // class, as long as nothing is forwarded before that is made.
    explicit ForwardingFileAccess(FileAccess& inner) : inner_(inner) {}

    bool FileExists(const std::filesystem::path& file) override { return inner_.FileExists(file); }
    FileFacts Examine(const std::filesystem::path& file) override { return inner_.Examine(file); }
    std::optional<FileId> FolderIdentity(const std::filesystem::path& dir) override {
        return inner_.FolderIdentity(dir);
    }
    StringList ReadText(const std::filesystem::path& file) override {
        return inner_.ReadText(file);
    }
    void WriteText(const std::filesystem::path& file, const StringList& lines) override {
        inner_.WriteText(file, lines);
    }
    std::string ReadBytes(const std::filesystem::path& file) override {
        return inner_.ReadBytes(file);
    }
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override {
        inner_.WriteBytes(file, bytes);
    }
    void RemoveFile(const std::filesystem::path& file) override { inner_.RemoveFile(file); }
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override {
        return inner_.CopyOver(from, to);
    }
    std::optional<std::string> WhyNotWritable(const std::filesystem::path& file) override {
        return inner_.WhyNotWritable(file);
    }
    std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) override {
        return inner_.ListLayerFiles(dir);
    }
    std::vector<std::filesystem::path> ListFolders(const std::filesystem::path& dir) override {
        return inner_.ListFolders(dir);
    }
    std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir) override {
        return inner_.ListFiles(dir);
    }
    LayerListing ListLayerEntries(const std::filesystem::path& dir) override {
        return inner_.ListLayerEntries(dir);
    }
    int ReadLayerId(const std::filesystem::path& file) override { return inner_.ReadLayerId(file); }
    LayerState ReadLayerState(const std::filesystem::path& file) override {
        return inner_.ReadLayerState(file);
    }
    bool StoreLayerId(const LayerIdWrite& write) override { return inner_.StoreLayerId(write); }

    bool CreateFolder(const std::filesystem::path& dir) override {
        return inner_.CreateFolder(dir);
    }
    void WriteNewFile(const std::filesystem::path& file, std::string_view bytes) override {
        inner_.WriteNewFile(file, bytes);
    }
    void AppendBytes(const std::filesystem::path& file, std::string_view bytes) override {
        inner_.AppendBytes(file, bytes);
    }
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        inner_.Rename(from, to);
    }
    void RemoveAll(const std::filesystem::path& place) override { inner_.RemoveAll(place); }
    void SyncFile(const std::filesystem::path& file) override { inner_.SyncFile(file); }
    void SyncFolder(const std::filesystem::path& dir) override { inner_.SyncFolder(dir); }
    void SyncFileSystems(std::span<const std::filesystem::path> places) override {
        inner_.SyncFileSystems(places);
    }
    void RemoveLeftoverTemps(const std::filesystem::path& file) override {
        inner_.RemoveLeftoverTemps(file);
    }
    FolderLockResult TryLockFolder(const std::filesystem::path& dir) override {
        return inner_.TryLockFolder(dir);
    }

protected:
    FileAccess& Inner() { return inner_; }

private:
    FileAccess& inner_;
};

}  // namespace quiltera
