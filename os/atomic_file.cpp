#include "os/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

#include "error/error.h"
#include "os/file_handle.h"
#include "os/path_utf8.h"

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
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quiltera {
namespace fs = std::filesystem;
namespace {

// The size of an open file, 0 when it can't be told.
std::size_t FileSize(const FileHandle& handle) {
#ifdef _WIN32
    struct _stat64 st;
    if (_fstat64(handle.fd(), &st) != 0 || st.st_size < 0) return 0;
#else
    struct stat st;
    if (::fstat(handle.fd(), &st) != 0 || st.st_size < 0) return 0;
#endif
    return static_cast<std::size_t>(st.st_size);
}

// The calls that differ between the platforms beyond FileHandle's. MoveOver returns a
// non-zero error code on a failure.
#ifdef _WIN32
std::error_code MoveOver(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return {static_cast<int>(GetLastError()), std::system_category()};
}
void SyncFolder(const fs::path&) {}  // MOVEFILE_WRITE_THROUGH has done it
#else
std::error_code MoveOver(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    return {errno, std::generic_category()};
}
// Makes the rename itself durable; a folder that can't be synced (some file systems) is no
// failure, the file's bytes are on disk already.
void SyncFolder(const fs::path& folder) {
    const FileHandle handle(folder.empty() ? fs::path(".") : folder, FileHandle::Mode::kFolder);
    if (handle) handle.Sync();
}
#endif

[[noreturn]] void Fail(const char* verb, const fs::path& file, const std::string& reason) {
    throw FileError(std::string("Cannot ") + verb + " \"" + PathUtf8(file) + "\": " + reason,
                    reason);
}

[[noreturn]] void Fail(const char* verb, const fs::path& file, std::error_code reason) {
    Fail(verb, file, reason.message());
}

std::error_code LastError() { return {errno, std::generic_category()}; }

// The file that a write to `file` lands on: symbolic links followed, however many.
fs::path FollowLinks(const fs::path& file) {
    fs::path target = file;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        const auto st = fs::symlink_status(target, ec);
        if (ec || !fs::is_symlink(st)) return target;
        if (hops == 40)
            Fail("write", file, std::make_error_code(std::errc::too_many_symbolic_link_levels));
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) Fail("write", file, ec);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

// True when `file` names a link (Windows: a reparse point) or a file that is neither a regular
// file nor a folder; false when it is missing.
bool LinkOrSpecial(const fs::path& file) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0;
#else
    struct stat st;
    return ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
#endif
}

// What a replacement keeps of the file it replaces.
struct OldFile {
    fs::perms perms = fs::perms::none;
#ifndef _WIN32
    uid_t owner = 0;
    gid_t group = 0;
#endif
};

// True for ".<name>.<digits>.tmp", the name TempFile gives; Windows ignores letter case.
bool IsOwnTempName(std::basic_string_view<fs::path::value_type> candidate,
                   const fs::path::string_type& name) {
    using Char = fs::path::value_type;
    const auto same = [](Char a, Char b) {
#ifdef _WIN32
        const auto lower = [](Char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<Char>(c + ('a' - 'A')) : c;
        };
        return lower(a) == lower(b);
#else
        return a == b;
#endif
    };
    constexpr std::size_t kSuffix = 4;         // ".tmp"
    const std::size_t head = name.size() + 2;  // "." name "."
    if (candidate.size() <= head + kSuffix || candidate[0] != '.' || candidate[head - 1] != '.')
        return false;
    if (!std::equal(name.begin(), name.end(), candidate.begin() + 1, same)) return false;
    const auto digits = candidate.begin() + static_cast<std::ptrdiff_t>(head);
    const auto suffix = candidate.end() - kSuffix;
    const Char tmp[] = {'.', 't', 'm', 'p'};
    return std::all_of(digits, suffix, [](Char c) { return c >= '0' && c <= '9'; }) &&
           std::equal(suffix, candidate.end(), tmp, same);
}

// Removes the temporary files a killed save of `target` left in its folder. Best effort: one
// that can't be removed is left for the next save.
#ifdef _WIN32
void RemoveLeftTempFiles(const fs::path& target) {
    const fs::path folder = target.parent_path();
    const auto name = target.filename().native();
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        if (IsOwnTempName(it->path().filename().native(), name) && it->is_regular_file(ignored) &&
            !it->is_symlink(ignored))
            fs::remove(it->path(), ignored);
    }
}
#else
// readdir's own names and types: a folder of a thousand layer files is walked on every save,
// and a path object per entry would cost a join noticeably.
void RemoveLeftTempFiles(const fs::path& target) {
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().native();
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    const std::string name = target.filename().native();
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsOwnTempName(entry->d_name, name)) continue;
        const std::string file = folder + "/" + entry->d_name;
        struct stat st;
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file.c_str());
    }
    ::closedir(listing);
}
#endif

// An open temporary file next to the target; removed again unless Commit succeeds.
class TempFile {
public:
    // `shown` is the file as the caller named it, for the messages.
    TempFile(const fs::path& target, const fs::path& shown) : target_(target), shown_(shown) {
        std::random_device device;
        std::mt19937_64 random(device() ^
                               static_cast<std::uint64_t>(
                                   std::chrono::steady_clock::now().time_since_epoch().count()));
        const fs::path folder = target.parent_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto tag = std::to_string(random() % 100000000);
            fs::path name = ".";
            name += target.filename();
            name += "." + tag + ".tmp";
            path_ = folder / name;
            file_ = FileHandle(path_, FileHandle::Mode::kCreateExclusive);
            if (file_) return;
            if (errno != EEXIST) break;
        }
        Fail("write", shown_, LastError());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        file_.Close();
        if (!committed_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const long n = file_.WriteSome(bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                Fail("write", shown_,
                     n < 0 ? LastError() : std::make_error_code(std::errc::io_error));
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    void Commit(const std::optional<OldFile>& old) {
        if (file_.Sync() != 0) Fail("write", shown_, LastError());
        if (file_.Close() != 0) Fail("write", shown_, LastError());
        if (old) {
#ifndef _WIN32
            // Only root can give a file away; a root run must not leave the user's maps owned
            // by root. Before the permission bits, which a change of owner may clear.
            if (::geteuid() == 0 && ::chown(path_.c_str(), old->owner, old->group) != 0)
                Fail("write", shown_, LastError());
#endif
            std::error_code ec;
            fs::permissions(path_, old->perms, fs::perm_options::replace, ec);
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
    FileHandle file_;
    bool committed_ = false;
};

}  // namespace

std::string ReadFileBytes(const fs::path& file) {
    const FileHandle handle(file, FileHandle::Mode::kRead);
    if (!handle) Fail("read", file, LastError());
    const auto readSome = [&](char* into, std::size_t size) {
        for (;;) {
            const long n = handle.ReadSome(into, size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail("read", file, LastError());
            return static_cast<std::size_t>(n);
        }
    };
    // Sized once from the file's size, not grown piece by piece.
    std::string bytes(FileSize(handle), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const std::size_t n = readSome(bytes.data() + filled, bytes.size() - filled);
        if (n == 0) break;
        filled += n;
    }
    bytes.resize(filled);
    // A file that grew meanwhile is still read to its end.
    char buffer[1 << 16];
    while (const std::size_t n = readSome(buffer, sizeof buffer)) bytes.append(buffer, n);
    return bytes;
}

bool IsReadOnlyFile(const fs::path& file) {
    std::error_code ec;
    const auto st = fs::status(file, ec);
    if (ec || !fs::exists(st)) return false;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((st.permissions() & write) == fs::perms::none) return true;
#ifndef _WIN32
    // The rename would only need the folder's permission; the file's own decides.
    if (::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) return true;
#endif
    return false;
}

std::optional<std::string> WhyNotReplaceable(const fs::path& file, LinkRule links) {
    if (links == LinkRule::Refuse && LinkOrSpecial(file)) return kLinkRefused;
    fs::path target = file;
    try {
        if (links == LinkRule::Follow) target = FollowLinks(file);
    } catch (const FileError& error) {
        return error.reason();
    }
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return std::make_error_code(std::errc::is_a_directory).message();
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec))
        return std::make_error_code(std::errc::no_such_file_or_directory).message();
    if (IsReadOnlyFile(target)) return "the file is read-only";
    return std::nullopt;
}

void WriteFileAtomic(const fs::path& file, std::string_view bytes, LinkRule links) {
    if (links == LinkRule::Refuse && LinkOrSpecial(file)) Fail("write", file, kLinkRefused);
    const fs::path target = links == LinkRule::Follow ? FollowLinks(file) : file;
    std::error_code ec;
    const auto st = fs::status(target, ec);
    std::optional<OldFile> old;
    if (!ec && fs::exists(st)) {
        if (fs::is_directory(st))
            Fail("write", file, std::make_error_code(std::errc::is_a_directory));
        if (IsReadOnlyFile(target)) Fail("write", file, "the file is read-only");
        old.emplace();
        old->perms = st.permissions();
#ifndef _WIN32
        struct stat owner;
        if (::stat(target.c_str(), &owner) != 0) Fail("write", file, LastError());
        old->owner = owner.st_uid;
        old->group = owner.st_gid;
#endif
    }
    RemoveLeftTempFiles(target);
    TempFile temp(target, file);
    temp.Write(bytes);
    temp.Commit(old);
}

void RemoveLeftoverTempFiles(const fs::path& file) {
    try {
        RemoveLeftTempFiles(FollowLinks(file));
    } catch (const FileError&) {
        // A link that can't be followed has no temporary files of ours beside its target.
    }
}

void CopyFileAtomic(const fs::path& from, const fs::path& to, LinkRule links) {
    WriteFileAtomic(to, ReadFileBytes(from), links);
}

}  // namespace quiltera
