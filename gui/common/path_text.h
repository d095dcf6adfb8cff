// A file path, and a number of files, as the dialogs of the safety net show them.
#pragma once

#include <cstddef>
#include <filesystem>

#include <QString>

#include "os/path_utf8.h"

namespace quiltera {

inline QString PathText(const std::filesystem::path& file) {
    return QString::fromStdString(PathUtf8(file));
}

// "1 file", "2 files".
inline QString FileCountText(std::size_t count) {
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

}  // namespace quiltera
