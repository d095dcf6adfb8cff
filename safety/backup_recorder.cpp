/*
 * Keeps the backup set of a run on disk, one step ahead of its writes. The first BeforeText or
 * BeforeLayerId makes the set folder through Start; each call then stores the blobs it needs and
 * has Commit append the entry to the journal, and only then may the caller write. Finish folds the
 * entries into the manifest and removes the journal. The entries in memory and index_ change only
 * after the journal has taken the record.
 */
#include "safety/backup_recorder.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "initext/atomic_file.h"
#include "initext/error.h"
#include "safety/file_identity.h"
#include "safety/manifest_json.h"

namespace quiltera {

namespace fs = std::filesystem;

namespace {

// "YYYY-MM-DD HH:MM:SS" (shown) and "YYYYMMDD-HHMMSS-mmm" (the folder name) of local time.
struct Stamp {
    std::string shown, compact;
    std::int64_t ms = 0;
};

Stamp Now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    Stamp stamp;
    stamp.ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local = *std::localtime(&seconds);
    char shown[32], compact[32];
    std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", &local);
    std::strftime(compact, sizeof compact, "%Y%m%d-%H%M%S", &local);
    char ms[8];
    // Padded to three digits so that folder names sort by time: 7 ms gives "-007".
    std::snprintf(ms, sizeof ms, "-%03d", static_cast<int>(stamp.ms % 1000));
    stamp.shown = shown;
    stamp.compact = std::string(compact) + ms;
    return stamp;
}

}  // namespace

BackupRecorder::BackupRecorder(fs::path root, std::string operation, std::string mainDir)
    : root_(std::move(root)) {
    set_.operation = std::move(operation);
    set_.mainDir = std::move(mainDir);
    set_.status = "unfinished";
}

void BackupRecorder::Fail(const fs::path& file, const std::string& reason) const {
    // While no set folder has been made, the message names the root instead.
    fs::path folder = set_.folder.empty() ? root_ : set_.folder;
    throw Error("Backup failed, so " + file.string() + " was not changed and the run stopped: " +
                "can't write to the backup folder " + folder.string() + " (" + reason + ")");
}

// Sets set_.folder as its last step. The callers read an empty folder as "not started", so after a
// failed start the next write tries again.
void BackupRecorder::Start() {
    Stamp stamp = Now();
    std::error_code ec;
    fs::create_directories(root_, ec);
    if (ec) throw Error(ec.message());
    std::string name = stamp.compact + "-" + set_.operation;
    fs::path folder = root_ / name;
    // create_directory gives false without an error when the name is taken: a second join in the
    // same millisecond gets the suffix "-2", then "-3". A real error ends the search at once.
    for (int n = 2; !fs::create_directory(folder, ec); ++n) {
        if (ec || n > 1000) throw Error(ec ? ec.message() : "no free set name");
        name = stamp.compact + "-" + set_.operation + "-" + std::to_string(n);
        folder = root_ / name;
    }
    set_.name = name;
    set_.time = stamp.shown;
    set_.createdMs = stamp.ms;
    try {
        WriteFileAtomic(folder / "manifest.json",
                        manifest::ManifestToJson(set_, false).dump(2) + "\n");
        journal_.open(folder / "journal.jsonl", std::ios::binary | std::ios::app);
        if (!journal_) throw Error("its journal can't be made");
    } catch (...) {
        // A half-made set must not stay behind.
        fs::remove_all(folder, ec);
        throw;
    }
    set_.folder = folder;
}

// Looks up by FileIdentity, so two spellings of one file share an entry. The number of entries
// doubles as "not named yet" and as the index the new entry will get.
std::size_t BackupRecorder::IndexOf(const fs::path& file) const {
    auto it = index_.find(FileIdentity(file));
    return it == index_.end() ? set_.entries.size() : it->second;
}

std::string BackupRecorder::StoreBlob(const std::string& name, const std::string& bytes) {
    WriteFileAtomic(set_.folder / name, bytes);
    return name;
}

void BackupRecorder::Commit(std::size_t index, BackupEntry entry) {
    // A file written again adds a second line with the same index, holding its whole entry so far.
    journal_ << manifest::RecordToJson(index, entry).dump() << '\n';
    journal_.flush();
    if (!journal_) throw Error("its journal can't be written");
    // Only a record that reached the journal counts.
    if (index == set_.entries.size()) {
        index_.emplace(FileIdentity(entry.file), index);
        set_.entries.push_back(std::move(entry));
    } else {
        set_.entries[index] = std::move(entry);
    }
}

void BackupRecorder::BeforeText(const fs::path& file, const std::optional<std::string>& newBytes) {
    const std::size_t index = IndexOf(file);
    const bool first = index == set_.entries.size();
    std::optional<std::string> oldBytes;
    std::error_code ec;
    // Only the first time: later the file holds what this run wrote, not the state to go back to.
    // A file that doesn't exist yet leaves oldBytes empty, and no ".old" blob is stored.
    if (first && fs::exists(file, ec)) {
        try {
            oldBytes = ReadFileBytes(file);
        } catch (const Error& e) {
            throw Error("Backup failed, so " + file.string() +
                        " was not changed and the run stopped: " + e.what());
        }
    }
    try {
        if (set_.folder.empty()) Start();
        BackupEntry entry;
        if (first) {
            entry.file = file;
            if (oldBytes) entry.oldText = {true, StoreBlob(std::to_string(index) + ".old", *oldBytes)};
        } else {
            entry = set_.entries[index];
        }
        TextState next;
        if (newBytes) {
            // Each write gets its own blob: entry 3 written twice has "3.old", "3.new1" and
            // "3.new2". Blobs are stored before Commit, so a journal record never names one that
            // isn't there.
            next = {true, StoreBlob(std::to_string(index) + ".new" +
                                        std::to_string(entry.writtenTexts.size() + 1),
                                    *newBytes)};
        }
        entry.writtenTexts.push_back(next);
        Commit(index, std::move(entry));
    } catch (const Error& e) {
        Fail(file, e.what());
    }
}

// Needs no blobs, as the identifiers stand in the journal record itself. oldId counts only at the
// first call for a file; later calls just add newId to the list.
void BackupRecorder::BeforeLayerId(const fs::path& file, int oldId, int newId) {
    try {
        if (set_.folder.empty()) Start();
        const std::size_t index = IndexOf(file);
        BackupEntry entry;
        if (index == set_.entries.size()) {
            entry.file = file;
            entry.layer = true;
            entry.oldId = oldId;
        } else {
            entry = set_.entries[index];
        }
        entry.writtenIds.push_back(newId);
        Commit(index, std::move(entry));
    } catch (const Error& e) {
        Fail(file, e.what());
    }
}

void BackupRecorder::Finish(RunOutcome::Kind outcome) noexcept {
    if (set_.folder.empty()) return;
    try {
        set_.status = outcome == RunOutcome::Kind::Success   ? "success"
                      : outcome == RunOutcome::Kind::Failure ? "failure"
                                                             : "error";
        // The full manifest must be in place before the journal goes, or a stop between the two
        // would lose the entries.
        WriteFileAtomic(set_.folder / "manifest.json",
                        manifest::ManifestToJson(set_, true).dump(2) + "\n");
        journal_.close();
        std::error_code ec;
        // With ec a failed removal doesn't throw, so the pruning below still takes place.
        fs::remove(set_.folder / "journal.jsonl", ec);
        if (outcome == RunOutcome::Kind::Success) PruneBackupSets(root_, kKeptBackupSets);
    } catch (...) {
        // The journal still holds every entry; a later successful run prunes.
    }
}

}  // namespace quiltera
