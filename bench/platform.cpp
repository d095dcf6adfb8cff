/*
 * Does the plain file work that the benchmark's floor consists of, and measures memory and child
 * programs through each platform's own calls. The file operations go through FileHandle and turn a
 * failed open, write or sync into an exception, so the caller doesn't take a broken-off write for
 * a finished one. A layer write can start its writeback early, which leaves less for a later sync
 * of the file system to do. Running a program first lowers this process's own memory peak, then
 * spawns, waits and reads the child's usage.
 */
#include "bench/platform.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "os/file_handle.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// after windows.h, whose types it uses
#include <psapi.h>
#else
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fcntl.h>
#include <spawn.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace quiltera::bench {
namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& file) {
    throw std::runtime_error(std::string("benchmark: cannot ") + what + " " + file.string());
}

constexpr unsigned kBlock = 1u << 20;

// The floor starts each layer write's writeback as it is made (Linux: sync_file_range; Windows:
// a flush of the handle).
bool StartWriteback(const FileHandle& layer) {
#ifdef __linux__
    // This flag only starts the writing of the pages that hold bytes 8 and 9 and doesn't wait for
    // it; durability still takes a later sync, such as SyncFileSystemOf.
    return ::sync_file_range(layer.fd(), 8, 2, SYNC_FILE_RANGE_WRITE) == 0;
#else
    return layer.StartWriteback(8, 2) == 0;
#endif
}

}  // namespace

std::uintmax_t ReadAll(const std::filesystem::path& file) {
    static std::vector<char> buffer(kBlock);
    const FileHandle handle(file, FileHandle::Mode::kRead);
    if (!handle) Fail("read", file);
    std::uintmax_t total = 0;
    for (long n; (n = handle.ReadSome(buffer.data(), kBlock)) > 0;)
        total += static_cast<std::uintmax_t>(n);
    return total;
}

void WriteDurably(const std::filesystem::path& file, std::uintmax_t size) {
    static const std::vector<char> buffer(kBlock, 'x');
    // The new content is built beside the target, so the old file stays whole until the rename,
    // and the rename stays within one folder.
    std::filesystem::path fresh = file;
    fresh += ".new";
    FileHandle handle(fresh, FileHandle::Mode::kCreateTruncate);
    if (!handle) Fail("create", fresh);
    while (size > 0) {
        // A size of 2621440 is written as two chunks of 1048576 and one of 524288; a size of 0
        // skips the loop and leaves an empty file.
        const unsigned chunk = size < kBlock ? static_cast<unsigned>(size) : kBlock;
        if (handle.WriteSome(buffer.data(), chunk) != static_cast<long>(chunk))
            Fail("write", fresh);
        size -= chunk;
    }
    // Comes before the rename, so that the final name never stands for data that hasn't been
    // flushed.
    if (handle.Sync() != 0 || handle.Close() != 0) Fail("flush", fresh);
    std::error_code ec;
    std::filesystem::rename(fresh, file, ec);
    if (ec) Fail("rename", fresh);
#ifndef _WIN32
    // The rename changes the folder, and on POSIX syncing the file alone doesn't make that change
    // durable.
    const FileHandle folder(file.parent_path(), FileHandle::Mode::kFolder);
    if (!folder || folder.Sync() != 0) Fail("flush", file.parent_path());
#endif
}

void ReadAndWriteLayerId(const std::filesystem::path& file) {
    char id[2];
    FileHandle layer(file, FileHandle::Mode::kRead);
    if (!layer || !layer.ReadAt(8, id, 2)) Fail("read", file);
    layer = FileHandle(file, FileHandle::Mode::kUpdate);
    // The bytes just read go back to the same place, so the content is unchanged and the operation
    // can be repeated.
    if (!layer || !layer.WriteAt(8, id, 2)) Fail("update", file);
}

void ReadAndWriteLayerIdStartingWriteback(const std::filesystem::path& file) {
    char id[2];
    FileHandle layer(file, FileHandle::Mode::kRead);
    if (!layer || !layer.ReadAt(8, id, 2)) Fail("read", file);
    layer = FileHandle(file, FileHandle::Mode::kUpdate);
    if (!layer || !layer.WriteAt(8, id, 2) || !StartWriteback(layer)) Fail("update", file);
}

#ifdef __linux__
void SyncFileSystemOf(const std::filesystem::path& place) {
    const FileHandle handle(place, FileHandle::Mode::kRead);
    if (!handle || ::syncfs(handle.fd()) != 0) Fail("sync", place);
}

bool OnMemoryFileSystem(const std::filesystem::path& place) {
    struct statfs fs {};
    // A failed statfs also gives false, so a place that can't be examined counts as not held in
    // memory.
    return ::statfs(place.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}
#else
void SyncFileSystemOf(const std::filesystem::path&) { FlushAll(); }
bool OnMemoryFileSystem(const std::filesystem::path&) { return false; }
#endif

void FlushAll() {
#ifndef _WIN32
    ::sync();
#endif
}

std::uintmax_t PeakMemoryBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.PeakWorkingSetSize;
#else
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::uintmax_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
#endif
}

#ifdef _WIN32
ChildRun RunProgram(const std::vector<std::string>&, const std::vector<std::string>&) {
    throw std::runtime_error(
        "benchmark: runs through the command-line tool are not made on Windows");
}
#else
namespace {

// A child started by posix_spawn shares this process's memory until its exec, and Linux
// counts the peak of that memory as the child's own: the peak is brought down to what this
// process holds now (clear_refs 5), which stays far below a join's.
void ForgetOwnPeak() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
    const int refs = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (refs < 0) return;
    if (::write(refs, "5", 1) != 1) {
        // An older kernel: the peak stays, and the figure may be this process's.
    }
    ::close(refs);
}

}  // namespace

ChildRun RunProgram(const std::vector<std::string>& args,
                    const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    const auto replaced = [&](std::string_view inherited) {
        for (const auto& variable : environment) {
            // The '=' stays in the compared text: an override "PATH=/x" gives "PATH=", which
            // matches an inherited "PATH=/bin" but not "PATHEXT=.x".
            const auto name = variable.substr(0, variable.find('=') + 1);
            if (inherited.starts_with(name)) return true;
        }
        return false;
    };
    for (char** variable = environ; *variable; ++variable) {
        if (!replaced(*variable)) envp.push_back(*variable);
    }
    envp.push_back(nullptr);
    // Done before the clock starts, so that trimming the heap doesn't add to the child's seconds.
    ForgetOwnPeak();
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // Empty args are caught first, since argv[0] would then be the null terminator. posix_spawn
    // takes argv[0] as a path and doesn't search PATH for it.
    if (args.empty() || posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("benchmark: cannot start " +
                                 (args.empty() ? std::string() : args[0]));
    int status = 0;
    rusage usage{};
    // wait4 rather than RUSAGE_CHILDREN: the peak of this child alone, not of all so far.
    while (::wait4(pid, &status, 0, &usage) < 0) {
        // A signal can interrupt the wait; only then is it tried again.
        if (errno != EINTR) throw std::runtime_error("benchmark: cannot wait for " + args[0]);
    }
    ChildRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An exit code of 3 gives 3; a child ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakBytes = static_cast<std::uintmax_t>(usage.ru_maxrss) * 1024;
    return run;
}
#endif

}  // namespace quiltera::bench
