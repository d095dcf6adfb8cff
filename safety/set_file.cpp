/*
 * Writes a new file in full and flushes it, or removes it and throws. The small wrappers hide the
 * platform's calls, so WriteNewSetFile has one loop and one error path for both; SyncSetFolder is
 * a separate step for the folder's entries.
 */
#include "safety/set_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <system_error>

#include "initext/error.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quiltera {
namespace fs = std::filesystem;
namespace {

#ifdef _WIN32
int CreateNew(const fs::path& file) {
    // Binary mode keeps newline bytes from being translated.
    return _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    // _write takes at most INT_MAX bytes a call; the caller's loop sends the rest.
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}
int SyncFile(int fd) { return _commit(fd); }
int CloseFile(int fd) { return _close(fd); }
#else
int CreateNew(const fs::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long WriteSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int SyncFile(int fd) { return ::fsync(fd); }
int CloseFile(int fd) { return ::close(fd); }
#endif

[[noreturn]] void Fail(const fs::path& file, int error) {
    const auto shown = file.u8string();
    throw Error("Cannot write \"" + std::string(shown.begin(), shown.end()) +
                "\": " + std::generic_category().message(error));
}

}  // namespace

void WriteNewSetFile(const fs::path& file, std::string_view bytes) {
    const int fd = CreateNew(file);
    // Nothing is removed here: the name may belong to a file that existed before.
    if (fd < 0) Fail(file, errno);
    int error = 0;
    // A write may take part of the data: if 6 of 10 bytes go out, the next round sends 4 from
    // offset 6.
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const long written = WriteSome(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a full disk, or the loop would never end.
        if (written <= 0) error = written < 0 ? errno : ENOSPC;
        else done += static_cast<std::size_t>(written);
    }
    if (error == 0 && SyncFile(fd) != 0) error = errno;
    // Closes even after a failure, but the first error is the one reported.
    if (CloseFile(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        // A stored text cut short must not stay: a later look at the folder would trust it.
        std::error_code ec;
        // Uses its own error code, so a failed removal doesn't hide the write error.
        fs::remove(file, ec);
        Fail(file, error);
    }
}

#ifdef _WIN32
void SyncSetFolder(const fs::path&) {}
#else
void SyncSetFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

}  // namespace quiltera
