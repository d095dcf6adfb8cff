// Whole-file reading and atomic whole-file replacement.
//
// Replacing a file: the new bytes are written to a temporary file created exclusively in the
// target's own folder, flushed to disk, and renamed over the target. Readers never see a
// half-written file. On any failure (disk full, no permission, read-only target) the target is
// left exactly as it was, the temporary file is removed, and quiltera::Error is thrown naming
// the file and the reason.
//   - An existing target that is read-only (Windows: the read-only attribute; POSIX: no write
//     permission bit at all, so it holds for root too) is not replaced: an error.
//   - The replacement keeps the target's permission bits.
//   - A symbolic link is followed: the file it points to is replaced, the link stays.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quiltera {

// The whole content of a file, byte for byte. Throws quiltera::Error when it can't be read.
std::string ReadFileBytes(const std::filesystem::path& file);

// Replaces (or creates) `file` with `bytes`, atomically as described above.
void WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);

// Copies `from` over `to` byte for byte with the same atomic replacement.
void CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

// True when `file` exists and is read-only in the sense above.
bool IsReadOnlyFile(const std::filesystem::path& file);

}  // namespace quiltera
