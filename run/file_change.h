// What one run did, or would do, to one file: the unit of a preview and of a backup set.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quiltera {

// A text file replaced whole (a written text or a copy over it). oldBytes is nullopt when the
// file didn't exist before the run.
struct TextFileChange {
    std::filesystem::path file;
    std::optional<std::string> oldBytes;
    std::string newBytes;

    bool Changed() const { return !oldBytes || *oldBytes != newBytes; }
};

// The identifier in bytes 8 and 9 of a layer file rewritten.
struct LayerIdChange {
    std::filesystem::path file;
    int oldId = -1;
    int newId = -1;

    bool Changed() const { return oldId != newId; }
};

using FileChange = std::variant<TextFileChange, LayerIdChange>;

// The path of either kind of change.
inline const std::filesystem::path& ChangedFile(const FileChange& change) {
    return std::visit([](const auto& c) -> const std::filesystem::path& { return c.file; }, change);
}

}  // namespace quiltera
