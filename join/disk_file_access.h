// The real disk behind FileAccess: texts read whole and replaced atomically (atomic_file.h),
// layer identifiers read and stored in place with the platform's own calls, layer files
// listed from the directory itself. The contracts are FileAccess's (file_access.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
};

}  // namespace quiltera
