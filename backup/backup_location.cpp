#include "backup/backup_location.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "error/error.h"

namespace quiltera {

namespace fs = std::filesystem;

namespace {

// An environment variable as a path, nullopt when unset or empty.
std::optional<fs::path> EnvPath(const char* name) {
#ifdef _WIN32
    // The wide form, so that a user name outside the ANSI code page survives.
    std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
#else
    const char* value = std::getenv(name);
#endif
    if (value == nullptr || *value == 0) return std::nullopt;
    return fs::path(value);
}

}  // namespace

fs::path BackupRoot() {
    if (auto dir = EnvPath("QUILTERA_BACKUP_DIR")) return *dir;
#ifdef _WIN32
    if (auto local = EnvPath("LOCALAPPDATA")) return *local / "Quiltera" / "backups";
    throw Error("No folder for backups: LOCALAPPDATA is not set");
#else
    if (auto data = EnvPath("XDG_DATA_HOME"); data && data->is_absolute()) {
        return *data / "quiltera" / "backups";
    }
    if (auto home = EnvPath("HOME")) return *home / ".local" / "share" / "quiltera" / "backups";
    throw Error("No folder for backups: neither XDG_DATA_HOME nor HOME is set");
#endif
}

}  // namespace quiltera
