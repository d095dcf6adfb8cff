/*
 * Tells what a name on disk is without following a link, once for Windows and once for POSIX.
 * ExamineOnDisk starts from a path and returns at the first sign of anything but a regular file,
 * so only regular files carry a link count and identity. AddOpenFileFacts takes a descriptor
 * already open and fills the same three numbers into a LayerState. It can clear updatable but
 * doesn't set it, so the caller decides that beforehand.
 */
#include "join/disk_file_facts.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace quiltera {
namespace fs = std::filesystem;

#ifdef _WIN32
namespace {

bool Information(HANDLE handle, std::uint64_t& links, std::uint64_t& volume, std::uint64_t& index) {
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || GetFileInformationByHandle(handle, &info) == 0)
        return false;
    links = info.nNumberOfLinks;
    volume = info.dwVolumeSerialNumber;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 5
    // give 0x100000005.
    index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return true;
}

}  // namespace

FileFacts ExamineOnDisk(const fs::path& file) {
    using Kind = FileFacts::Kind;
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    // Tested before the directory bit, because a junction carries both and would otherwise pass
    // for a plain directory.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return {Kind::Link};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {Kind::Directory};
    if (attributes & FILE_ATTRIBUTE_DEVICE) return {Kind::Other};
    FileFacts facts{Kind::Regular};
    const HANDLE handle =
        CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // A file that exists but can't be opened is still Regular, with links and identity left at
    // their defaults.
    if (handle == INVALID_HANDLE_VALUE) return facts;
    Information(handle, facts.links, facts.volume, facts.index);
    CloseHandle(handle);
    return facts;
}

void AddOpenFileFacts(int fd, LayerState& state) {
    struct _stat64 st;
    if (state.updatable && (_fstat64(fd, &st) != 0 || !(st.st_mode & _S_IWRITE)))
        state.updatable = false;
    // The handle still belongs to fd, so it isn't closed here.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    Information(handle, state.links, state.volume, state.index);
}
#else
FileFacts ExamineOnDisk(const fs::path& file) {
    using Kind = FileFacts::Kind;
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) return {Kind::Link};
    if (S_ISDIR(st.st_mode)) return {Kind::Directory};
    if (!S_ISREG(st.st_mode)) return {Kind::Other};
    return {Kind::Regular, static_cast<std::uint64_t>(st.st_nlink),
            static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void AddOpenFileFacts(int fd, LayerState& state) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        state.updatable = false;
        return;
    }
    // Asks whether anyone may write, not whether this process may: 0444 clears the flag, 0464
    // keeps it.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) state.updatable = false;
    state.links = static_cast<std::uint64_t>(st.st_nlink);
    state.volume = static_cast<std::uint64_t>(st.st_dev);
    state.index = static_cast<std::uint64_t>(st.st_ino);
}
#endif

}  // namespace quiltera
