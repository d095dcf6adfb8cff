// A file path as the dialogs of the safety net show it.
#pragma once

#include <filesystem>

#include <QString>

#include "safety/preview_report.h"

namespace quiltera {

inline QString PathText(const std::filesystem::path& file) {
    return QString::fromStdString(PathUtf8(file));
}

}  // namespace quiltera
