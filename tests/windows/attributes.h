// The Windows file attributes that the join has to respect, set and read by the tests.
#pragma once

#include <windows.h>

#include <filesystem>
#include <stdexcept>

namespace quiltera::testing {

// Adds `attributes` (FILE_ATTRIBUTE_READONLY, _HIDDEN, _SYSTEM) to the file's own.
inline void AddAttributes(const std::filesystem::path& file, DWORD attributes) {
    const DWORD now = GetFileAttributesW(file.c_str());
    if (now == INVALID_FILE_ATTRIBUTES || !SetFileAttributesW(file.c_str(), now | attributes))
        throw std::runtime_error("cannot set the attributes of " + file.string());
}

// True when the file has every one of `attributes`.
inline bool HasAttributes(const std::filesystem::path& file, DWORD attributes) {
    const DWORD now = GetFileAttributesW(file.c_str());
    return now != INVALID_FILE_ATTRIBUTES && (now & attributes) == attributes;
}

}  // namespace quiltera::testing
