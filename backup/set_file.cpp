#include "backup/set_file.h"

#include <string>

#include "error/error.h"

namespace quiltera {
namespace fs = std::filesystem;

void WriteNewSetFile(FileAccess& disk, const fs::path& file, std::string_view bytes) {
    try {
        disk.WriteNewFile(file, bytes);
        disk.SyncFile(file);
    } catch (const Error&) {
        try {
            disk.RemoveAll(file);
        } catch (const Error&) {
            // The error that went before says more; a cut file left is named by no record.
        }
        throw;
    }
}

void ReplaceSetFile(FileAccess& disk, const fs::path& file, std::string_view bytes) {
    fs::path temp = file;
    temp += ".tmp";
    disk.RemoveAll(temp);  // what a replacement stopped before its rename left
    WriteNewSetFile(disk, temp, bytes);
    disk.Rename(temp, file);
    disk.SyncFolder(file.parent_path());
}

void MakeFoldersDurably(FileAccess& disk, const fs::path& dir) {
    fs::path made;
    for (const fs::path& part : dir) {
        made /= part;
        if (made.has_relative_path() && disk.CreateFolder(made))
            disk.SyncFolder(made.parent_path());
    }
}

}  // namespace quiltera
