// A run that its user may stop until it begins to write. The run does its file access through
// a CancellableFileAccess over its backup layer; RunCancel::Cancel, from any thread, stops it
// at its next file access as long as nothing has been written, by a RunCancelled thrown there.
// From the first write on, a Cancel is refused and the run goes to its end, so a cancelled run
// never leaves files half-changed and never has a backup set.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error/error.h"
#include "fileaccess/forwarding_file_access.h"

namespace quiltera {

// Thrown at the file access after a Cancel that was taken; nothing was written.
class RunCancelled : public Error {
public:
    RunCancelled() : Error("The run was cancelled before it wrote anything") {}
};

class RunCancel {
public:
    // Called once, on the run's thread, just before its first write; may be empty.
    explicit RunCancel(std::function<void()> firstWrite = {})
        : firstWrite_(std::move(firstWrite)) {}

    // True when the run will stop before it writes; false once it has begun to write.
    bool Cancel();
    // The run's side, before each access: throws RunCancelled after a Cancel that was taken.
    void Check() const;
    // The run's side, before each write: Check, then no Cancel is taken any more.
    void BeginWrite();
    bool Cancelled() const { return state_.load() == kCancelled; }

private:
    static constexpr int kRunning = 0, kCancelled = 1, kWriting = 2;
    std::atomic<int> state_{kRunning};
    std::function<void()> firstWrite_;
};

// Every call of the run checks `cancel` and is handed to `inner`, the batches of layer files
// too, so a disk below still serves them side by side. The backup store's own calls are handed
// on as they are: they come from the backup layer below, never from the run.
class CancellableFileAccess : public ForwardingFileAccess {
public:
    CancellableFileAccess(FileAccess& inner, RunCancel& cancel)
        : ForwardingFileAccess(inner), cancel_(cancel) {}

    bool FileExists(const std::filesystem::path& file) override;
    StringList ReadText(const std::filesystem::path& file) override;
    void WriteText(const std::filesystem::path& file, const StringList& lines) override;
    std::string ReadBytes(const std::filesystem::path& file) override;
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override;
    void RemoveFile(const std::filesystem::path& file) override;
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) override;
    int ReadLayerId(const std::filesystem::path& file) override;
    LayerState ReadLayerState(const std::filesystem::path& file) override;
    bool StoreLayerId(const LayerIdWrite& write) override;
    std::vector<LayerState> ReadLayerStates(std::span<const std::filesystem::path> files) override;
    std::vector<int> ReadLayerIds(std::span<const std::filesystem::path> files) override;
    std::size_t WriteLayerIds(std::span<LayerIdWrite> writes) override;

private:
    void BeforeBatch(std::span<const LayerIdWrite> writes);

    RunCancel& cancel_;
};

}  // namespace quiltera
