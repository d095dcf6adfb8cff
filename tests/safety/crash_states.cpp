/*
 * Records what a run asks of the disk and works out what a power loss in the middle of it could
 * leave. The recording disk does each call on the real disk first and then notes it, so the list
 * keeps the run's order. To build a state, the first calls of that list are replayed on a copy of
 * the files held in memory, and a seed decides whether each unforced change arrived. Files are
 * matched by path as spelled, so the run and the starting state must name them the same way.
 */
#include "tests/safety/crash_states.h"

#include <algorithm>
#include <random>
#include <utility>

#include "error/error.h"
#include "os/atomic_file.h"
#include "tests/files.h"

namespace quiltera::testing {

namespace fs = std::filesystem;
using Kind = DiskCall::Kind;

DiskState DiskState::Read(const fs::path& root) {
    DiskState state;
    // The iterator doesn't yield the root itself, yet entries directly in it need it as their
    // parent when calls are replayed.
    state.folders.insert(root);
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_directory()) state.folders.insert(item.path());
        else if (item.is_regular_file()) state.files[item.path()] = ReadBytes(item.path());
    }
    return state;
}

void DiskState::WriteTo(const fs::path& root) const {
    for (const auto& item : fs::directory_iterator(root)) fs::remove_all(item.path());
    for (const fs::path& folder : folders) fs::create_directories(folder);
    for (const auto& [file, bytes] : files) WriteBytes(file, bytes);
}

void CallRecordingDisk::Note(DiskCall call) {
    const bool sync =
        call.kind == Kind::SyncFile || call.kind == Kind::SyncFolder || call.kind == Kind::SyncAll;
    // Callers note a call after the real one returned, so a call that throws leaves no record.
    if (!(sync && dropSyncs_)) calls.push_back(std::move(call));
}

void CallRecordingDisk::WriteText(const fs::path& file, const StringList& lines) {
    WriteBytes(file, lines.ToText());
}

void CallRecordingDisk::WriteBytes(const fs::path& file, std::string_view bytes) {
    disk_.WriteBytes(file, bytes);
    Note({Kind::Replace, file, std::string(bytes)});
}

void CallRecordingDisk::RemoveFile(const fs::path& file) {
    disk_.RemoveFile(file);
    Note({Kind::Remove, file});
}

CopyResult CallRecordingDisk::CopyOver(const fs::path& from, const fs::path& to) {
    std::string bytes;
    try {
        bytes = disk_.ReadBytes(from);
    } catch (const Error&) {
        return disk_.CopyOver(from, to);  // fails the same way, changing nothing
    }
    CopyResult result = disk_.CopyOver(from, to);
    if (result) Note({Kind::Replace, to, std::move(bytes)});
    return result;
}

bool CallRecordingDisk::StoreLayerId(const LayerIdWrite& write) {
    const bool written = disk_.StoreLayerId(write);
    if (written) Note({Kind::LayerId, write.file, {}, write.value});
    return written;
}

bool CallRecordingDisk::CreateFolder(const fs::path& dir) {
    const bool made = disk_.CreateFolder(dir);
    if (made) Note({Kind::MakeFolder, dir});
    return made;
}

void CallRecordingDisk::WriteNewFile(const fs::path& file, std::string_view bytes) {
    disk_.WriteNewFile(file, bytes);
    Note({Kind::NewFile, file, std::string(bytes)});
}

void CallRecordingDisk::AppendBytes(const fs::path& file, std::string_view bytes) {
    disk_.AppendBytes(file, bytes);
    Note({Kind::Append, file, std::string(bytes)});
}

void CallRecordingDisk::Rename(const fs::path& from, const fs::path& to) {
    disk_.Rename(from, to);
    Note({Kind::Rename, from, {}, 0, to});
}

void CallRecordingDisk::RemoveAll(const fs::path& place) {
    disk_.RemoveAll(place);
    // Same kind as for a single file, because the replay takes away the place and whatever lies
    // under it.
    Note({Kind::Remove, place});
}

void CallRecordingDisk::SyncFile(const fs::path& file) {
    disk_.SyncFile(file);
    Note({Kind::SyncFile, file});
}

void CallRecordingDisk::SyncFolder(const fs::path& dir) {
    disk_.SyncFolder(dir);
    Note({Kind::SyncFolder, dir});
}

void CallRecordingDisk::SyncFileSystems(std::span<const fs::path> places) {
    disk_.SyncFileSystems(places);
    Note({Kind::SyncAll, {}});
}

namespace {

bool Inside(const fs::path& item, const fs::path& place) {
    // Compares whole path components, so /r/a holds /r/a itself and /r/a/x but not /r/ab.
    const auto [end, rest] = std::mismatch(place.begin(), place.end(), item.begin(), item.end());
    return end == place.end();
}

// Builds one crash state, call by call.
class Crash {
public:
    // The calls are cut to the first `count` at once, which must not exceed their number: a sync
    // after the power loss then can't be found by Forced and forces nothing. The same seed repeats
    // the same choices.
    Crash(DiskState state, std::span<const DiskCall> calls, std::size_t count, std::uint32_t seed)
        : state_(std::move(state)), calls_(calls.first(count)), seed_(seed), random_(seed) {}

    DiskState Build() {
        for (std::size_t i = 0; i < calls_.size(); ++i) Apply(i);
        return std::move(state_);
    }

private:
    // A later call forces the change: a sync of the file system, or the one `syncs` names.
    bool Forced(std::size_t i, Kind kind, const fs::path& what) const {
        return std::any_of(calls_.begin() + static_cast<std::ptrdiff_t>(i) + 1, calls_.end(),
                           [&](const DiskCall& later) {
                               return later.kind == Kind::SyncAll ||
                                      (later.kind == kind && later.path == what);
                           });
    }
    // A new file needs two syncs to be certain: one of the file for its bytes, one of its parent
    // folder for its name. Either may be missing, which can leave a name with partial bytes or no
    // file at all.
    bool ContentForced(std::size_t i) const { return Forced(i, Kind::SyncFile, calls_[i].path); }
    bool EntryForced(std::size_t i, const fs::path& entry) const {
        return Forced(i, Kind::SyncFolder, entry.parent_path());
    }
    // An unforced change: seed 0 drops them all, seed 1 keeps them all.
    bool Kept() {
        if (seed_ < 2) return seed_ == 1;
        return std::bernoulli_distribution(0.5)(random_);
    }
    // The part of unsynced bytes that reached the disk.
    std::string Part(const std::string& bytes) {
        // For random seeds the choice is none, all or a prefix of random length, each about one
        // time in three; four bytes can be cut to any length from 0 to 4.
        if (seed_ < 2) return seed_ == 1 ? bytes : std::string();
        switch (std::uniform_int_distribution<int>(0, 2)(random_)) {
            case 0:
                return {};
            case 1:
                return bytes;
            default:
                return bytes.substr(
                    0, std::uniform_int_distribution<std::size_t>(0, bytes.size())(random_));
        }
    }
    bool ParentThere(const fs::path& entry) const {
        return state_.folders.count(entry.parent_path()) != 0;
    }

    void Apply(std::size_t i) {
        const DiskCall& call = calls_[i];
        auto& files = state_.files;
        switch (call.kind) {
            case Kind::Replace:
                files[call.path] = call.bytes;
                break;
            case Kind::LayerId:
                // Both bytes change together, low byte first: 1002 is 0x03EA, so byte 8 gets EA
                // and byte 9 gets 03. A file shorter than 10 bytes, or one whose creation was
                // lost, is left alone.
                if ((ContentForced(i) || Kept()) && files.count(call.path) &&
                    files[call.path].size() >= 10) {
                    files[call.path][8] = static_cast<char>(call.value & 0xFF);
                    files[call.path][9] = static_cast<char>(call.value >> 8);
                }
                break;
            case Kind::NewFile:
                if ((EntryForced(i, call.path) || Kept()) && ParentThere(call.path))
                    files[call.path] = ContentForced(i) ? call.bytes : Part(call.bytes);
                break;
            case Kind::Append:
                Append(i);
                break;
            case Kind::Rename:
                // The sync that forces a rename is that of the target's folder. Old and new name
                // change together, and if the source never reached the disk nothing happens.
                if ((EntryForced(i, call.to) || Kept()) && files.count(call.path)) {
                    files[call.to] = files[call.path];
                    files.erase(call.path);
                }
                break;
            case Kind::Remove:
                if (EntryForced(i, call.path) || Kept()) Remove(call.path);
                break;
            case Kind::MakeFolder:
                if ((EntryForced(i, call.path) || Kept()) && ParentThere(call.path))
                    state_.folders.insert(call.path);
                break;
            default:
                break;
        }
    }

    // Unsynced appends reach the disk as a prefix of them: once one is cut, the later ones to
    // the same file are lost. A file an append made is there, or not, as its first append
    // left it.
    void Append(std::size_t i) {
        const DiskCall& call = calls_[i];
        if (gone_.count(call.path)) return;
        std::string part = call.bytes;
        // Appends of `ab`, `cd` and `ef` with the second cut to `c` leave `abc`. A forced append
        // can't follow a cut one, as the sync that forces it comes after the earlier append too
        // and forces that as well.
        if (!ContentForced(i)) {
            part = cut_.count(call.path) ? std::string() : Part(call.bytes);
            if (part.size() < call.bytes.size()) cut_.insert(call.path);
        }
        auto found = state_.files.find(call.path);
        if (found != state_.files.end()) {
            found->second += part;
        } else if ((EntryForced(i, call.path) || Kept()) && ParentThere(call.path)) {
            // The part may be empty: the name reached the disk and the bytes didn't.
            state_.files[call.path] = part;
        } else {
            gone_.insert(call.path);
        }
    }

    void Remove(const fs::path& place) {
        std::erase_if(state_.files, [&](const auto& file) { return Inside(file.first, place); });
        std::erase_if(state_.folders,
                      [&](const fs::path& folder) { return Inside(folder, place); });
    }

    DiskState state_;
    std::span<const DiskCall> calls_;
    std::uint32_t seed_;
    std::mt19937 random_;
    std::set<fs::path> cut_, gone_;
};

}  // namespace

DiskState CrashState(const DiskState& before, std::span<const DiskCall> calls, std::size_t count,
                     std::uint32_t seed) {
    // `before` is copied into the builder, so one starting state serves every crash point and
    // seed.
    return Crash(before, calls, count, seed).Build();
}

}  // namespace quiltera::testing
