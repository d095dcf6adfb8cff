// The preview as the command line prints it.
#pragma once

#include <string>

#include "safety/preview.h"

namespace quiltera {

// A unified diff (UnifiedDiff) of every text file whose bytes would change, in the order the
// run writes them, then one line per layer file whose identifier would change:
// "<file>: layer identifier <old> -> <new>". Files that would be rewritten with their own
// bytes don't appear. The outcome is not part of it.
std::string FormatPreview(const Preview& preview);

}  // namespace quiltera
