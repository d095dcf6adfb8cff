// Where the backup sets live.
#pragma once

#include <filesystem>

namespace quiltera {

// The folder of all backup sets: $QUILTERA_BACKUP_DIR when it is set (tests use it); on Windows
// %LOCALAPPDATA%\Quiltera\backups; elsewhere $XDG_DATA_HOME/quiltera/backups, by default
// ~/.local/share/quiltera/backups (a relative XDG_DATA_HOME is ignored, as the XDG rules say).
// The folder need not exist yet. Throws quiltera::Error when none of these variables is set.
std::filesystem::path BackupRoot();

}  // namespace quiltera
