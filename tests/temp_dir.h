// A fresh directory under the system's temporary folder, removed with everything in it when
// the test ends; small file helpers for building fixtures in it; and a snapshot of every file's
// bytes under a folder, to compare trees with and to put one back.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "initext/path_utf8.h"

namespace quiltera::testing {

class TempDir {
public:
    TempDir() {
        std::random_device device;
        path_ = std::filesystem::temp_directory_path() /
                ("quiltera-test-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        // Read-only files left by a test must not keep the directory alive.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add |
                                             std::filesystem::perm_options::nofollow,
                                         ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes `bytes` to `file`, making its folders first; throws std::runtime_error when it can't.
inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("fixture: can't write " + file.string());
}

// The whole file; throws std::runtime_error when it can't be read.
inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("fixture: can't read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a directory, sorted.
inline std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every regular file under a folder (path relative to it, '/'-separated, UTF-8) with its bytes.
using Tree = std::map<std::string, std::string>;

// `file` as a key of TreeOf(root).
inline std::string RelativeKey(const std::filesystem::path& file,
                               const std::filesystem::path& root) {
    const auto key = std::filesystem::relative(file, root).generic_u8string();
    return std::string(key.begin(), key.end());
}

inline Tree TreeOf(const std::filesystem::path& root) {
    Tree tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            tree[RelativeKey(entry.path(), root)] = ReadBytes(entry.path());
    }
    return tree;
}

// Makes the folder hold exactly `tree`: the files it lists get their bytes back, others go.
inline void ResetTree(const std::filesystem::path& root, const Tree& tree) {
    // Keys are UTF-8; Windows doesn't read a plain narrow path as UTF-8.
    const auto file = [&root](const std::string& key) {
        return root / std::filesystem::path(std::u8string(key.begin(), key.end()));
    };
    for (const auto& [key, bytes] : TreeOf(root)) {
        if (!tree.count(key)) std::filesystem::remove(file(key));
    }
    for (const auto& [key, bytes] : tree) WriteBytes(file(key), bytes);
}

}  // namespace quiltera::testing
