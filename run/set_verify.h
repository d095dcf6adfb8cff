// Whether the maps are still as a run left them, file by file, from its backup set: the check
// a user makes before the maps go to the receiver, or before trusting a restore.
#pragma once

#include <filesystem>
#include <vector>

#include "backup/backup_set.h"
#include "fileaccess/file_access.h"

namespace quiltera {

struct VerifiedFile {
    std::filesystem::path file;
    bool asLeft = false;  // holds what the run left in it
};

// Every file the run wrote, in the set's order, and whether it holds now what the run left in
// it: a text by the SHA-256 the manifest recorded (sets without one: by the stored text), a
// layer file by the last identifier written. Files the run planned but never reached aren't
// listed. Throws quiltera::Error when a file or a stored text can't be read.
std::vector<VerifiedFile> VerifyBackupSet(const BackupSet& set, FileAccess& disk);

}  // namespace quiltera
