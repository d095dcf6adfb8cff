// What the disk says of a name without following a link: the kind of a map file before a run
// writes it, the kind of a directory's entry as the layer listing meets it, and the names and
// identity of an open layer file. The platform's branches for DiskFileAccess.
#pragma once

#include <filesystem>

#include "join/file_access.h"

namespace quiltera {

// Examine's facts of `file` (file_access.h): lstat on POSIX; on Windows the attributes (a
// reparse point is a link) and the file's information opened without following it. Missing
// when it can't be examined.
FileFacts ExamineOnDisk(const std::filesystem::path& file);

// Adds the number of names and the identity of the open layer file `fd` to `state` (0 where
// the platform can't tell), and clears its `updatable` when the file, though open for update,
// mustn't be written: on Windows the read-only attribute, on POSIX no write bit at all (which
// only root gets past when opening). One look at the file for both.
void AddOpenFileFacts(int fd, LayerState& state);

}  // namespace quiltera
