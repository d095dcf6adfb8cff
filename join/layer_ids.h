// Renumbering the layer identifiers (bytes 8 and 9 of every *.lay file) of one map directory.
#pragma once

#include <filesystem>

#include "join/file_access.h"

namespace quiltera {

// Where a map's layer identifiers start: every map's after the unjoin, map 1's after the join
// (plus the layers of map 0), and so on.
inline constexpr int kFirstLayerId = 1000;

// Moves the identifiers of the directory's layer files so that the smallest becomes `base`
// while the differences between them stay: each file gets base + (its id - the smallest id).
// Files that can't be read (or are shorter than 10 bytes) are left out; a file that can be
// read but not written (read-only) counts for the smallest id and keeps its own. A file whose
// id doesn't change isn't written. A directory without readable layer files, or one that
// can't be listed, is left alone. Calling it again with the same base changes nothing.
// Returns false, having written nothing, when a new id would lie outside 0..65535.
bool RebaseLayerIds(FileAccess& files, const std::filesystem::path& dir, int base);

}  // namespace quiltera
