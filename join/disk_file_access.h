// The real disk behind FileAccess: texts read whole and replaced atomically (atomic_file.h),
// layer identifiers read and stored in place with the platform's own calls, layer files
// listed from the directory itself. The contracts are FileAccess's (file_access.h).
//
// On POSIX the folder of the layer files met last stays open while only layer files are asked
// for (a renumbering's thousands), and each is opened by its name in it; any other call, and
// each listing, lets it go, so that a later run never meets a folder that has been replaced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "initext/file_handle.h"
#include "join/file_access.h"

namespace quiltera {

class DiskFileAccess : public FileAccess {
public:
    bool FileExists(const std::filesystem::path& file) override;
    StringList ReadText(const std::filesystem::path& file) override;
    void WriteText(const std::filesystem::path& file, const StringList& lines) override;
    std::string ReadBytes(const std::filesystem::path& file) override;
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void RemoveFile(const std::filesystem::path& file) override;
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) override;
    int ReadLayerId(const std::filesystem::path& file) override;
    LayerState ReadLayerState(const std::filesystem::path& file) override;
    bool WriteLayerId(const std::filesystem::path& file, int value) override;
    bool WriteUpdatableLayerId(const std::filesystem::path& file, int value) override;

private:
    FileHandle OpenLayer(const std::filesystem::path& file, bool update, bool reading);
    void ForgetLayerFolder();
    bool StoreLayerId(const std::filesystem::path& file, int value, bool checked);

    std::string layerFolder_;  // the path of layerFolderHandle_
    FileHandle layerFolderHandle_;
};

}  // namespace quiltera
