/*
 * Reads whole files and replaces them by way of a temporary file. A write first resolves links,
 * then checks an existing target and notes its permissions, and then uses a TempFile: create,
 * Write, Commit, in that order. A failure in Write or Commit throws, and the TempFile destructor
 * then deletes the temporary file. The platform calls sit behind small functions of the same
 * names, so the code after them is shared by Windows and POSIX.
 */
#include "initext/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <system_error>

#include "initext/error.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quiltera {
namespace fs = std::filesystem;
namespace {

// The few calls that differ between the platforms. Each returns -1 (or a non-zero error code
// for MoveOver) and leaves the reason in errno.
#ifdef _WIN32
int OpenForReading(const fs::path& file) { return _wopen(file.c_str(), _O_RDONLY | _O_BINARY); }
int CreateExclusive(const fs::path& file) {
    return _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long ReadSome(int fd, char* buffer, std::size_t size) {
    // The count is an unsigned int and the result an int, so a request is capped at INT_MAX; the
    // callers loop for the rest.
    return _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}
int SyncFile(int fd) { return _commit(fd); }
int CloseFile(int fd) { return _close(fd); }
std::error_code MoveOver(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return {static_cast<int>(GetLastError()), std::system_category()};
}
void SyncFolder(const fs::path&) {}  // MOVEFILE_WRITE_THROUGH has done it
#else
int OpenForReading(const fs::path& file) { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); }
int CreateExclusive(const fs::path& file) {
    // The umask is taken off 0666, which gives a new file the usual permissions; those of an
    // existing target are set in Commit.
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long ReadSome(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }
long WriteSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int SyncFile(int fd) { return ::fsync(fd); }
int CloseFile(int fd) { return ::close(fd); }
std::error_code MoveOver(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    return {errno, std::generic_category()};
}
// Makes the rename itself durable; a folder that can't be synced (some file systems) is no
// failure, the file's bytes are on disk already.
void SyncFolder(const fs::path& folder) {
    // A bare name such as "map.ini" has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

std::string Shown(const fs::path& file) {
    const auto text = file.u8string();
    return std::string(text.begin(), text.end());
}

[[noreturn]] void Fail(const char* verb, const fs::path& file, std::error_code reason) {
    throw Error(std::string("Cannot ") + verb + " \"" + Shown(file) + "\": " + reason.message());
}

[[noreturn]] void Fail(const char* verb, const fs::path& file, const std::string& reason) {
    throw Error(std::string("Cannot ") + verb + " \"" + Shown(file) + "\": " + reason);
}

std::error_code LastError() { return {errno, std::generic_category()}; }

// The file that a write to `file` lands on: symbolic links followed, however many.
fs::path FollowLinks(const fs::path& file) {
    fs::path target = file;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        const auto st = fs::symlink_status(target, ec);
        // A missing file ends the walk too, so a link to nothing gives the path to create.
        if (ec || !fs::is_symlink(st)) return target;
        // Forty links are followed and a 41st is an error, which also ends a circle of links.
        if (hops == 40) Fail("write", file, std::make_error_code(std::errc::too_many_symbolic_link_levels));
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) Fail("write", file, ec);
        // A relative link counts from the folder it lies in: /a/link pointing to b/x gives /a/b/x.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

// An open temporary file next to the target; removed again unless Commit succeeds.
class TempFile {
public:
    // `shown` is the file as the caller named it, for the messages.
    TempFile(const fs::path& target, const fs::path& shown) : target_(target), shown_(shown) {
        std::random_device device;
        std::mt19937_64 random(device() ^ static_cast<std::uint64_t>(
                                              std::chrono::steady_clock::now().time_since_epoch().count()));
        const fs::path folder = target.parent_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto tag = std::to_string(random() % 100000000);
            // For map.txt the name is like .map.txt.4711.tmp. It lies in the target's folder
            // because a rename can't cross file systems.
            fs::path name = ".";
            name += target.filename();
            name += "." + tag + ".tmp";
            path_ = folder / name;
            fd_ = CreateExclusive(path_);
            if (fd_ >= 0) return;
            // A taken name gets a new tag, up to 100 tries; any other error ends the search at
            // once.
            if (errno != EEXIST) break;
        }
        // Throwing from the constructor skips the destructor, so a file that already had the last
        // name tried is not removed.
        Fail("write", shown_, LastError());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) CloseFile(fd_);
        if (!committed_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const long n = WriteSome(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            // A write of zero bytes sets no errno, so it is reported as an I/O error; going on
            // could loop forever.
            if (n <= 0) Fail("write", shown_, n < 0 ? LastError() : std::make_error_code(std::errc::io_error));
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    void Commit(std::optional<fs::perms> perms) {
        // The bytes have to be on disk before the rename, or a crash could leave the target's name
        // on an incomplete file.
        if (SyncFile(fd_) != 0) Fail("write", shown_, LastError());
        const int fd = fd_;
        // Cleared first, so the destructor doesn't close the descriptor again when CloseFile
        // fails.
        fd_ = -1;
        if (CloseFile(fd) != 0) Fail("write", shown_, LastError());
        // Done before the rename, so the target is never seen with the temporary file's own
        // permissions.
        if (perms) {
            std::error_code ec;
            fs::permissions(path_, *perms, fs::perm_options::replace, ec);
            if (ec) Fail("write", shown_, ec);
        }
        if (const auto ec = MoveOver(path_, target_)) Fail("write", shown_, ec);
        committed_ = true;
        SyncFolder(target_.parent_path());
    }

private:
    fs::path target_;
    fs::path shown_;
    fs::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace

std::string ReadFileBytes(const fs::path& file) {
    const int fd = OpenForReading(file);
    if (fd < 0) Fail("read", file, LastError());
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const long n = ReadSome(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved before CloseFile, which can overwrite errno.
            const auto reason = LastError();
            CloseFile(fd);
            Fail("read", file, reason);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    CloseFile(fd);
    return bytes;
}

bool IsReadOnlyFile(const fs::path& file) {
    std::error_code ec;
    const auto st = fs::status(file, ec);
    if (ec || !fs::exists(st)) return false;
    // Mode 0444 counts as read-only; 0464 doesn't, as the group may write.
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (st.permissions() & write) == fs::perms::none;
}

void WriteFileAtomic(const fs::path& file, std::string_view bytes) {
    const fs::path target = FollowLinks(file);
    std::error_code ec;
    const auto st = fs::status(target, ec);
    // Stays empty for a new file, which then keeps the mode it was created with.
    std::optional<fs::perms> perms;
    if (!ec && fs::exists(st)) {
        if (fs::is_directory(st)) Fail("write", file, std::make_error_code(std::errc::is_a_directory));
        // On POSIX a rename needs write access to the folder, not to the file, so without this
        // check a read-only target would be replaced.
        if (IsReadOnlyFile(target)) Fail("write", file, "the file is read-only");
        perms = st.permissions();
    }
    TempFile temp(target, file);
    temp.Write(bytes);
    temp.Commit(perms);
}

// The source is read whole into memory first, so a failed read leaves `to` untouched.
void CopyFileAtomic(const fs::path& from, const fs::path& to) {
    WriteFileAtomic(to, ReadFileBytes(from));
}

}  // namespace quiltera
