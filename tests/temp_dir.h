// A fresh directory under the system's temporary folder, removed with everything in it when
// the test ends. The helpers that fill it are in tests/files.h.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace quiltera::testing {

class TempDir {
public:
    // Made new, never one that exists: test processes run side by side, and a platform's
    // random device may give each of them the same numbers (MinGW's can).
    TempDir() {
        std::random_device device;
        static std::atomic<unsigned> made{0};
        const auto base = std::filesystem::temp_directory_path();
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        for (;;) {
            path_ = base / ("quiltera-test-" + std::to_string(device()) + std::to_string(device()) +
                            "-" + std::to_string(now) + "-" + std::to_string(++made));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        // Read-only files left by a test must not keep the directory alive.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            std::filesystem::permissions(
                entry.path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The working folder for the length of a test.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    ~InFolder() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
    }

private:
    std::filesystem::path old_;
};

}  // namespace quiltera::testing
