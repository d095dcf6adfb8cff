#include "join/disk_file_access.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <string_view>
#include <system_error>

#include "initext/atomic_file.h"
#include "initext/error.h"
#include "initext/file_handle.h"
#include "join/disk_file_facts.h"
#include "join/parallel_parts.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <sys/stat.h>
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include "initext/path_utf8.h"

namespace quiltera {
namespace fs = std::filesystem;
namespace {

// The identifier's place in a layer file.
constexpr long kIdOffset = 8;

// Fewer files than this to a thread would cost more to hand out than they save.
constexpr std::size_t kFilesPerThread = 128;

bool ReadAt(const FileHandle& layer, unsigned char* bytes) {
    return layer.ReadAt(kIdOffset, bytes, 2);
}
bool WriteAt(const FileHandle& layer, const unsigned char* bytes) {
    return layer.WriteAt(kIdOffset, bytes, 2);
}

#ifdef _WIN32
// Read-only in the foundation's sense (the read-only attribute), or shorter than the id.
bool Unwritable(int fd) {
    struct _stat64 st;
    return _fstat64(fd, &st) != 0 || !(st.st_mode & _S_IWRITE) || st.st_size < kIdOffset + 2;
}

// The paths of the entries of a directory whose names pass `keep`: its regular files in
// `found`, its links (reparse points) and devices in `leftOut`; directories in neither.
template <typename Keep>
void ListFiles(const fs::path& dir, Keep keep, std::vector<fs::path::string_type>& found,
               std::vector<fs::path::string_type>& leftOut) {
    WIN32_FIND_DATAW entry;
    const HANDLE listing = FindFirstFileExW((dir / L"*").c_str(), FindExInfoBasic, &entry,
                                            FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring_view name = entry.cFileName;
        if (!keep(name)) continue;
        const DWORD attributes = entry.dwFileAttributes;
        const bool odd = attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE);
        if (!odd && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        (odd ? leftOut : found).push_back((dir / name).native());
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}
#else
// Read-only in the foundation's sense (no write permission bit at all, which stops root too),
// or shorter than the id.
bool Unwritable(int fd) {
    struct stat st;
    return ::fstat(fd, &st) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           st.st_size < kIdOffset + 2;
}

// The paths of the entries of a directory whose names pass `keep`: its regular files in
// `found`, its links and special files (FIFOs, sockets, devices) in `leftOut`; directories in
// neither. readdir's own file types spare a stat for all but the entries it can't type, where
// directory_iterator costs a join noticeably.
template <typename Keep>
void ListFiles(const fs::path& dir, Keep keep, std::vector<std::string>& found,
               std::vector<std::string>& leftOut) {
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    std::string prefix = dir.native();
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!keep(name)) continue;
        std::string file;
        file.reserve(prefix.size() + name.size());
        file.append(prefix).append(name);
        unsigned char type = entry->d_type;
        struct stat st;
        if (type == DT_UNKNOWN && ::lstat(file.c_str(), &st) == 0)
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
        if (type == DT_REG) found.push_back(std::move(file));
        else if (type != DT_DIR && type != DT_UNKNOWN) leftOut.push_back(std::move(file));
    }
    ::closedir(listing);
}
#endif

// True for a name ending in ".lay", any letter case.
template <typename Char>
bool HasLayerExtension(std::basic_string_view<Char> name) {
    static constexpr char kExtension[] = ".lay";
    if (name.size() < 4) return false;
    return std::equal(name.end() - 4, name.end(), kExtension, [](Char c, char e) {
        return c == static_cast<Char>(e) || (c >= 'A' && c <= 'Z' && c + ('a' - 'A') == e);
    });
}

}  // namespace

// The two bytes of a layer file, opened once for reading or for update. A join renumbers
// thousands of files, so this is the file system's own open/seek/read/write, nothing more.
// Reading an identifier leaves the file's access time alone where it can: thousands of
// inodes rewritten for it would cost the run more than the reads.
FileHandle DiskFileAccess::LayerFolder::Open(const fs::path& file, bool update,
                                             [[maybe_unused]] bool reading) {
    const auto mode = update ? FileHandle::Mode::kUpdate : FileHandle::Mode::kRead;
#ifndef _WIN32
    const std::string& path = file.native();
    const auto cut = path.rfind('/');
    if (cut != std::string::npos && cut > 0) {
        if (!handle_ || path.compare(0, cut, path_) != 0 || path_.size() != cut) {
            path_ = path.substr(0, cut);
            handle_ = FileHandle(fs::path(path_), FileHandle::Mode::kFolder);
        }
        // A folder that can't be opened (no read permission) is still walked through.
        if (handle_) return FileHandle(handle_, path.c_str() + cut + 1, mode, reading);
    }
#endif
    return FileHandle(file, mode, false);
}

void DiskFileAccess::LayerFolder::Forget() {
    handle_.Close();
    path_.clear();
}

bool DiskFileAccess::FileExists(const fs::path& file) {
    ForgetLayerFolder();
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

FileFacts DiskFileAccess::Examine(const fs::path& file) {
    ForgetLayerFolder();
    return ExamineOnDisk(file);
}

StringList DiskFileAccess::ReadText(const fs::path& file) {
    ForgetLayerFolder();
    return StringList::FromText(ReadFileBytes(file));
}

void DiskFileAccess::WriteText(const fs::path& file, const StringList& lines) {
    ForgetLayerFolder();
    WriteFileAtomic(file, lines.ToText(), LinkRule::Refuse);
}

std::string DiskFileAccess::ReadBytes(const fs::path& file) {
    ForgetLayerFolder();
    return ReadFileBytes(file);
}

void DiskFileAccess::WriteBytes(const fs::path& file, std::string_view bytes) {
    ForgetLayerFolder();
    WriteFileAtomic(file, bytes, LinkRule::Refuse);
}

void DiskFileAccess::RemoveFile(const fs::path& file) {
    ForgetLayerFolder();
    std::error_code ec;
    if (!fs::remove(file, ec) && ec) {
        throw Error("Cannot delete " + file.string() + ": " + ec.message());
    }
}

CopyResult DiskFileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    ForgetLayerFolder();
    try {
        CopyFileAtomic(from, to, LinkRule::Refuse);
        return {};
    } catch (const FileError& error) {
        return CopyFailed(error.reason());
    }
}

std::optional<std::string> DiskFileAccess::WhyNotWritable(const fs::path& file) {
    return WhyNotReplaceable(file, LinkRule::Refuse);
}

std::vector<fs::path> DiskFileAccess::ListLayerFiles(const fs::path& dir) {
    return ListLayerEntries(dir).files;
}

LayerListing DiskFileAccess::ListLayerEntries(const fs::path& dir) {
    ForgetLayerFolder();
    std::vector<fs::path::string_type> found, leftOut;
    ListFiles(
        dir,
        [](const auto& name) {
            return HasLayerExtension(std::basic_string_view<fs::path::value_type>(name));
        },
        found, leftOut);
    // A stable order, whatever the platform's listing order; sorted as texts, which move
    // cheaper than paths.
    const auto paths = [](std::vector<fs::path::string_type>& texts) {
        std::sort(texts.begin(), texts.end());
        std::vector<fs::path> files;
        files.reserve(texts.size());
        for (auto& file : texts) files.emplace_back(std::move(file));
        return files;
    };
    return {paths(found), paths(leftOut)};
}

int DiskFileAccess::ReadLayerId(const fs::path& file) { return ReadId(layerFolder_, file); }

int DiskFileAccess::ReadId(LayerFolder& folder, const fs::path& file) {
    const FileHandle layer = folder.Open(file, false, true);
    if (!layer) return -1;
    unsigned char bytes[2];
    const bool read = ReadAt(layer, bytes);
    return read ? bytes[0] + 256 * bytes[1] : -1;
}

LayerState DiskFileAccess::ReadLayerState(const fs::path& file) {
    return ReadState(layerFolder_, file);
}

LayerState DiskFileAccess::ReadState(LayerFolder& folder, const fs::path& file) {
    // Opened for update straight away, so that the check costs no second open.
    FileHandle layer = folder.Open(file, true, true);
    const bool update = static_cast<bool>(layer);
    if (!update) layer = folder.Open(file, false, true);
    if (!layer) return {};
    unsigned char bytes[2];
    const bool read = ReadAt(layer, bytes);
    if (!read) return {};
    LayerState state{bytes[0] + 256 * bytes[1], update};
    AddOpenFileFacts(layer.fd(), state);
    return state;
}

std::vector<LayerState> DiskFileAccess::ReadLayerStates(std::span<const fs::path> files) {
    std::vector<LayerState> states(files.size());
    ForEachPart(files.size(), kFilesPerThread, LayerFileThreads(),
                [&](std::size_t begin, std::size_t end) {
                    LayerFolder folder;
                    for (std::size_t i = begin; i < end; ++i)
                        states[i] = ReadState(folder, files[i]);
                });
    return states;
}

std::vector<int> DiskFileAccess::ReadLayerIds(std::span<const fs::path> files) {
    std::vector<int> ids(files.size());
    ForEachPart(files.size(), kFilesPerThread, LayerFileThreads(),
                [&](std::size_t begin, std::size_t end) {
                    LayerFolder folder;
                    for (std::size_t i = begin; i < end; ++i) ids[i] = ReadId(folder, files[i]);
                });
    return ids;
}

bool DiskFileAccess::WriteLayerId(const fs::path& file, int value) {
    return StoreLayerId(layerFolder_, file, value, true);
}

bool DiskFileAccess::WriteUpdatableLayerId(const fs::path& file, int value) {
    return StoreLayerId(layerFolder_, file, value, false);
}

std::size_t DiskFileAccess::WriteLayerIds(std::span<LayerIdWrite> writes) {
    return StoreLayerIds(writes, true);
}

std::size_t DiskFileAccess::WriteUpdatableLayerIds(std::span<LayerIdWrite> writes) {
    return StoreLayerIds(writes, false);
}

// Each part stops at its first failure, and at another part's, so that the run changes as
// few files as it can after one failed.
std::size_t DiskFileAccess::StoreLayerIds(std::span<LayerIdWrite> writes, bool checked) {
    std::atomic<std::size_t> firstFailed{writes.size()};
    ForEachPart(writes.size(), kFilesPerThread, LayerFileThreads(),
                [&](std::size_t begin, std::size_t end) {
                    LayerFolder folder;
                    for (std::size_t i = begin; i < end && firstFailed.load() == writes.size();
                         ++i) {
                        LayerIdWrite& write = writes[i];
                        write.written = StoreLayerId(folder, write.file, write.value, checked);
                        if (write.written) continue;
                        std::size_t seen = firstFailed.load();
                        while (i < seen && !firstFailed.compare_exchange_weak(seen, i)) {
                        }
                        return;
                    }
                });
    return firstFailed.load();
}

// With `checked`, a read-only or short file is refused even where the open for update passes
// (root); without, the run's own state read has refused those.
bool DiskFileAccess::StoreLayerId(LayerFolder& folder, const fs::path& file, int value,
                                  bool checked) {
    if (value < 0 || value > 65535) return false;
    // Opened for update, never created or truncated ("r+b").
    FileHandle layer = folder.Open(file, true, false);
    if (!layer) return false;
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                    static_cast<unsigned char>(value >> 8)};
    const bool written = !(checked && Unwritable(layer.fd())) && WriteAt(layer, bytes) &&
                         layer.StartWriteback(kIdOffset, 2) == 0;
    return layer.Close() == 0 && written;
}

namespace {

[[noreturn]] void FailOn(const char* verb, const fs::path& place, std::error_code reason) {
    throw FileError(
        std::string("Cannot ") + verb + " \"" + PathUtf8(place) + "\": " + reason.message(),
        reason.message());
}

[[noreturn]] void FailOn(const char* verb, const fs::path& place, int error) {
    FailOn(verb, place, std::error_code(error, std::generic_category()));
}

// Writes all of `bytes` at the handle's position; the error number, or 0.
int WriteAll(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const long written = file.WriteSome(bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Opens `file` in `mode`, writes `bytes` and closes it, or throws naming it.
void WriteThrough(const fs::path& file, FileHandle::Mode mode, std::string_view bytes) {
    FileHandle handle(file, mode);
    if (!handle) FailOn("write", file, errno);
    int error = WriteAll(handle, bytes);
    if (handle.Close() != 0 && error == 0) error = errno;
    if (error != 0) FailOn("write", file, error);
}

}  // namespace

bool DiskFileAccess::CreateFolder(const fs::path& dir) {
    ForgetLayerFolder();
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return false;
    const bool made = fs::create_directory(dir, ec);
    if (ec) FailOn("make the folder", dir, ec);
    return made;
}

void DiskFileAccess::WriteNewFile(const fs::path& file, std::string_view bytes) {
    ForgetLayerFolder();
    WriteThrough(file, FileHandle::Mode::kCreateExclusive, bytes);
}

void DiskFileAccess::AppendBytes(const fs::path& file, std::string_view bytes) {
    ForgetLayerFolder();
    WriteThrough(file, FileHandle::Mode::kAppend, bytes);
}

void DiskFileAccess::Rename(const fs::path& from, const fs::path& to) {
    ForgetLayerFolder();
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) FailOn("write", to, ec);
}

void DiskFileAccess::RemoveAll(const fs::path& place) {
    ForgetLayerFolder();
    std::error_code ec;
    fs::remove_all(place, ec);
    if (ec) FailOn("delete", place, ec);
}

void DiskFileAccess::SyncFile(const fs::path& file) {
    ForgetLayerFolder();
    // Windows flushes only a handle open for writing.
    const FileHandle handle(file, FileHandle::Mode::kUpdate);
    if (!handle) FailOn("sync", file, errno);
    if (handle.Sync() != 0) FailOn("sync", file, errno);
}

#ifdef _WIN32
// Windows keeps a folder's names with the files' own metadata, flushed with them.
void DiskFileAccess::SyncFolder(const fs::path&) { ForgetLayerFolder(); }

// Every layer file was flushed as it was written, every text as it was replaced.
void DiskFileAccess::SyncFileSystems(std::span<const fs::path>) { ForgetLayerFolder(); }
#else
void DiskFileAccess::SyncFolder(const fs::path& dir) {
    ForgetLayerFolder();
    const FileHandle handle(dir.empty() ? fs::path(".") : dir, FileHandle::Mode::kFolder);
    if (!handle) FailOn("sync", dir, errno);
    // EINVAL: the file system doesn't sync folders; its names are as durable as it makes them.
    if (handle.Sync() != 0 && errno != EINVAL) FailOn("sync", dir, errno);
}

void DiskFileAccess::SyncFileSystems(std::span<const fs::path> places) {
    ForgetLayerFolder();
    std::set<dev_t> synced;
    for (const fs::path& given : places) {
        // A place that is gone is on the file system of the folder above it.
        fs::path place = given.empty() ? fs::path(".") : given;
        FileHandle handle(place, FileHandle::Mode::kRead);
        while (!handle && errno == ENOENT && place.has_relative_path() &&
               place.parent_path() != place) {
            place = place.parent_path();
            handle = FileHandle(place.empty() ? fs::path(".") : place, FileHandle::Mode::kRead);
        }
        struct stat st;
        if (!handle || ::fstat(handle.fd(), &st) != 0) FailOn("sync", given, errno);
        if (!synced.insert(st.st_dev).second) continue;
#ifdef __linux__
        if (::syncfs(handle.fd()) != 0) FailOn("sync", place, errno);
#else
        ::sync();
#endif
    }
}
#endif

void DiskFileAccess::RemoveLeftoverTemps(const fs::path& file) {
    ForgetLayerFolder();
    RemoveLeftoverTempFiles(file);
}

}  // namespace quiltera
