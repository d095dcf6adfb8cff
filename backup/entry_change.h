// What a run did to one file of its backup set, in words, for the lists of sets. Told from the
// file's state before the run and the last state the run wrote, so that a restore's own set
// says "deleted" for a file the restore removed.
#pragma once

#include <string>

#include "backup/backup_set.h"

namespace quiltera {

// "text replaced", "text made by the run", "deleted by the run", "made and deleted by the run",
// or "layer identifier 140 → 1002" (each identifier written, in order; the arrow in UTF-8).
std::string DescribeChange(const BackupEntry& entry);

}  // namespace quiltera
