/*
 * Turns the reason a target can't be written, if there is one, into the FileError that stops the
 * run.
 */
#include "join/write_checks.h"

#include "os/atomic_file.h"
#include "os/path_utf8.h"

namespace quiltera {

void RequireWritable(FileAccess& files, const std::filesystem::path& file) {
    if (auto reason = files.WhyNotWritable(file))
        throw FileError("Cannot write \"" + PathUtf8(file) + "\": " + *reason, *reason);
}

}  // namespace quiltera
