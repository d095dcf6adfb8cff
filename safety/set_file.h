// The files of a backup set folder that are written once and never replaced (the stored
// texts): made new, written and flushed to disk, with no temporary file and no rename, since
// nothing of the old state can be lost by them. The folder's own entries are made durable once
// for a batch of them (SyncSetFolder), before the map file they protect is written.
#pragma once

#include <filesystem>
#include <string_view>

namespace quiltera {

// Creates `file`, which must not exist yet, with exactly `bytes` and flushes them to disk
// (fsync / _commit). On a failure the file is removed again and quiltera::Error is thrown with
// the message `Cannot write "<file>": <reason>`.
void WriteNewSetFile(const std::filesystem::path& file, std::string_view bytes);

// Makes the names of the files just made in `folder` durable where the platform allows (on
// Windows the file system has done it). A folder that can't be synced is no failure.
void SyncSetFolder(const std::filesystem::path& folder);

}  // namespace quiltera
