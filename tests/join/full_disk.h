// The disk with one write failing as a full disk makes it fail, after the run's checks have
// passed: the way to stop a run part-way where the disk itself is used.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "error/error.h"
#include "os/path_utf8.h"
#include "tests/support/local_disk.h"

namespace quiltera::testing {

class FullDisk : public LocalDisk {
public:
    int failingCopy = 0;      // the copy that fails, from 1; 0: none
    std::string failingName;  // the file name whose text writes throw; empty: none

    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override {
        if (++copies_ == failingCopy) return CopyFailed("No space left on device");
        return DiskFileAccess::CopyOver(from, to);
    }
    void WriteText(const std::filesystem::path& file, const StringList& lines) override {
        Check(file);
        DiskFileAccess::WriteText(file, lines);
    }
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override {
        Check(file);
        DiskFileAccess::WriteBytes(file, bytes);
    }

private:
    void Check(const std::filesystem::path& file) const {
        if (!failingName.empty() && PathUtf8(file.filename()) == failingName)
            throw Error("Cannot write \"" + PathUtf8(file) + "\": No space left on device");
    }

    int copies_ = 0;
};

}  // namespace quiltera::testing
