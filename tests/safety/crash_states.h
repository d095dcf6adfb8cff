// What a power cut can leave of a run: a disk access that records every write, removal and
// sync a run asks of the file system, and the states a power loss after any of them could
// leave. What a sync forced is kept; every other change may or may not have reached the disk,
// in any subset (folder entries in any order, a file's unsynced appends as any prefix of them).
// A text replaced through the seam (WriteText, WriteBytes, CopyOver) is atomic and on disk
// when the call returns, as its contract says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fileaccess/forwarding_file_access.h"
#include "tests/support/local_disk.h"

namespace quiltera::testing {

// The files and folders under one folder, by absolute path.
struct DiskState {
    std::map<std::filesystem::path, std::string> files;
    std::set<std::filesystem::path> folders;

    // What is under `root` on the disk now.
    static DiskState Read(const std::filesystem::path& root);
    // Makes `root` hold exactly this state (`root` itself stays).
    void WriteTo(const std::filesystem::path& root) const;
};

// One call of a run that changes the disk or syncs it.
struct DiskCall {
    enum class Kind {
        Replace,
        LayerId,
        NewFile,
        Append,
        Rename,
        Remove,
        MakeFolder,
        SyncFile,
        SyncFolder,
        SyncAll
    };
    DiskCall(Kind what, std::filesystem::path where, std::string written = {}, int id = 0,
             std::filesystem::path target = {})
        : kind(what),
          path(std::move(where)),
          to(std::move(target)),
          bytes(std::move(written)),
          value(id) {}

    Kind kind;
    std::filesystem::path path, to;  // `to`: a rename's target
    std::string bytes;               // what Replace, NewFile and Append write
    int value = 0;                   // a layer identifier
};

// The disk, with every change and sync recorded in order. With `dropSyncs`, the syncs of
// files, folders and file systems are done but left out of the record, as if the run had
// never asked for them.
class CallRecordingDisk : public ForwardingFileAccess {
public:
    explicit CallRecordingDisk(bool dropSyncs = false)
        : ForwardingFileAccess(disk_), dropSyncs_(dropSyncs) {}

    void WriteText(const std::filesystem::path& file, const StringList& lines) override;
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void RemoveFile(const std::filesystem::path& file) override;
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    bool StoreLayerId(const LayerIdWrite& write) override;
    bool CreateFolder(const std::filesystem::path& dir) override;
    void WriteNewFile(const std::filesystem::path& file, std::string_view bytes) override;
    void AppendBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void RemoveAll(const std::filesystem::path& place) override;
    void SyncFile(const std::filesystem::path& file) override;
    void SyncFolder(const std::filesystem::path& dir) override;
    void SyncFileSystems(std::span<const std::filesystem::path> places) override;

    std::vector<DiskCall> calls;

private:
    void Note(DiskCall call);

    LocalDisk disk_;
    bool dropSyncs_;
};

// The disk without its syncs: a crash state is met by the program's own listing and restore,
// which need not wait for the disk to be checked.
class UnsyncedDisk : public ForwardingFileAccess {
public:
    UnsyncedDisk() : ForwardingFileAccess(disk_) {}
    void SyncFile(const std::filesystem::path&) override {}
    void SyncFolder(const std::filesystem::path&) override {}
    void SyncFileSystems(std::span<const std::filesystem::path>) override {}

private:
    LocalDisk disk_;
};

// The state a power loss right after the first `count` calls of `calls` could leave of
// `before`: the changes a later sync among those calls forced are there, and of the others
// those that `seed` picks (seed 0: none of them, seed 1: all of them, others at random).
DiskState CrashState(const DiskState& before, std::span<const DiskCall> calls, std::size_t count,
                     std::uint32_t seed);

}  // namespace quiltera::testing
