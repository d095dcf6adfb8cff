// The Windows half of DiskFileSystem (disk_file_system.h).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "fs/disk_file_system.h"
#include "fs/range_read.h"
#include "os/file_handle.h"
#include "os/path_case.h"

namespace quiltera {
namespace fs = std::filesystem;
namespace {

bool Information(HANDLE handle, std::uint64_t& links, std::uint64_t& volume, std::uint64_t& index) {
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || GetFileInformationByHandle(handle, &info) == 0)
        return false;
    links = info.nNumberOfLinks;
    volume = info.dwVolumeSerialNumber;
    index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return true;
}

// Read-only in the sense of atomic_file.h (the read-only attribute), or shorter than `end`.
bool Refused(const FileHandle& handle, std::uint64_t end) {
    struct _stat64 st;
    return _fstat64(handle.fd(), &st) != 0 || !(st.st_mode & _S_IWRITE) ||
           static_cast<std::uint64_t>(st.st_size) < end;
}

// Each file opened by its path: Windows has no open relative to a folder.
class WindowsRangeCursor : public RangeCursor {
public:
    RangeRead Read(const fs::path& file, std::uint64_t offset, std::span<unsigned char> bytes,
                   bool update) override {
        return ReadRange([&](FileHandle::Mode mode) { return FileHandle(file, mode, false); },
                         offset, bytes, update, &AddFacts);
    }

    // Each range is flushed as it is written, on the thread that wrote it: Windows has no sync
    // of a whole file system.
    bool Write(const fs::path& file, std::uint64_t offset, std::span<const unsigned char> bytes,
               bool check) override {
        FileHandle handle(file, FileHandle::Mode::kUpdate, false);
        if (!handle) return false;
        const long at = static_cast<long>(offset);
        const bool written = !(check && Refused(handle, offset + bytes.size())) &&
                             handle.WriteAt(at, bytes.data(), bytes.size()) &&
                             handle.StartWriteback(at, bytes.size()) == 0;
        return handle.Close() == 0 && written;
    }

    void Forget() override {}

private:
    // The attributes and the file's information of the open handle.
    static void AddFacts(const FileHandle& handle, RangeRead& result) {
        struct _stat64 st;
        if (_fstat64(handle.fd(), &st) != 0) {
            result.readOnly = true;
            return;
        }
        result.readOnly = !(st.st_mode & _S_IWRITE);
        result.size = static_cast<std::uint64_t>(st.st_size);
        const auto os = reinterpret_cast<HANDLE>(_get_osfhandle(handle.fd()));
        Information(os, result.links, result.volume, result.index);
    }
};

// A mutex name holds no backslash and is at most MAX_PATH long: the path goes in as a hash.
std::wstring MutexName(const fs::path& dir) {
    std::error_code ec;
    fs::path canonical = fs::canonical(dir, ec);
    std::wstring text =
        FoldedPathCase(ec ? fs::absolute(dir, ec).lexically_normal() : canonical).native();
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (wchar_t c : text) {
        hash ^= static_cast<std::uint64_t>(c);
        hash *= 1099511628211ull;
    }
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring name = L"Local\\Quiltera-map-directory-";
    for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
    return name;
}

// A named mutex; the lock goes with its handle.
class WindowsFolderLock : public FolderLock {
public:
    explicit WindowsFolderLock(HANDLE mutex) : mutex_(mutex) {}
    WindowsFolderLock(const WindowsFolderLock&) = delete;
    WindowsFolderLock& operator=(const WindowsFolderLock&) = delete;
    ~WindowsFolderLock() override { CloseHandle(mutex_); }

private:
    HANDLE mutex_;
};

}  // namespace

FolderLockResult DiskFileSystem::TryLockFolder(const fs::path& dir) {
    using Outcome = FolderLockResult::Outcome;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {Outcome::NoFolder, nullptr};
    HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(dir).c_str());
    if (mutex == nullptr) {
        const std::string reason = "error " + std::to_string(GetLastError());
        throw FileError("Cannot lock \"" + dir.string() + "\": " + reason, reason);
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return {Outcome::Held, nullptr};
    }
    return {Outcome::Locked, std::make_unique<WindowsFolderLock>(mutex)};
}

FileFacts DiskFileSystem::Examine(const fs::path& file) {
    using Kind = FileFacts::Kind;
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return {Kind::Link};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {Kind::Directory};
    if (attributes & FILE_ATTRIBUTE_DEVICE) return {Kind::Other};
    FileFacts facts{Kind::Regular};
    const HANDLE handle =
        CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return facts;
    Information(handle, facts.links, facts.volume, facts.index);
    CloseHandle(handle);
    return facts;
}

std::optional<FileId> DiskFileSystem::IdentityOf(const fs::path& place) {
    // Backup semantics open folders too; links and junctions are followed.
    const HANDLE handle =
        CreateFileW(place.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    FileId id;
    std::uint64_t links = 0;
    const bool known = Information(handle, links, id.volume, id.index);
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return id;
}

FolderEntries DiskFileSystem::ListFolder(const fs::path& dir, NameFilter keep) {
    FolderEntries entries;
    WIN32_FIND_DATAW entry;
    const HANDLE listing = FindFirstFileExW((dir / L"*").c_str(), FindExInfoBasic, &entry,
                                            FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L".." || !keep(name)) continue;
        const DWORD attributes = entry.dwFileAttributes;
        const bool odd = attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE);
        const bool folder = !odd && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        (odd      ? entries.others
         : folder ? entries.folders
                  : entries.files)
            .push_back((dir / name).native());
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    return entries;
}

std::unique_ptr<RangeCursor> DiskFileSystem::NewRangeCursor() {
    return std::make_unique<WindowsRangeCursor>();
}

// Windows keeps a folder's names with the files' own metadata, flushed with them.
void DiskFileSystem::SyncFolder(const fs::path&) {}

// Every range was flushed as it was written, every whole file as it was replaced.
void DiskFileSystem::SyncFileSystems(std::span<const fs::path>) {}

}  // namespace quiltera
