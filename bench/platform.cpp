#include "bench/platform.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <psapi.h>
#else
#include <fcntl.h>
#include <spawn.h>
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

#ifdef _WIN32
int Open(const std::filesystem::path& file, int flags) {
    return _wopen(file.c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
}
constexpr int kRead = _O_RDONLY, kUpdate = _O_RDWR, kCreate = _O_WRONLY | _O_CREAT | _O_TRUNC;
long Read(int fd, char* data, unsigned size) { return _read(fd, data, size); }
long Write(int fd, const char* data, unsigned size) { return _write(fd, data, size); }
bool Seek(int fd, long at) { return _lseek(fd, at, SEEK_SET) == at; }
int Sync(int fd) { return _commit(fd); }
int Close(int fd) { return _close(fd); }
#else
int Open(const std::filesystem::path& file, int flags) { return ::open(file.c_str(), flags, 0666); }
constexpr int kRead = O_RDONLY, kUpdate = O_RDWR, kCreate = O_WRONLY | O_CREAT | O_TRUNC;
long Read(int fd, char* data, unsigned size) { return ::read(fd, data, size); }
long Write(int fd, const char* data, unsigned size) { return ::write(fd, data, size); }
bool Seek(int fd, long at) { return ::lseek(fd, at, SEEK_SET) == at; }
int Sync(int fd) { return ::fsync(fd); }
int Close(int fd) { return ::close(fd); }
#endif

constexpr unsigned kBlock = 1u << 20;

}  // namespace

std::uintmax_t ReadAll(const std::filesystem::path& file) {
    static std::vector<char> buffer(kBlock);
    const int fd = Open(file, kRead);
    if (fd < 0) Fail("read", file);
    std::uintmax_t total = 0;
    for (long n; (n = Read(fd, buffer.data(), kBlock)) > 0;) total += static_cast<std::uintmax_t>(n);
    Close(fd);
    return total;
}

void WriteDurably(const std::filesystem::path& file, std::uintmax_t size) {
    static const std::vector<char> buffer(kBlock, 'x');
    const int fd = Open(file, kCreate);
    if (fd < 0) Fail("create", file);
    while (size > 0) {
        const unsigned chunk = size < kBlock ? static_cast<unsigned>(size) : kBlock;
        if (Write(fd, buffer.data(), chunk) != static_cast<long>(chunk)) Fail("write", file);
        size -= chunk;
    }
    if (Sync(fd) != 0 || Close(fd) != 0) Fail("flush", file);
}

void ReadAndWriteLayerId(const std::filesystem::path& file) {
    char id[2];
    int fd = Open(file, kRead);
    if (fd < 0 || !Seek(fd, 8) || Read(fd, id, 2) != 2) Fail("read", file);
    Close(fd);
    fd = Open(file, kUpdate);
    if (fd < 0 || !Seek(fd, 8) || Write(fd, id, 2) != 2) Fail("update", file);
    Close(fd);
}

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
    throw std::runtime_error("benchmark: runs through the command-line tool are not made on Windows");
}
#else
ChildRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    const auto replaced = [&](std::string_view inherited) {
        for (const auto& variable : environment) {
            const auto name = variable.substr(0, variable.find('=') + 1);
            if (inherited.starts_with(name)) return true;
        }
        return false;
    };
    for (char** variable = environ; *variable; ++variable) {
        if (!replaced(*variable)) envp.push_back(*variable);
    }
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (args.empty() || posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("benchmark: cannot start " + (args.empty() ? std::string() : args[0]));
    int status = 0;
    rusage usage{};
    // wait4 rather than RUSAGE_CHILDREN: the peak of this child alone, not of all so far.
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) throw std::runtime_error("benchmark: cannot wait for " + args[0]);
    }
    ChildRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakBytes = static_cast<std::uintmax_t>(usage.ru_maxrss) * 1024;
    return run;
}
#endif

}  // namespace quiltera::bench
