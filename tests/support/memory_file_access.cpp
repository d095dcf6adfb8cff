/*
 * Keeps two ordered containers, a map from path to bytes and a set of folder paths, and carries
 * out the file operations as lookups and edits on them. Text, raw bytes and layer identifiers are
 * views of the same stored string, so a change made through one call shows in the others. The
 * containers are independent: writing a file adds no folder, and a file needs no folder entry.
 * Reads look up with find, because operator[] would create an empty file for a missing path.
 */
#include "tests/support/memory_file_access.h"

#include <algorithm>

#include "initext/text_case.h"
#include "os/atomic_file.h"

namespace quiltera::testing {

namespace fs = std::filesystem;

bool MemoryFileAccess::FileExists(const fs::path& file) { return files.contains(file); }

FileFacts MemoryFileAccess::Examine(const fs::path& file) {
    if (!files.contains(file)) return {};
    return {FileFacts::Kind::Regular, 1, 0, 0};
}

StringList MemoryFileAccess::ReadText(const fs::path& file) {
    return StringList::FromText(ReadBytes(file));
}

void MemoryFileAccess::WriteText(const fs::path& file, const StringList& lines) {
    files[file] = lines.ToText();
}

std::string MemoryFileAccess::ReadBytes(const fs::path& file) {
    const auto it = files.find(file);
    if (it == files.end()) throw FileError("can't read " + file.string(), "no such file");
    return it->second;
}

void MemoryFileAccess::WriteBytes(const fs::path& file, std::string_view bytes) {
    files[file] = std::string(bytes);
}

void MemoryFileAccess::RemoveFile(const fs::path& file) { files.erase(file); }

CopyResult MemoryFileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    const auto it = files.find(from);
    if (it == files.end()) return CopyFailed("no such file");
    files[to] = it->second;
    return {};
}

std::vector<fs::path> MemoryFileAccess::ListLayerFiles(const fs::path& dir) {
    std::vector<fs::path> layers;  // the map's order is the sorted order
    for (const auto& [file, bytes] : files) {
        const std::string name = file.filename().string();
        // Only direct children count. The length test comes first: for a name under four
        // characters the subtraction would wrap and substr would throw.
        if (file.parent_path() == dir && name.size() >= 4 &&
            EqualsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".lay"))
            layers.push_back(file);
    }
    return layers;
}

std::vector<fs::path> MemoryFileAccess::ListFolders(const fs::path& dir) {
    std::vector<fs::path> inside;  // the set's order is the sorted order
    for (const fs::path& folder : folders) {
        if (folder.parent_path() == dir) inside.push_back(folder);
    }
    return inside;
}

std::vector<fs::path> MemoryFileAccess::ListFiles(const fs::path& dir) {
    std::vector<fs::path> inside;  // the map's order is the sorted order
    for (const auto& [file, bytes] : files) {
        if (file.parent_path() == dir) inside.push_back(file);
    }
    return inside;
}

int MemoryFileAccess::ReadLayerId(const fs::path& file) {
    const auto it = files.find(file);
    // Byte 9 is the last one read, so ten bytes are the least a file can hold; -1 can't clash with
    // an identifier, which is 0 to 65535.
    if (it == files.end() || it->second.size() < 10) return -1;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(it->second[i]); };
    return byte(8) | byte(9) << 8;
}

LayerState MemoryFileAccess::ReadLayerState(const fs::path& file) {
    const int id = ReadLayerId(file);
    return {id, id >= 0};
}

bool MemoryFileAccess::StoreLayerId(const LayerIdWrite& write) {
    const int value = write.value;
    if (value < 0 || value > 65535) return false;
    const auto it = files.find(write.file);
    if (it == files.end() || it->second.size() < 10) return false;
    // Low byte first, as ReadLayerId reads it: 1000 is 0x03E8, so byte 8 gets 0xE8 and byte 9 gets
    // 0x03. The other bytes and the size stay.
    it->second[8] = static_cast<char>(value & 0xFF);
    it->second[9] = static_cast<char>(value >> 8);
    return true;
}

bool MemoryFileAccess::CreateFolder(const fs::path& dir) { return folders.insert(dir).second; }

void MemoryFileAccess::WriteNewFile(const fs::path& file, std::string_view bytes) {
    // emplace leaves an existing entry alone, so the old bytes survive the throw.
    if (!files.emplace(file, std::string(bytes)).second)
        throw FileError("can't write " + file.string(), "it exists");
}

void MemoryFileAccess::AppendBytes(const fs::path& file, std::string_view bytes) {
    files[file].append(bytes);
}

void MemoryFileAccess::Rename(const fs::path& from, const fs::path& to) {
    const auto it = files.find(from);
    if (it == files.end()) throw FileError("can't rename " + from.string(), "no such file");
    // The bytes are moved out before the erase, which ends the iterator's life. Erasing before
    // storing also lets a file renamed to its own path survive.
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[to] = std::move(bytes);
}

void MemoryFileAccess::RemoveAll(const fs::path& place) {
    const auto inside = [&](const fs::path& item) {
        // Compares whole path components, not characters: place "a/b" takes in "a/b" itself and
        // "a/b/c", but not "a/bc".
        const auto [end, rest] =
            std::mismatch(place.begin(), place.end(), item.begin(), item.end());
        return end == place.end();
    };
    std::erase_if(files, [&](const auto& file) { return inside(file.first); });
    std::erase_if(folders, inside);
}

}  // namespace quiltera::testing
