// Fixture map directories for the join tests: a fresh folder under the system's temporary one,
// removed with everything in it when the test ends, with helpers to write map texts and layer
// files into it and to take a snapshot of every file's bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quiltera::testing {

using Lines = std::vector<std::string>;
// Every file under the workspace (path relative to it, '/'-separated) with its bytes.
using Snapshot = std::map<std::string, std::string>;

class Workspace {
public:
    Workspace() {
        std::random_device device;
        root_ = std::filesystem::temp_directory_path() /
                ("quiltera-join-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(root_);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    ~Workspace() {
        std::error_code ignored;
        // Read-only files a test left must not keep the folder alive.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(root_, ignored);
    }

    // `relative` is UTF-8, as the join's directory texts are; Windows doesn't read a plain
    // narrow path as UTF-8.
    std::filesystem::path Path(std::string_view relative) const {
        return root_ / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
    }
    // The directory text the join takes for a directory of the workspace.
    std::string Dir(std::string_view relative) const {
        const auto text = Path(relative).u8string();
        return std::string(text.begin(), text.end());
    }

    void WriteBytes(std::string_view relative, std::string_view bytes) const {
        const auto file = Path(relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A text file, every line followed by CR LF.
    void Write(std::string_view relative, const Lines& lines) const {
        std::string bytes;
        for (const auto& line : lines) bytes += line + "\r\n";
        WriteBytes(relative, bytes);
    }
    // A layer file of `size` bytes holding `id` in bytes 8 and 9 (when it is long enough); the
    // other bytes are a pattern, so that a stray write shows.
    void Layer(std::string_view relative, int id, std::size_t size = 16) const {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(0xA0 + i);
        if (size > 9) {
            bytes[8] = static_cast<char>(id & 0xFF);
            bytes[9] = static_cast<char>(id >> 8);
        }
        WriteBytes(relative, bytes);
    }

    std::string ReadBytes(std::string_view relative) const {
        std::ifstream in(Path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A text file's lines (CR LF line ends, as the join writes them).
    Lines Read(std::string_view relative) const {
        const std::string bytes = ReadBytes(relative);
        Lines lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(bytes.substr(start, end - start));
        if (start < bytes.size()) lines.push_back(bytes.substr(start) + "<no line end>");
        return lines;
    }
    // The identifier in bytes 8 and 9 of a layer file.
    int LayerId(std::string_view relative) const {
        const std::string bytes = ReadBytes(relative);
        return static_cast<unsigned char>(bytes.at(8)) + 256 * static_cast<unsigned char>(bytes.at(9));
    }

    Snapshot Files() const {
        Snapshot files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
            if (!entry.is_regular_file()) continue;
            const auto relative = std::filesystem::relative(entry.path(), root_).generic_string();
            files[relative] = ReadBytes(relative);
        }
        return files;
    }
    // Restores the workspace to a snapshot: every file it lists gets its bytes back, every
    // other file goes.
    void Restore(const Snapshot& files) const {
        for (const auto& [relative, bytes] : Files()) {
            if (!files.count(relative)) std::filesystem::remove(Path(relative));
        }
        for (const auto& [relative, bytes] : files) WriteBytes(relative, bytes);
    }

    void MakeReadOnly(std::string_view relative) const {
        std::filesystem::permissions(Path(relative),
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }

private:
    std::filesystem::path root_;
};

}  // namespace quiltera::testing
