/*
 * Carries out the disk operations that need no platform branch, by handing whole-file reads and
 * replacements to the atomic file helpers and names to std::filesystem. New files and appends go
 * through WriteThrough, which opens, writes and closes one handle and leaves syncing to a later
 * SyncFile. Failures a caller expects come back as results, while most others end in FailOn, which
 * throws. No state is kept between calls.
 */
#include "fs/disk_file_system.h"

#include <cerrno>
#include <string>

#include "error/error.h"
#include "fs/file_errors.h"
#include "os/atomic_file.h"
#include "os/file_handle.h"
#include "os/path_utf8.h"

namespace quiltera {
namespace fs = std::filesystem;

void FailOn(const char* verb, const fs::path& place, std::error_code reason) {
    // The reason goes in twice: inside the full message, and alone for callers that word their
    // own.
    throw FileError(
        std::string("Cannot ") + verb + " \"" + PathUtf8(place) + "\": " + reason.message(),
        reason.message());
}

void FailOn(const char* verb, const fs::path& place, int error) {
    // errno values belong to the generic category; on Windows the system category would read the
    // number as a Win32 code.
    FailOn(verb, place, std::error_code(error, std::generic_category()));
}

namespace {

// Writes all of `bytes` at the handle's position; the error number, or 0.
int WriteAll(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part: of 10 bytes with 4 taken, the next turn offers the remaining
        // 6.
        const long written = file.WriteSome(bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // Zero bytes taken sets no errno and would loop forever, so it counts as a full disk.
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
    // Close can report a write failure that came late, but an earlier error is the one kept.
    if (handle.Close() != 0 && error == 0) error = errno;
    if (error != 0) FailOn("write", file, error);
}

}  // namespace

std::string DiskFileSystem::ReadFile(const fs::path& file) { return ReadFileBytes(file); }

void DiskFileSystem::ReplaceFile(const fs::path& file, std::string_view bytes, LinkRule links) {
    WriteFileAtomic(file, bytes, links);
}

void DiskFileSystem::CopyFile(const fs::path& from, const fs::path& to, LinkRule links) {
    CopyFileAtomic(from, to, links);
}

std::optional<std::string> DiskFileSystem::WhyNotReplaceable(const fs::path& file, LinkRule links) {
    // The qualification is needed: the bare name would find this member and call itself without
    // end.
    return quiltera::WhyNotReplaceable(file, links);
}

bool DiskFileSystem::IsReadOnly(const fs::path& file) { return IsReadOnlyFile(file); }

void DiskFileSystem::RemoveLeftoverTemps(const fs::path& file) { RemoveLeftoverTempFiles(file); }

void DiskFileSystem::WriteNewFile(const fs::path& file, std::string_view bytes) {
    WriteThrough(file, FileHandle::Mode::kCreateExclusive, bytes);
}

void DiskFileSystem::AppendBytes(const fs::path& file, std::string_view bytes) {
    WriteThrough(file, FileHandle::Mode::kAppend, bytes);
}

bool DiskFileSystem::IsRegularFile(const fs::path& file) {
    std::error_code ec;
    // With `ec` passed, a failed query gives false instead of throwing.
    return fs::is_regular_file(file, ec);
}

bool DiskFileSystem::IsFolder(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

bool DiskFileSystem::CreateFolder(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return false;
    const bool made = fs::create_directory(dir, ec);
    if (ec) FailOn("make the folder", dir, ec);
    // False without an error when another process made the folder after the check above.
    return made;
}

void DiskFileSystem::Rename(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) FailOn("write", to, ec);
}

bool DiskFileSystem::RemoveFile(const fs::path& file) {
    std::error_code ec;
    const bool removed = fs::remove(file, ec);
    // A missing file gives false with `ec` clear, so only a real failure throws.
    if (!removed && ec) throw Error("Cannot delete " + file.string() + ": " + ec.message());
    return removed;
}

void DiskFileSystem::RemoveAll(const fs::path& place) {
    std::error_code ec;
    fs::remove_all(place, ec);
    if (ec) FailOn("delete", place, ec);
}

void DiskFileSystem::SyncFile(const fs::path& file) {
    // Windows flushes only a handle open for writing.
    const FileHandle handle(file, FileHandle::Mode::kUpdate);
    if (!handle) FailOn("sync", file, errno);
    if (handle.Sync() != 0) FailOn("sync", file, errno);
}

}  // namespace quiltera
