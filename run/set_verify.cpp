/*
 * Checks a backup set's files against the disk in two passes: texts with a recorded digest are
 * hashed here, and the others are gathered in a reduced set for FilesNotAsRunLeftThem.
 */
#include "run/set_verify.h"

#include <algorithm>

#include "backup/sha256.h"
#include "run/restore.h"

namespace quiltera {

std::vector<VerifiedFile> VerifyBackupSet(const BackupSet& set, FileAccess& disk) {
    // The files without a digest are compared as a restore compares them.
    BackupSet rest = set;
    rest.entries.clear();
    std::vector<VerifiedFile> verified;
    for (const BackupEntry& entry : set.entries) {
        if (entry.writtenTexts.empty() && entry.writtenIds.empty()) continue;
        // Counts as unchanged until the hash below or the second pass says otherwise.
        verified.push_back({entry.file, true});
        if (entry.layer || entry.sha256.empty()) {
            rest.entries.push_back(entry);
            continue;
        }
        // A missing file fails the first test and is never read.
        verified.back().asLeft =
            disk.FileExists(entry.file) && Sha256Hex(disk.ReadBytes(entry.file)) == entry.sha256;
    }
    const auto changed = FilesNotAsRunLeftThem(rest, disk);
    for (VerifiedFile& file : verified) {
        if (std::find(changed.begin(), changed.end(), file.file) != changed.end())
            file.asLeft = false;
    }
    return verified;
}

}  // namespace quiltera
