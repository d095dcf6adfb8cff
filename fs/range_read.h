// The read of a byte range as both halves of the disk make it (disk_file_system.h), so that
// they differ only in how a file is opened and what its open handle says of itself.
#pragma once

#include <cstdint>
#include <span>

#include "fs/file_system.h"
#include "os/file_handle.h"

namespace quiltera {

// RangeCursor::Read with `open(mode)` opening the file. With `update` it is opened for update
// straight away, so that an update costs no second open, and `facts(handle, result)` adds what
// the open file says of itself.
template <typename Open, typename Facts>
RangeRead ReadRange(Open open, std::uint64_t offset, std::span<unsigned char> bytes, bool update,
                    Facts facts) {
    FileHandle handle = update ? open(FileHandle::Mode::kUpdate) : FileHandle();
    RangeRead result;
    result.forUpdate = static_cast<bool>(handle);
    if (!handle) handle = open(FileHandle::Mode::kRead);
    if (!handle) return {};
    result.read = handle.ReadAt(static_cast<long>(offset), bytes.data(), bytes.size());
    if (!result.read) return {};
    if (update) facts(handle, result);
    return result;
}

}  // namespace quiltera
