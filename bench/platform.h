// The few measurements of the benchmark that need the platform's own calls: the I/O floor's
// file operations, a flush of everything written so far, the peak memory, and a run of another
// program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quiltera::bench {

// Reads the whole file in large blocks; returns the number of bytes read.
std::uintmax_t ReadAll(const std::filesystem::path& file);

// Writes `size` bytes under a new name beside `file`, flushes them to disk, renames the new
// file over `file` and flushes the folder: the least a durable replacement of a file with
// that many bytes costs.
void WriteDurably(const std::filesystem::path& file, std::uintmax_t size);

// Opens the layer file, reads bytes 8 and 9, closes; opens it again, writes the same two bytes
// back, closes: the least a renumbering of one file costs.
void ReadAndWriteLayerId(const std::filesystem::path& file);

// The same with the write's writeback started at once (FileHandle::StartWriteback), as a
// durable run writes a layer identifier before one sync of its file system.
void ReadAndWriteLayerIdStartingWriteback(const std::filesystem::path& file);

// Syncs the file system that holds `place` (Linux: syncfs; elsewhere all of them).
void SyncFileSystemOf(const std::filesystem::path& place);

// True when `place` is on a file system held in memory (tmpfs), where a sync costs nothing.
bool OnMemoryFileSystem(const std::filesystem::path& place);

// Puts everything written so far on disk, so that later flushes don't pay for it.
void FlushAll();

// The process's peak resident memory in bytes, 0 where it can't be told.
std::uintmax_t PeakMemoryBytes();

struct ChildRun {
    int status = -1;               // the exit status, -1 when it didn't exit by itself
    double seconds = 0;            // from the start to the end, wall clock
    std::uintmax_t peakBytes = 0;  // its peak resident memory, 0 where it can't be told
};

// Runs the program args[0] with the other arguments and this process's environment, where the
// "NAME=value" texts of `environment` replace or add variables, and waits for it. Throws
// std::runtime_error when it can't be started, or on a platform where the benchmark doesn't
// start programs (Windows).
ChildRun RunProgram(const std::vector<std::string>& args,
                    const std::vector<std::string>& environment);

}  // namespace quiltera::bench
