#include "fileaccess/disk_file_access.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "os/atomic_file.h"
#include "parallel/parallel_parts.h"

namespace quiltera {
namespace fs = std::filesystem;
namespace {

// The identifier's place in a layer file.
constexpr std::uint64_t kIdOffset = 8;
constexpr std::uint64_t kIdEnd = kIdOffset + 2;

// Fewer files than this to a thread would cost more to hand out than they save.
constexpr std::size_t kFilesPerThread = 128;

// True for a name ending in ".lay", any letter case.
bool IsLayerName(std::basic_string_view<fs::path::value_type> name) {
    static constexpr char kExtension[] = ".lay";
    if (name.size() < 4) return false;
    return std::equal(name.end() - 4, name.end(), kExtension, [](auto c, char e) {
        return c == static_cast<decltype(c)>(e) || (c >= 'A' && c <= 'Z' && c + ('a' - 'A') == e);
    });
}

// `read` of each of `files` on the threads a batch gets, each with a cursor of its own; the
// results in the order of `files`.
template <typename Result>
std::vector<Result> ReadEach(FileSystem& disk, std::span<const fs::path> files,
                             Result (*read)(RangeCursor&, const fs::path&)) {
    std::vector<Result> results(files.size());
    ForEachPart(files.size(), kFilesPerThread, LayerFileThreads(),
                [&](std::size_t begin, std::size_t end) {
                    const std::unique_ptr<RangeCursor> cursor = disk.NewRangeCursor();
                    for (std::size_t i = begin; i < end; ++i) results[i] = read(*cursor, files[i]);
                });
    return results;
}

}  // namespace

RangeCursor& DiskFileAccess::Cursor() {
    if (!cursor_) cursor_ = disk_.NewRangeCursor();
    return *cursor_;
}

bool DiskFileAccess::FileExists(const fs::path& file) {
    ForgetLayerFolder();
    return disk_.IsRegularFile(file);
}

FileFacts DiskFileAccess::Examine(const fs::path& file) {
    ForgetLayerFolder();
    return disk_.Examine(file);
}

// Asks nothing of a layer folder kept open, so it keeps it: a plan asks this between the reads
// of one folder's layer files.
std::optional<FileId> DiskFileAccess::FolderIdentity(const fs::path& dir) {
    return disk_.IdentityOf(dir);
}

StringList DiskFileAccess::ReadText(const fs::path& file) {
    ForgetLayerFolder();
    return StringList::FromText(disk_.ReadFile(file));
}

void DiskFileAccess::WriteText(const fs::path& file, const StringList& lines) {
    ForgetLayerFolder();
    disk_.ReplaceFile(file, lines.ToText(), LinkRule::Refuse);
}

std::string DiskFileAccess::ReadBytes(const fs::path& file) {
    ForgetLayerFolder();
    return disk_.ReadFile(file);
}

void DiskFileAccess::WriteBytes(const fs::path& file, std::string_view bytes) {
    ForgetLayerFolder();
    disk_.ReplaceFile(file, bytes, LinkRule::Refuse);
}

void DiskFileAccess::RemoveFile(const fs::path& file) {
    ForgetLayerFolder();
    disk_.RemoveFile(file);
}

CopyResult DiskFileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    ForgetLayerFolder();
    try {
        disk_.CopyFile(from, to, LinkRule::Refuse);
        return {};
    } catch (const FileError& error) {
        return CopyFailed(error.reason());
    }
}

std::optional<std::string> DiskFileAccess::WhyNotWritable(const fs::path& file) {
    return disk_.WhyNotReplaceable(file, LinkRule::Refuse);
}

std::vector<fs::path> DiskFileAccess::ListLayerFiles(const fs::path& dir) {
    return ListLayerEntries(dir).files;
}

LayerListing DiskFileAccess::ListLayerEntries(const fs::path& dir) {
    ForgetLayerFolder();
    FolderEntries entries = disk_.ListFolder(dir, &IsLayerName);
    // A stable order, whatever the platform's listing order; sorted as texts, which move
    // cheaper than paths.
    const auto paths = [](std::vector<fs::path::string_type>& texts) {
        std::sort(texts.begin(), texts.end());
        std::vector<fs::path> files;
        files.reserve(texts.size());
        for (auto& file : texts) files.emplace_back(std::move(file));
        return files;
    };
    return {paths(entries.files), paths(entries.others)};
}

std::vector<fs::path> DiskFileAccess::ListFolders(const fs::path& dir) {
    ForgetLayerFolder();
    FolderEntries entries = disk_.ListFolder(dir, [](auto) { return true; });
    std::vector<fs::path> folders(entries.folders.begin(), entries.folders.end());
    for (const auto& other : entries.others) {
        if (disk_.IsFolder(other)) folders.emplace_back(other);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::vector<fs::path> DiskFileAccess::ListFiles(const fs::path& dir) {
    ForgetLayerFolder();
    FolderEntries entries = disk_.ListFolder(dir, [](auto) { return true; });
    std::vector<fs::path> files(entries.files.begin(), entries.files.end());
    for (const auto& other : entries.others) {
        if (!disk_.IsFolder(other)) files.emplace_back(other);
    }
    std::sort(files.begin(), files.end());
    return files;
}

int DiskFileAccess::ReadLayerId(const fs::path& file) { return ReadId(Cursor(), file); }

int DiskFileAccess::ReadId(RangeCursor& cursor, const fs::path& file) {
    unsigned char bytes[2];
    return cursor.Read(file, kIdOffset, bytes, false).read ? bytes[0] + 256 * bytes[1] : -1;
}

LayerState DiskFileAccess::ReadLayerState(const fs::path& file) {
    return ReadState(Cursor(), file);
}

// Updatable: opened for update, and neither read-only nor too short, which stops root too.
LayerState DiskFileAccess::ReadState(RangeCursor& cursor, const fs::path& file) {
    unsigned char bytes[2];
    const RangeRead read = cursor.Read(file, kIdOffset, bytes, true);
    if (!read.read) return {};
    return {bytes[0] + 256 * bytes[1], read.forUpdate && !read.readOnly && read.size >= kIdEnd,
            read.links, read.volume, read.index};
}

std::vector<LayerState> DiskFileAccess::ReadLayerStates(std::span<const fs::path> files) {
    return ReadEach(disk_, files, &DiskFileAccess::ReadState);
}

std::vector<int> DiskFileAccess::ReadLayerIds(std::span<const fs::path> files) {
    return ReadEach(disk_, files, &DiskFileAccess::ReadId);
}

bool DiskFileAccess::StoreLayerId(const LayerIdWrite& write) { return Store(Cursor(), write); }

// Each part stops at its first failure, and at another part's, so that the run changes as
// few files as it can after one failed.
std::size_t DiskFileAccess::WriteLayerIds(std::span<LayerIdWrite> writes) {
    std::atomic<std::size_t> firstFailed{writes.size()};
    ForEachPart(writes.size(), kFilesPerThread, LayerFileThreads(),
                [&](std::size_t begin, std::size_t end) {
                    const std::unique_ptr<RangeCursor> cursor = disk_.NewRangeCursor();
                    for (std::size_t i = begin; i < end && firstFailed.load() == writes.size();
                         ++i) {
                        LayerIdWrite& write = writes[i];
                        write.written = Store(*cursor, write);
                        if (write.written) continue;
                        std::size_t seen = firstFailed.load();
                        while (i < seen && !firstFailed.compare_exchange_weak(seen, i)) {
                        }
                        return;
                    }
                });
    return firstFailed.load();
}

// A read-only or short file is refused even where the open for update passes (root), unless
// the run's own state read has refused those already.
bool DiskFileAccess::Store(RangeCursor& cursor, const LayerIdWrite& write) {
    const int value = write.value;
    if (value < 0 || value > 65535) return false;
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                    static_cast<unsigned char>(value >> 8)};
    return cursor.Write(write.file, kIdOffset, bytes, !write.stateRead);
}

bool DiskFileAccess::CreateFolder(const fs::path& dir) {
    ForgetLayerFolder();
    return disk_.CreateFolder(dir);
}

void DiskFileAccess::WriteNewFile(const fs::path& file, std::string_view bytes) {
    ForgetLayerFolder();
    disk_.WriteNewFile(file, bytes);
}

void DiskFileAccess::AppendBytes(const fs::path& file, std::string_view bytes) {
    ForgetLayerFolder();
    disk_.AppendBytes(file, bytes);
}

void DiskFileAccess::Rename(const fs::path& from, const fs::path& to) {
    ForgetLayerFolder();
    disk_.Rename(from, to);
}

void DiskFileAccess::RemoveAll(const fs::path& place) {
    ForgetLayerFolder();
    disk_.RemoveAll(place);
}

void DiskFileAccess::SyncFile(const fs::path& file) {
    ForgetLayerFolder();
    disk_.SyncFile(file);
}

void DiskFileAccess::SyncFolder(const fs::path& dir) {
    ForgetLayerFolder();
    disk_.SyncFolder(dir);
}

// Touches no cursor: it may run beside the caller's reads.
void DiskFileAccess::SyncFileSystems(std::span<const fs::path> places) {
    disk_.SyncFileSystems(places);
}

void DiskFileAccess::RemoveLeftoverTemps(const fs::path& file) {
    ForgetLayerFolder();
    disk_.RemoveLeftoverTemps(file);
}

FolderLockResult DiskFileAccess::TryLockFolder(const fs::path& dir) {
    ForgetLayerFolder();
    return disk_.TryLockFolder(dir);
}

}  // namespace quiltera
