// The disk behind FileSystem (file_system.h): whole files through atomic_file.h, the names,
// listings, byte ranges and syncs through the platform's own calls. The platform's branches
// are two files, posix_file_system.cpp and windows_file_system.cpp, of which the build takes
// one; what both share is disk_file_system.cpp.
//
// POSIX: a range cursor keeps its folder open and opens each file relative to it (openat), and
// SyncFileSystems syncs each file system once (Linux: syncfs). Windows, which has neither, opens
// each file by its path, flushes each range written on the thread that wrote it, and keeps a
// folder's names with the files' own metadata: its SyncFolder and SyncFileSystems have nothing
// left to do.
//
// The object holds no state: one may serve every thread of a program.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fs/file_system.h"

namespace quiltera {

class DiskFileSystem : public FileSystem {
public:
    std::string ReadFile(const std::filesystem::path& file) override;
    void ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                     LinkRule links) override;
    void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                  LinkRule links) override;
    std::optional<std::string> WhyNotReplaceable(const std::filesystem::path& file,
                                                 LinkRule links) override;
    bool IsReadOnly(const std::filesystem::path& file) override;
    void RemoveLeftoverTemps(const std::filesystem::path& file) override;
    void WriteNewFile(const std::filesystem::path& file, std::string_view bytes) override;
    void AppendBytes(const std::filesystem::path& file, std::string_view bytes) override;

    FileFacts Examine(const std::filesystem::path& file) override;
    std::optional<FileId> IdentityOf(const std::filesystem::path& place) override;
    bool IsRegularFile(const std::filesystem::path& file) override;
    bool IsFolder(const std::filesystem::path& dir) override;
    FolderEntries ListFolder(const std::filesystem::path& dir, NameFilter keep) override;
    bool CreateFolder(const std::filesystem::path& dir) override;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool RemoveFile(const std::filesystem::path& file) override;
    void RemoveAll(const std::filesystem::path& place) override;

    std::unique_ptr<RangeCursor> NewRangeCursor() override;

    FolderLockResult TryLockFolder(const std::filesystem::path& dir) override;

    void SyncFile(const std::filesystem::path& file) override;
    void SyncFolder(const std::filesystem::path& dir) override;
    void SyncFileSystems(std::span<const std::filesystem::path> places) override;
};

}  // namespace quiltera
