// Every file access of the join, the unjoin and the layer editing goes through this interface,
// so that a dry run can record instead of write, a backup can see each write before it happens,
// and tests can make the k-th write fail. DiskFileAccess (disk_file_access.h) is the real disk,
// over the generic file system (fs/file_system.h); what a layer file holds is known here, above
// that.
//
// Paths are std::filesystem::path; directory texts from the window or the command line become
// paths with MapFilePath (map_files.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fs/file_system.h"
#include "initext/string_list.h"

namespace quiltera {

// The outcome of CopyOver: done, or not, with the reason ("No space left on device",
// "Permission denied", "the file is read-only").
struct CopyResult {
    bool done = true;
    std::string reason;

    explicit operator bool() const { return done; }
};

inline CopyResult CopyFailed(std::string reason) { return {false, std::move(reason)}; }

// A layer file as a renumbering sees it before it writes anything.
struct LayerState {
    int id = -1;             // as ReadLayerId gives it
    bool updatable = false;  // WriteLayerId could store another identifier now
    // Of the file read (FileFacts' links, volume, index); 0 where not known.
    std::uint64_t links = 0;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
};

// A directory's layer files (ListLayerFiles), and its layer-named entries left out: links
// and entries that are neither regular files nor directories, sorted.
struct LayerListing {
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> leftOut;
};

// A directory's layer files with each one's state (ListLayerStates), each file named by its
// path's text: a check of every layer file of a workspace needs no more, and path objects
// for them all would cost it much of its time and memory.
struct LayerStates {
    std::vector<std::filesystem::path::string_type> files;
    std::vector<LayerState> states;  // by file
    std::vector<std::filesystem::path> leftOut;
};

// The files a run puts in one batch of layer files (ReadLayerStates, ReadLayerIds,
// WriteLayerIds; a join's writes take whole directories until a batch holds this many):
// fewer batches cost less time, each starting and ending its threads once,
// while path objects for all of a workspace's files at once would take megabytes of small heap
// blocks, which the process then keeps for the rest of the run.
inline constexpr std::size_t kLayerFilesPerBatch = 4096;

// One identifier to store in a layer file (StoreLayerId), alone or in a batch (WriteLayerIds).
struct LayerIdWrite {
    std::filesystem::path file;
    int value = 0;
    // This run has read the file's state (ReadLayerState) under its directory locks and found
    // it updatable: the disk may spare the checks that read made. The value's range is still
    // checked, and a failed open or write still fails.
    bool stateRead = false;
    bool written = false;  // set by the batch: stored
};

// Any write (WriteText, WriteBytes, RemoveFile, CopyOver, StoreLayerId) may also throw
// quiltera::Error, as a recording or backup layer does when it can't go on; the join or unjoin
// stops there.
//
// Durability: a text written (WriteText, WriteBytes, CopyOver) is on disk when the call
// returns; a layer identifier written, a file removed and the backup store's own files are on
// disk only once synced (SyncFile, SyncFolder, SyncFileSystems).
class FileAccess {
public:
    virtual ~FileAccess() = default;

    // A regular file (or a link to one) exists at `file`; directories don't count.
    virtual bool FileExists(const std::filesystem::path& file) = 0;
    // What `file` is, a link not followed (FileFacts). Never throws: a name that can't be
    // examined is Missing.
    virtual FileFacts Examine(const std::filesystem::path& file) = 0;
    // The identity of the folder `dir` names, links followed (FileSystem::IdentityOf); nullopt
    // when it can't be examined or isn't on a disk, and then its text alone tells it from others.
    // Never throws.
    virtual std::optional<FileId> FolderIdentity(const std::filesystem::path& dir) = 0;
    // The whole text file as lines. Throws quiltera::Error when it can't be read.
    virtual StringList ReadText(const std::filesystem::path& file) = 0;
    // Replaces the file with the lines, each followed by CR LF. Throws quiltera::Error.
    virtual void WriteText(const std::filesystem::path& file, const StringList& lines) = 0;
    // The whole file byte for byte. Throws quiltera::Error (the disk: FileError with the reason)
    // when it can't be read.
    virtual std::string ReadBytes(const std::filesystem::path& file) = 0;
    // Replaces (or creates) the file with exactly `bytes`, atomically as WriteText does.
    // Throws quiltera::Error.
    virtual void WriteBytes(const std::filesystem::path& file, std::string_view bytes) = 0;
    // Deletes the file; nothing to do when there is none. Throws quiltera::Error when it can't
    // be deleted.
    virtual void RemoveFile(const std::filesystem::path& file) = 0;
    // Copies `from` over `to` byte for byte; not done when the copy failed (nothing changed
    // then), with the reason.
    virtual CopyResult CopyOver(const std::filesystem::path& from,
                                const std::filesystem::path& to) = 0;
    // CopyOver of `from` over each of `targets` in turn up to the first that fails: its index,
    // with its result in `failed`, or the number of targets when none failed. A run's backup
    // layer records the copies at once, before the first.
    virtual std::size_t CopyOverEach(const std::filesystem::path& from,
                                     std::span<const std::filesystem::path> targets,
                                     CopyResult& failed) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (CopyResult copy = CopyOver(from, targets[i]); !copy) {
                failed = std::move(copy);
                return i;
            }
        }
        return targets.size();
    }
    // Why a whole-file write of `file` (WriteText, WriteBytes, CopyOver's target) would be
    // refused before a byte is written (a read-only file, a directory), in the words of that
    // write's reason; nullopt when nothing seen now stands in the way. Changes nothing: a run
    // asks it of every target before its first write.
    virtual std::optional<std::string> WhyNotWritable(const std::filesystem::path& file) = 0;
    // The layer files of a directory: regular files, never links, whose name ends in ".lay",
    // any letter case, hidden ones included, in sorted order. Empty when the directory can't be
    // listed. A link in the directory's own path is followed.
    virtual std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) = 0;
    // The folders in `dir` (links to folders too), sorted. Empty when it can't be listed.
    virtual std::vector<std::filesystem::path> ListFolders(const std::filesystem::path& dir) = 0;
    // Every other entry of `dir` (files, links, special files), sorted. Empty when it can't be
    // listed.
    virtual std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir) = 0;
    // The same listing with the entries it leaves out; by default none, as for files held in
    // memory, which are never links.
    virtual LayerListing ListLayerEntries(const std::filesystem::path& dir) {
        return {ListLayerFiles(dir), {}};
    }
    // The identifier in bytes 8 and 9 (low byte first), or -1 when the file can't be opened for
    // reading or is shorter than 10 bytes.
    virtual int ReadLayerId(const std::filesystem::path& file) = 0;
    // The identifier as ReadLayerId reads it, whether the file can be opened for update
    // (not read-only, nor locked, nor shorter than 10 bytes), and its names and identity where
    // the platform tells them. A link is not followed (read as a file that can't be opened).
    // Changes nothing in the file.
    virtual LayerState ReadLayerState(const std::filesystem::path& file) = 0;
    // Stores `write.value` (0..65535) in bytes 8 and 9 without touching any other byte or the
    // length; false when the file can't be opened for update (read-only, a link) or is shorter
    // than 10 bytes.
    virtual bool StoreLayerId(const LayerIdWrite& write) = 0;
    // StoreLayerId of a file this run hasn't read the state of.
    bool WriteLayerId(const std::filesystem::path& file, int value) {
        return StoreLayerId({file, value});
    }

    // ListLayerEntries with ReadLayerStates of the files it lists.
    virtual LayerStates ListLayerStates(const std::filesystem::path& dir) {
        LayerListing listing = ListLayerEntries(dir);
        LayerStates listed{{}, ReadLayerStates(listing.files), std::move(listing.leftOut)};
        listed.files.reserve(listing.files.size());
        for (const auto& file : listing.files) listed.files.push_back(file.native());
        return listed;
    }

    // The batches of a renumbering, each naming a file once: the disk serves their files side
    // by side, the others call the single call for each file in turn. ReadLayerStates gives
    // ReadLayerState's state of each file, in the order given.
    virtual std::vector<LayerState> ReadLayerStates(std::span<const std::filesystem::path> files) {
        std::vector<LayerState> states;
        states.reserve(files.size());
        for (const auto& file : files) states.push_back(ReadLayerState(file));
        return states;
    }
    // ReadLayerId of each file, in the order given: a run's read-back of what it wrote, which
    // needs no more than the identifier.
    virtual std::vector<int> ReadLayerIds(std::span<const std::filesystem::path> files) {
        std::vector<int> ids;
        ids.reserve(files.size());
        for (const auto& file : files) ids.push_back(ReadLayerId(file));
        return ids;
    }
    // StoreLayerId for each write, marking those stored `written`, until one fails; returns
    // its index, or the size when none failed. Writes after a failed one may have been tried
    // at the same time, and `written` says which of them were stored. An exception of a
    // write goes up with `written` as far as the writes came.
    virtual std::size_t WriteLayerIds(std::span<LayerIdWrite> writes) {
        return WriteInTurn(writes);
    }

    // The backup store's own files (a set's folder, its journal, stored texts and records),
    // apart from the map files so that a layer over the disk can tell them from a run's writes.
    // Each throws quiltera::Error when it can't be done.
    //
    // Makes the folder `dir` in an existing parent; false when a folder is there already.
    virtual bool CreateFolder(const std::filesystem::path& dir) = 0;
    // Creates `file`, which must not exist, with exactly `bytes`; not synced.
    virtual void WriteNewFile(const std::filesystem::path& file, std::string_view bytes) = 0;
    // Appends `bytes` to `file`, created when absent; not synced.
    virtual void AppendBytes(const std::filesystem::path& file, std::string_view bytes) = 0;
    // Renames `from` over `to` in one step; the folder's names are synced only by SyncFolder.
    virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removes a file, or a folder with all it holds; nothing to do when there is none.
    virtual void RemoveAll(const std::filesystem::path& place) = 0;
    // Makes the bytes of `file` durable.
    virtual void SyncFile(const std::filesystem::path& file) = 0;
    // Makes the names of folder `dir` durable (files made, renamed or removed in it). A file
    // system that can't sync a folder (some can't) is no failure.
    virtual void SyncFolder(const std::filesystem::path& dir) = 0;
    // Makes every write on the file systems that hold `places` durable, each file system once,
    // layer identifiers and removals included. It may run on a thread of its own while the
    // caller's thread reads through the same access (a run's read-back waits no longer for the
    // disk), so it changes nothing that the reads use.
    virtual void SyncFileSystems(std::span<const std::filesystem::path> places) = 0;
    // Removes what killed saves of `file` (WriteText, WriteBytes, CopyOver) left beside it: the
    // program's own temporary files. Best effort; never throws.
    virtual void RemoveLeftoverTemps(const std::filesystem::path& file) = 0;
    // Locks folder `dir` against every other run, as FileSystem::TryLockFolder does.
    virtual FolderLockResult TryLockFolder(const std::filesystem::path& dir) = 0;

protected:
    // The batch as single calls, one file after the other.
    std::size_t WriteInTurn(std::span<LayerIdWrite> writes) {
        for (std::size_t i = 0; i < writes.size(); ++i) {
            writes[i].written = StoreLayerId(writes[i]);
            if (!writes[i].written) return i;
        }
        return writes.size();
    }
};

}  // namespace quiltera
