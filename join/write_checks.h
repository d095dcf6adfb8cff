// The checks a join or an unjoin makes of its write targets before its first write, so that a
// target the disk would refuse stops the run while nothing has changed.
#pragma once

#include <filesystem>

#include "fileaccess/file_access.h"

namespace quiltera {

// Throws FileError with the message the write itself would give (`Cannot write "<file>":
// <reason>`) when files.WhyNotWritable sees a reason; nothing otherwise.
void RequireWritable(FileAccess& files, const std::filesystem::path& file);

}  // namespace quiltera
