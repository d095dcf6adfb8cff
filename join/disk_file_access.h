// The real disk behind FileAccess: texts read whole and replaced atomically (atomic_file.h),
// layer identifiers read and stored in place with the platform's own calls, layer files
// listed from the directory itself. The contracts are FileAccess's (file_access.h).
//
// On POSIX the folder of the layer files met last stays open while only layer files are asked
// for (a renumbering's thousands), and each is opened by its name in it; any other call, and
// each listing, lets it go, so that a later run never meets a folder that has been replaced.
// The batches of layer files run on a few threads, each with a folder of its own.
//
// A layer identifier written is made durable by SyncFileSystems, one sync of each file system
// (Linux: syncfs) for all of a run's thousands. On Windows, which has no such sync, each layer
// file is flushed as it is written (file_handle.h, StartWriteback), on the thread that wrote it,
// and SyncFileSystems has nothing left to do.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "initext/file_handle.h"
#include "join/file_access.h"

namespace quiltera {

class DiskFileAccess : public FileAccess {
public:
    bool FileExists(const std::filesystem::path& file) override;
    FileFacts Examine(const std::filesystem::path& file) override;
    StringList ReadText(const std::filesystem::path& file) override;
    void WriteText(const std::filesystem::path& file, const StringList& lines) override;
    std::string ReadBytes(const std::filesystem::path& file) override;
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void RemoveFile(const std::filesystem::path& file) override;
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    std::optional<std::string> WhyNotWritable(const std::filesystem::path& file) override;
    std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) override;
    LayerListing ListLayerEntries(const std::filesystem::path& dir) override;
    int ReadLayerId(const std::filesystem::path& file) override;
    LayerState ReadLayerState(const std::filesystem::path& file) override;
    bool WriteLayerId(const std::filesystem::path& file, int value) override;
    bool WriteUpdatableLayerId(const std::filesystem::path& file, int value) override;
    std::vector<LayerState> ReadLayerStates(std::span<const std::filesystem::path> files) override;
    std::vector<int> ReadLayerIds(std::span<const std::filesystem::path> files) override;
    std::size_t WriteLayerIds(std::span<LayerIdWrite> writes) override;
    std::size_t WriteUpdatableLayerIds(std::span<LayerIdWrite> writes) override;
    bool CreateFolder(const std::filesystem::path& dir) override;
    void WriteNewFile(const std::filesystem::path& file, std::string_view bytes) override;
    void AppendBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void RemoveAll(const std::filesystem::path& place) override;
    void SyncFile(const std::filesystem::path& file) override;
    void SyncFolder(const std::filesystem::path& dir) override;
    void SyncFileSystems(std::span<const std::filesystem::path> places) override;
    void RemoveLeftoverTemps(const std::filesystem::path& file) override;

private:
    // The folder of the layer files met last, kept open while layer files are asked for.
    class LayerFolder {
    public:
        FileHandle Open(const std::filesystem::path& file, bool update, bool reading);
        void Forget();

    private:
        std::string path_;  // of handle_
        FileHandle handle_;
    };

    static LayerState ReadState(LayerFolder& folder, const std::filesystem::path& file);
    static int ReadId(LayerFolder& folder, const std::filesystem::path& file);
    static bool StoreLayerId(LayerFolder& folder, const std::filesystem::path& file, int value,
                             bool checked);
    static std::size_t StoreLayerIds(std::span<LayerIdWrite> writes, bool checked);
    void ForgetLayerFolder() { layerFolder_.Forget(); }

    LayerFolder layerFolder_;
};

}  // namespace quiltera
