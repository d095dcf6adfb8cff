/*
 * Turns a path into a comparable key by resolving links, normalising and then folding case.
 */
#include "os/file_identity.h"

#include <system_error>

#include "os/path_case.h"

namespace quiltera {

namespace fs = std::filesystem;

fs::path CanonicalPath(const fs::path& file) {
    std::error_code ec;
    fs::path path = fs::weakly_canonical(file, ec);
    if (ec) {
        path = fs::absolute(file, ec).lexically_normal();
        // When absolute fails too, the path is only tidied lexically.
        if (ec) path = file.lexically_normal();
    }
    return path;
}

fs::path FileIdentity(const fs::path& file) { return FoldedPathCase(CanonicalPath(file)); }

}  // namespace quiltera
