// Renumbering the layer identifiers (bytes 8 and 9 of every *.lay file) of one map directory.
#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera {

// Where a map's layer identifiers start: every map's after the unjoin, map 0's after the join,
// map 1's after the layers of map 0, and so on.
inline constexpr int kFirstLayerId = 1000;

// The identifiers that the maps renumbered so far in one join ended with.
class LayerIdSet {
public:
    bool Contains(int id) const { return ids_.test(static_cast<std::size_t>(id)); }
    void Add(int id) { ids_.set(static_cast<std::size_t>(id)); }

private:
    std::bitset<65536> ids_;
};

enum class RebaseStatus {
    Done,
    OutOfRange,  // a new id would lie outside 0..65535
    Clash,       // a new id is one of the earlier maps' (`taken`)
    CantWrite,   // a file whose id must change can't be opened for update
};

struct RebaseResult {
    RebaseStatus status = RebaseStatus::Done;
    std::filesystem::path file;  // CantWrite: the first such file, in the byte order of names
};

// Moves the identifiers of the directory's layer files so that the smallest becomes `base`
// while the differences between them stay: each file gets base + (its id - the smallest id).
// Files that can't be read (or are shorter than 10 bytes) are left out. A file whose id
// doesn't change isn't written and needn't be writable. A directory without readable layer
// files, or one that can't be listed, is left alone. Calling it again with the same base
// changes nothing.
// Before the first write it checks, in this order: the range, the clash with `taken` (when
// given), that every file to change can be opened for update; on a failure it writes nothing
// and says which. On success the directory's ids are added to `taken`. A write that fails
// after the checks passed throws quiltera::Error.
RebaseResult RebaseLayerIds(FileAccess& files, const std::filesystem::path& dir, int base,
                            LayerIdSet* taken = nullptr);

// A renumbering checked and not yet written, so that a run can check every map before its
// first write. It keeps no path: a run holds the renumberings of all its maps at once, and a
// path of each of their thousands of files would cost it more memory than the rest of the run.
struct PreparedRebase {
    RebaseResult result;  // Done: `writes` may be applied
    std::filesystem::path dir;
    std::size_t listed = 0;  // the files the directory listed
    // The files whose id changes, in the listed order: the place in the listing, the new id.
    std::vector<std::pair<std::uint32_t, int>> writes;
};

// RebaseLayerIds up to its first write: the reads and the checks, the directory's ids added to
// `taken` when they pass. Writes nothing.
PreparedRebase PrepareRebase(FileAccess& files, const std::filesystem::path& dir, int base,
                             LayerIdSet* taken = nullptr);

// The writes of a prepared rebase that passed its checks, to the files the directory lists now
// (the run's locks keep the listing as it was). Throws quiltera::Error when one fails, or when
// the directory lists another number of files than it did.
void ApplyRebase(FileAccess& files, PreparedRebase& prepared);
// The same for several directories in turn, written a few directories to a batch.
void ApplyRebases(FileAccess& files, std::span<PreparedRebase> prepared);

// The text of a failed rebase of the directory `dirText` (as listed), after the operation's
// "JOIN FAIL: " / "SPLIT FAIL: " / "REBASE FAIL: ":
//   "layer identifiers out of range for map " + dirText
//   "layer identifiers would clash with an earlier map for map " + dirText
//   "layer file can't be written: " + dirText + separator ("\" on Windows, "/") + file name
std::string RebaseFailureText(const RebaseResult& result, const std::string& dirText);

}  // namespace quiltera
