#include <algorithm>
#include <fstream>
#include <system_error>

#include "initext/atomic_file.h"
#include "initext/error.h"
#include "join/file_access.h"

namespace quiltera {
namespace fs = std::filesystem;
namespace {

// The identifier's place in a layer file.
constexpr std::streamoff kIdOffset = 8;
constexpr std::streamoff kMinimumSize = kIdOffset + 2;

// True for a name ending in ".lay", any letter case.
template <typename Char>
bool HasLayerExtension(const std::basic_string<Char>& name) {
    static constexpr char kExtension[] = ".lay";
    if (name.size() < 4) return false;
    return std::equal(name.end() - 4, name.end(), kExtension, [](Char c, char e) {
        return c == static_cast<Char>(e) || (c >= 'A' && c <= 'Z' && c + ('a' - 'A') == e);
    });
}

}  // namespace

bool DiskFileAccess::FileExists(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

StringList DiskFileAccess::ReadText(const fs::path& file) {
    return StringList::FromText(ReadFileBytes(file));
}

void DiskFileAccess::WriteText(const fs::path& file, const StringList& lines) {
    WriteFileAtomic(file, lines.ToText());
}

bool DiskFileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    try {
        CopyFileAtomic(from, to);
        return true;
    } catch (const Error&) {
        return false;
    }
}

std::vector<fs::path> DiskFileAccess::ListLayerFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (HasLayerExtension(it->path().filename().native()) && it->is_regular_file(typeError))
            found.push_back(it->path());
    }
    // A stable order, whatever the platform's listing order.
    std::sort(found.begin(), found.end());
    return found;
}

int DiskFileAccess::ReadLayerId(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char bytes[2];
    if (!in.seekg(kIdOffset) || !in.read(reinterpret_cast<char*>(bytes), 2)) return -1;
    return bytes[0] + 256 * bytes[1];
}

bool DiskFileAccess::WriteLayerId(const fs::path& file, int value) {
    if (value < 0 || value > 65535 || IsReadOnlyFile(file)) return false;
    // in|out opens an existing file for update ("r+b"): never created, never truncated.
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!io.seekg(0, std::ios::end) || io.tellg() < kMinimumSize) return false;
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    io.seekp(kIdOffset);
    io.write(bytes, 2);
    io.close();
    return !io.fail();
}

}  // namespace quiltera
