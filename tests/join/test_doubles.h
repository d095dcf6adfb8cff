// What the join tests hand to the join in place of the window and the bare disk: a host that
// records what it is shown, and a disk access that records every write and can make one fail.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error/error.h"
#include "fileaccess/forwarding_file_access.h"
#include "join/join_host.h"
#include "tests/support/local_disk.h"

namespace quiltera::testing {

class RecordingHost : public JoinHost {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void LeftOut(const std::vector<std::string>& dirs) override {
        leftOut.insert(leftOut.end(), dirs.begin(), dirs.end());
    }
    void ShowLeftOutEntries(const std::vector<std::filesystem::path>& entries) override {
        leftOutEntries.insert(leftOutEntries.end(), entries.begin(), entries.end());
    }
    void SaveAndReloadSettings() override { ++settingsRoundTrips; }
    void ShowMapIni(const StringList& lines) override { mapIni = lines; }
    void ShowExportCfg(const StringList& lines) override { exportCfg = lines; }
    void MapDone(int done, int count) override { progress.emplace_back(done, count); }

    std::vector<std::string> messages;
    std::vector<std::pair<int, int>> progress;  // (done, count) as MapDone told them
    std::vector<std::string> leftOut;
    std::vector<std::filesystem::path> leftOutEntries;
    int settingsRoundTrips = 0;
    std::optional<StringList> mapIni;
    std::optional<StringList> exportCfg;
};

// The disk, with every write (WriteText, WriteBytes, RemoveFile, CopyOver, StoreLayerId)
// recorded in order, and the write number `failAt` (from 1) failing before it touches anything:
// it throws quiltera::Error, or, with failByResult, gives the failure result that the disk gives
// (CopyOver not done, for the reason "write failed", and WriteLayerId false; the others have
// none and throw).
class FaultyDisk : public ForwardingFileAccess {
public:
    enum class Kind { Text, Bytes, Remove, Copy, LayerId };
    struct Write {
        Kind kind;
        std::filesystem::path file;
    };

    explicit FaultyDisk(int failAt = 0, bool failByResult = false)
        : ForwardingFileAccess(disk_), failAt_(failAt), failByResult_(failByResult) {}

    void WriteText(const std::filesystem::path& file, const StringList& lines) override {
        Fails(Kind::Text, file);
        disk_.WriteText(file, lines);
    }
    void WriteBytes(const std::filesystem::path& file, std::string_view bytes) override {
        Fails(Kind::Bytes, file);
        disk_.WriteBytes(file, bytes);
    }
    void RemoveFile(const std::filesystem::path& file) override {
        Fails(Kind::Remove, file);
        disk_.RemoveFile(file);
    }
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override {
        if (Fails(Kind::Copy, to)) return CopyFailed("write failed");
        return disk_.CopyOver(from, to);
    }
    bool StoreLayerId(const LayerIdWrite& write) override {
        if (Fails(Kind::LayerId, write.file)) return false;
        return disk_.StoreLayerId(write);
    }

    std::vector<Write> writes;

private:
    // Records the write; true when it is the one to fail and fails by its result.
    bool Fails(Kind kind, const std::filesystem::path& file) {
        writes.push_back({kind, file});
        if (static_cast<int>(writes.size()) != failAt_) return false;
        if (!failByResult_ || (kind != Kind::Copy && kind != Kind::LayerId))
            throw Error("write failed: " + file.string());
        return true;
    }

    LocalDisk disk_;
    int failAt_;
    bool failByResult_;
};

}  // namespace quiltera::testing
