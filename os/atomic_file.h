// Whole-file reading and atomic whole-file replacement: every file the program writes goes
// through WriteFileAtomic, so that no failure can leave a half-written map file behind.
//
// The protocol of a replacement:
//   1. With LinkRule::Follow (the program's own files), symbolic links are followed to the file
//      they name (that file is replaced, the links stay; a link to a file not there yet creates
//      it). With LinkRule::Refuse (map files, which may come from anyone), a target that is a
//      link (on Windows any reparse point) or something other than a regular file or a folder
//      is not replaced. Links in the folders above the target are followed either way. A
//      target with other hard links gets a new file under its name; the other names keep the
//      old bytes.
//   2. An existing target that is read-only is not replaced (Windows: the read-only attribute;
//      POSIX: no write permission bit at all, so it holds for root too, or one the user may
//      not write, so that a folder's permission never stands in for the file's). A directory
//      is not replaced either.
//   3. Temporary files ".<name>.<digits>.tmp" that an earlier save of the same file left when
//      it was killed are removed. A new one is created exclusively in the target's folder,
//      the new bytes are written to it and flushed to disk (fsync / _commit), it is closed and
//      given the old target's permission bits (and, when run as root, its owner and group).
//   4. It is renamed over the target in one step; then the folder is synced where the platform
//      allows.
// On a failure at any step (disk full, no permission, read-only target, refused link, missing
// folder) the
// target keeps its old bytes, the temporary file is removed, and FileError is thrown with
// the message `Cannot write "<file>": <reason>` (the file as the caller named it, in UTF-8).
// Readers see either the whole old or the whole new file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "error/error.h"

namespace quiltera {

// A file that can't be read or written; reason() is the part after "<file>": the platform's
// text ("No space left on device", "Permission denied") or "the file is read-only".
class FileError : public Error {
public:
    FileError(const std::string& message, std::string reason)
        : Error(message), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The whole content of `file`, byte for byte (links followed). Throws FileError with the
// message `Cannot read "<file>": <reason>` when it doesn't exist or can't be read.
std::string ReadFileBytes(const std::filesystem::path& file);

// What a replacement does with a target that is a symbolic link (step 1).
enum class LinkRule { Follow, Refuse };

// The reason of a target LinkRule::Refuse doesn't replace.
inline constexpr const char* kLinkRefused = "the file is a link or not a regular file";

// Replaces (or creates) `file` with exactly `bytes`, by the protocol above.
void WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes,
                     LinkRule links = LinkRule::Follow);

// Replaces (or creates) `to` with the bytes of `from`, by the same protocol. A source that
// can't be read throws `Cannot read ...` and leaves `to` untouched.
void CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to,
                    LinkRule links = LinkRule::Follow);

// Removes the temporary files (step 3) that killed saves of `file` left. Best effort: one that
// can't be removed stays; never throws.
void RemoveLeftoverTempFiles(const std::filesystem::path& file);

// True when `file` (links followed) exists and is read-only in the sense of step 2; false when
// it is absent or can't be examined.
bool IsReadOnlyFile(const std::filesystem::path& file);

// Why WriteFileAtomic with `links` would refuse `file` before writing a byte (a directory, a
// read-only file, a folder that isn't there, a link it mustn't follow), in the words of its
// message after `<file>": `; nullopt when nothing that can be seen now stands in the way.
// Changes nothing.
std::optional<std::string> WhyNotReplaceable(const std::filesystem::path& file,
                                             LinkRule links = LinkRule::Follow);

}  // namespace quiltera
