// The preview as the command line prints it.
#pragma once

#include <string>
#include <vector>

#include "run/file_change.h"
#include "run/line_diff.h"

namespace quiltera {

// A unified diff (UnifiedDiff) of every text file whose bytes would change, in the order the
// run writes them, then one line per layer file whose identifier would change:
// "<file>: layer identifier <old> -> <new>". Files that would be rewritten with their own
// bytes don't appear. File names are UTF-8 and go through `showName`, the files' lines through
// `showLine` (none of either keeps the bytes).
std::string FormatPreview(const std::vector<FileChange>& changes,
                          const ShowLine& showLine = nullptr, const ShowLine& showName = nullptr);

}  // namespace quiltera
