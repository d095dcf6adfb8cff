// The files of a backup set folder, written through the file-access seam so that the tests
// that stop or cut a run see them as they see the map files. Stored texts are written once and
// never replaced: made new and synced, with no temporary file and no rename, since nothing of
// the old state can be lost by them; a record the set replaces (its summary, the "restored"
// mark) goes through a synced new file renamed over it. The folder's own names are made
// durable by the caller, once for a batch of new files, before the map file they protect is
// written.
#pragma once

#include <filesystem>
#include <string_view>

#include "fileaccess/file_access.h"

namespace quiltera {

// Creates `file`, which must not exist yet, with exactly `bytes` and syncs it. On a failure the
// file is removed again (a stored text cut short must not stay: a later look at the folder
// would trust it) and quiltera::Error is thrown, naming it.
void WriteNewSetFile(FileAccess& disk, const std::filesystem::path& file, std::string_view bytes);

// Replaces (or creates) `file` with `bytes`: a synced new file beside it is renamed over it and
// the folder synced, so that the old record or the new one is there, whole, after any stop.
// Throws quiltera::Error.
void ReplaceSetFile(FileAccess& disk, const std::filesystem::path& file, std::string_view bytes);

// Makes the folder `dir` and every missing folder above it, each made durable in its parent.
// Throws quiltera::Error.
void MakeFoldersDurably(FileAccess& disk, const std::filesystem::path& dir);

}  // namespace quiltera
