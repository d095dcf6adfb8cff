// The real disk behind FileAccess, over the generic file system (fs/file_system.h): texts read
// whole and replaced atomically, layer files listed from their directory, their identifiers
// read and stored as two bytes at offset 8 through the file system's byte ranges. The contracts
// are FileAccess's (file_access.h).
//
// The range cursor of the layer files met last stays while only layer files are asked for (a
// renumbering's thousands), so that the disk opens each by its name in its folder; any other
// call but the sync of the file systems, and each listing, lets the folder go, so that a later run
// never meets a folder that has been replaced. The batches of layer files run on a few threads,
// each with a cursor of its own.
//
// A layer identifier written is durable once the file systems are synced (SyncFileSystems).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "fileaccess/file_access.h"
#include "fs/file_system.h"

namespace quiltera {

class DiskFileAccess : public FileAccess {
public:
    // Over `disk`, which must outlive this object.
    explicit DiskFileAccess(FileSystem& disk) : disk_(disk) {}

    bool FileExists(const std::filesystem::path& file) override;
    FileFacts Examine(const std::filesystem::path& file) override;
    std::optional<FileId> FolderIdentity(const std::filesystem::path& dir) override;
    StringList ReadText(const std::filesystem::path& file) override;
    void WriteText(const std::filesystem::path& file, const StringList& lines) override;
    std::string ReadBytes(const std::filesystem::path& file) override;
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void RemoveFile(const std::filesystem::path& file) override;
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    std::optional<std::string> WhyNotWritable(const std::filesystem::path& file) override;
    std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) override;
    std::vector<std::filesystem::path> ListFolders(const std::filesystem::path& dir) override;
    std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir) override;
    LayerListing ListLayerEntries(const std::filesystem::path& dir) override;
    int ReadLayerId(const std::filesystem::path& file) override;
    LayerState ReadLayerState(const std::filesystem::path& file) override;
    bool StoreLayerId(const LayerIdWrite& write) override;
    std::vector<LayerState> ReadLayerStates(std::span<const std::filesystem::path> files) override;
    std::vector<int> ReadLayerIds(std::span<const std::filesystem::path> files) override;
    std::size_t WriteLayerIds(std::span<LayerIdWrite> writes) override;
    bool CreateFolder(const std::filesystem::path& dir) override;
    void WriteNewFile(const std::filesystem::path& file, std::string_view bytes) override;
    void AppendBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void RemoveAll(const std::filesystem::path& place) override;
    void SyncFile(const std::filesystem::path& file) override;
    void SyncFolder(const std::filesystem::path& dir) override;
    void SyncFileSystems(std::span<const std::filesystem::path> places) override;
    void RemoveLeftoverTemps(const std::filesystem::path& file) override;
    FolderLockResult TryLockFolder(const std::filesystem::path& dir) override;

private:
    static LayerState ReadState(RangeCursor& cursor, const std::filesystem::path& file);
    static int ReadId(RangeCursor& cursor, const std::filesystem::path& file);
    static bool Store(RangeCursor& cursor, const LayerIdWrite& write);
    // The cursor of the single calls, made when first asked for.
    RangeCursor& Cursor();
    void ForgetLayerFolder() {
        if (cursor_) cursor_->Forget();
    }

    FileSystem& disk_;
    std::unique_ptr<RangeCursor> cursor_;
};

}  // namespace quiltera
