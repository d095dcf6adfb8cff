// What the join tests hand to the join in place of the window and the bare disk: a host that
// records what it is shown, and a disk access that records every write and can make one fail.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "initext/error.h"
#include "join/disk_file_access.h"
#include "join/join_host.h"

namespace quiltera::testing {

class RecordingHost : public JoinHost {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void SaveAndReloadSettings() override { ++settingsRoundTrips; }
    void ShowMapIni(const StringList& lines) override { mapIni = lines; }
    void ShowExportCfg(const StringList& lines) override { exportCfg = lines; }

    std::vector<std::string> messages;
    int settingsRoundTrips = 0;
    std::optional<StringList> mapIni;
    std::optional<StringList> exportCfg;
};

// The disk, with every write (WriteText, CopyOver, WriteLayerId) recorded in order, and the
// write number `failAt` (from 1) failing before it touches anything: it throws quiltera::Error,
// or, with failByResult, gives the failure result that the disk gives (CopyOver not done, for
// the reason "write failed", and WriteLayerId false; WriteText has none and throws).
class FaultyDisk : public FileAccess {
public:
    enum class Kind { Text, Copy, LayerId };
    struct Write {
        Kind kind;
        std::filesystem::path file;
    };

    explicit FaultyDisk(int failAt = 0, bool failByResult = false)
        : failAt_(failAt), failByResult_(failByResult) {}

    bool FileExists(const std::filesystem::path& file) override { return disk_.FileExists(file); }
    StringList ReadText(const std::filesystem::path& file) override { return disk_.ReadText(file); }
    std::vector<std::filesystem::path> ListLayerFiles(const std::filesystem::path& dir) override {
        return disk_.ListLayerFiles(dir);
    }
    int ReadLayerId(const std::filesystem::path& file) override { return disk_.ReadLayerId(file); }
    LayerState ReadLayerState(const std::filesystem::path& file) override {
        return disk_.ReadLayerState(file);
    }

    void WriteText(const std::filesystem::path& file, const StringList& lines) override {
        Fails(Kind::Text, file);
        disk_.WriteText(file, lines);
    }
    CopyResult CopyOver(const std::filesystem::path& from,
                        const std::filesystem::path& to) override {
        if (Fails(Kind::Copy, to)) return CopyFailed("write failed");
        return disk_.CopyOver(from, to);
    }
    bool WriteLayerId(const std::filesystem::path& file, int value) override {
        if (Fails(Kind::LayerId, file)) return false;
        return disk_.WriteLayerId(file, value);
    }

    std::vector<Write> writes;

private:
    // Records the write; true when it is the one to fail and fails by its result.
    bool Fails(Kind kind, const std::filesystem::path& file) {
        writes.push_back({kind, file});
        if (static_cast<int>(writes.size()) != failAt_) return false;
        if (!failByResult_ || kind == Kind::Text) throw Error("write failed: " + file.string());
        return true;
    }

    DiskFileAccess disk_;
    int failAt_;
    bool failByResult_;
};

}  // namespace quiltera::testing
