// The byte-file helpers of every test suite: files written and read whole, byte for byte, the
// texts and layer files of fixture maps, and a snapshot of every file's bytes under a folder,
// to compare trees with and to put one back. Each throws (std::runtime_error, or what
// std::filesystem throws) when it can't do its job, so a fixture that can't be built stops its
// test.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "os/path_utf8.h"

namespace quiltera::testing {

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

using Lines = std::vector<std::string>;

// The bytes of a text file: every line followed by `end`.
inline std::string LinesText(const Lines& lines, std::string_view end = "\r\n") {
    std::string bytes;
    for (const auto& line : lines) (bytes += line) += end;
    return bytes;
}

// The bytes of a layer file of `size` bytes holding `id` in bytes 8 and 9 (when it is long
// enough); the other bytes are a pattern, so that a stray write shows.
inline std::string LayerBytes(int id, std::size_t size = 16) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(0xA0 + i);
    if (size > 9) {
        bytes[8] = static_cast<char>(id & 0xFF);
        bytes[9] = static_cast<char>(id >> 8);
    }
    return bytes;
}

// The identifier in bytes 8 and 9 of a layer file's bytes; throws std::out_of_range when short.
inline int LayerIdOf(const std::string& bytes) {
    return static_cast<unsigned char>(bytes.at(8)) + 256 * static_cast<unsigned char>(bytes.at(9));
}

// Takes every write permission bit off the file.
inline void MakeReadOnly(const std::filesystem::path& file) {
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

}  // namespace quiltera::testing
