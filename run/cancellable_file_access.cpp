/*
 * Lets a run be stopped up to its first write and no later. One atomic state leaves kRunning once,
 * for kCancelled or kWriting, so a Cancel racing with the first write has a single winner. Reads
 * go through Check and writes through BeginWrite before they are handed on.
 */
#include "run/cancellable_file_access.h"

namespace quiltera {

// A failed exchange puts the state it found into `expected`: a second Cancel finds kCancelled and
// still returns true, while kWriting gives false.
bool RunCancel::Cancel() {
    int expected = kRunning;
    return state_.compare_exchange_strong(expected, kCancelled) || expected == kCancelled;
}

void RunCancel::Check() const {
    if (Cancelled()) throw RunCancelled();
}

// The state changes before firstWrite_ is called, so a Cancel arriving during that call is already
// refused. Later writes fail the exchange and reach Check, which lets kWriting pass and throws
// after a Cancel.
void RunCancel::BeginWrite() {
    int expected = kRunning;
    if (state_.compare_exchange_strong(expected, kWriting)) {
        if (firstWrite_) firstWrite_();
        return;
    }
    Check();
}

bool CancellableFileAccess::FileExists(const std::filesystem::path& file) {
    cancel_.Check();
    return Inner().FileExists(file);
}

StringList CancellableFileAccess::ReadText(const std::filesystem::path& file) {
    cancel_.Check();
    return Inner().ReadText(file);
}

// Cancel stays refused from here on even if the write beneath fails, because the state never goes
// back.
void CancellableFileAccess::WriteText(const std::filesystem::path& file, const StringList& lines) {
    cancel_.BeginWrite();
    Inner().WriteText(file, lines);
}

std::string CancellableFileAccess::ReadBytes(const std::filesystem::path& file) {
    cancel_.Check();
    return Inner().ReadBytes(file);
}

void CancellableFileAccess::WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    cancel_.BeginWrite();
    Inner().WriteBytes(file, bytes);
}

void CancellableFileAccess::RemoveFile(const std::filesystem::path& file) {
    cancel_.BeginWrite();
    Inner().RemoveFile(file);
}

CopyResult CancellableFileAccess::CopyOver(const std::filesystem::path& from,
                                           const std::filesystem::path& to) {
    cancel_.BeginWrite();
    return Inner().CopyOver(from, to);
}

std::vector<std::filesystem::path> CancellableFileAccess::ListLayerFiles(
    const std::filesystem::path& dir) {
    cancel_.Check();
    return Inner().ListLayerFiles(dir);
}

int CancellableFileAccess::ReadLayerId(const std::filesystem::path& file) {
    cancel_.Check();
    return Inner().ReadLayerId(file);
}

LayerState CancellableFileAccess::ReadLayerState(const std::filesystem::path& file) {
    cancel_.Check();
    return Inner().ReadLayerState(file);
}

bool CancellableFileAccess::StoreLayerId(const LayerIdWrite& write) {
    cancel_.BeginWrite();
    return Inner().StoreLayerId(write);
}

// One check covers the whole batch: a Cancel that comes while it is being read takes effect at the
// next access.
std::vector<LayerState> CancellableFileAccess::ReadLayerStates(
    std::span<const std::filesystem::path> files) {
    cancel_.Check();
    return Inner().ReadLayerStates(files);
}

std::vector<int> CancellableFileAccess::ReadLayerIds(std::span<const std::filesystem::path> files) {
    cancel_.Check();
    return Inner().ReadLayerIds(files);
}

void CancellableFileAccess::BeforeBatch(std::span<const LayerIdWrite> writes) {
    // An empty batch writes nothing, so a Cancel still takes after it.
    if (writes.empty()) {
        cancel_.Check();
    } else {
        cancel_.BeginWrite();
    }
}

std::size_t CancellableFileAccess::WriteLayerIds(std::span<LayerIdWrite> writes) {
    BeforeBatch(writes);
    return Inner().WriteLayerIds(writes);
}

}  // namespace quiltera
