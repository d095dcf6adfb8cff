// Fixture map directories for the join tests: a temporary folder, removed with everything in it
// when the test ends, with helpers to write map texts and layer files into it by UTF-8 names and
// to take a snapshot of every file's bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/files.h"
#include "tests/temp_dir.h"

namespace quiltera::testing {

class Workspace {
public:
    // `relative` is UTF-8, as the join's directory texts are; Windows doesn't read a plain
    // narrow path as UTF-8.
    std::filesystem::path Path(std::string_view relative) const {
        return dir_.path() / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
    }
    const std::filesystem::path& Root() const { return dir_.path(); }
    // The directory text the join takes for a directory of the workspace.
    std::string Dir(std::string_view relative) const { return PathUtf8(Path(relative)); }

    void WriteBytes(std::string_view relative, std::string_view bytes) const {
        testing::WriteBytes(Path(relative), bytes);
    }
    // A text file, every line followed by CR LF.
    void Write(std::string_view relative, const Lines& lines) const {
        WriteBytes(relative, LinesText(lines));
    }
    // A layer file: LayerBytes(id, size).
    void Layer(std::string_view relative, int id, std::size_t size = 16) const {
        WriteBytes(relative, LayerBytes(id, size));
    }

    std::string ReadBytes(std::string_view relative) const {
        return testing::ReadBytes(Path(relative));
    }
    // A text file's lines (CR LF line ends, as the join writes them).
    Lines Read(std::string_view relative) const {
        const std::string bytes = ReadBytes(relative);
        Lines lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            lines.push_back(bytes.substr(start, end - start));
        if (start < bytes.size()) lines.push_back(bytes.substr(start) + "<no line end>");
        return lines;
    }
    // The identifier in bytes 8 and 9 of a layer file.
    int LayerId(std::string_view relative) const { return LayerIdOf(ReadBytes(relative)); }

    // Every file under the workspace, keyed by its UTF-8 path relative to it.
    Tree Files() const { return TreeOf(dir_.path()); }
    // Restores the workspace to a snapshot: every file it lists gets its bytes back, every
    // other file goes.
    void Restore(const Tree& files) const { ResetTree(dir_.path(), files); }

    void MakeReadOnly(std::string_view relative) const { testing::MakeReadOnly(Path(relative)); }

private:
    TempDir dir_;
};

}  // namespace quiltera::testing
