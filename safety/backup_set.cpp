#include "safety/backup_set.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "initext/atomic_file.h"
#include "initext/error.h"
#include "safety/manifest_json.h"

namespace quiltera {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kSummary = "summary.json";
constexpr const char* kManifest = "manifest.json";
constexpr const char* kJournal = "journal.jsonl";
constexpr const char* kRestored = "restored";

bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec);
}

void ApplyJournal(const fs::path& folder, std::vector<BackupEntry>& entries) {
    if (!Exists(folder / kJournal)) return;
    std::istringstream lines(ReadFileBytes(folder / kJournal));
    for (std::string line; std::getline(lines, line);) {
        json record = json::parse(line, nullptr, /*allow_exceptions=*/false);
        // A stop in the middle of an append leaves the last line cut short.
        if (record.is_discarded()) break;
        manifest::ApplyRecord(record, entries);
    }
}

// The set's description; with `entries` also its files. Throws json::exception or Error.
BackupSet ReadSet(const fs::path& folder, bool entries) {
    BackupSet set;
    if (Exists(folder / kSummary)) {
        set = manifest::SummaryFromJson(json::parse(ReadFileBytes(folder / kSummary)));
        // An unfinished set is rare and its journal is the only count of its files.
        if (entries || set.status == "unfinished") {
            // A manifest written by a Finish that was stopped before the summary is complete
            // too; the journal beside it says the same.
            if (set.status != "unfinished" && Exists(folder / kManifest)) {
                set.entries =
                    manifest::EntriesFromJson(json::parse(ReadFileBytes(folder / kManifest)));
            } else {
                ApplyJournal(folder, set.entries);
            }
            if (set.status == "unfinished") set.fileCount = set.entries.size();
        }
    } else {
        set = manifest::FirstFormatManifestFromJson(json::parse(ReadFileBytes(folder / kManifest)));
        if (set.status == "unfinished") {
            // A finished first-format manifest holds every entry; a journal beside it is stale.
            ApplyJournal(folder, set.entries);
            set.fileCount = set.entries.size();
        }
    }
    if (Exists(folder / kRestored)) set.restoredBy = ReadFileBytes(folder / kRestored);
    set.folder = folder;
    return set;
}

BackupSet Load(const fs::path& folder, bool entries) {
    try {
        return ReadSet(folder, entries);
    } catch (const json::exception& e) {
        throw Error("Backup set " + folder.string() + " is damaged: " + e.what());
    } catch (const Error& e) {
        throw Error("Backup set " + folder.string() + " can't be read: " + e.what());
    }
}

bool LooksLikeSet(const fs::path& folder) {
    return Exists(folder / kSummary) || Exists(folder / kManifest) || Exists(folder / kJournal);
}

// When a set folder was made: from its name ("YYYYMMDD-HHMMSS-mmm-...", local time) as the
// recorder gives it, else from the folder's time.
std::int64_t FolderTimeMs(const fs::path& folder) {
    const std::string name = folder.filename().string();
    std::tm local{};
    int ms = 0;
    if (std::sscanf(name.c_str(), "%4d%2d%2d-%2d%2d%2d-%3d", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &ms) == 7) {
        local.tm_year -= 1900;
        local.tm_mon -= 1;
        local.tm_isdst = -1;
        const std::time_t seconds = std::mktime(&local);
        if (seconds != -1) return static_cast<std::int64_t>(seconds) * 1000 + ms;
    }
    std::error_code ec;
    const auto written = fs::last_write_time(folder, ec);
    if (ec) return 0;
    const auto since = std::chrono::file_clock::to_sys(written).time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// A set whose record can't be read, listed so that it isn't lost from sight.
BackupSet DamagedSet(const fs::path& folder, const std::string& why) {
    BackupSet set;
    set.folder = folder;
    set.name = folder.filename().string();
    set.status = "damaged";
    set.damage = why;
    set.createdMs = FolderTimeMs(folder);
    return set;
}

}  // namespace

BackupSet LoadBackupSet(const fs::path& folder) { return Load(folder, true); }

std::vector<BackupSet> ListBackupSets(const fs::path& root) {
    std::vector<BackupSet> sets;
    std::error_code ec;
    for (const fs::directory_entry& item : fs::directory_iterator(root, ec)) {
        if (!item.is_directory(ec) || !LooksLikeSet(item.path())) continue;
        try {
            sets.push_back(Load(item.path(), false));
        } catch (const Error& e) {
            sets.push_back(DamagedSet(item.path(), e.what()));
        }
    }
    std::sort(sets.begin(), sets.end(), [](const BackupSet& a, const BackupSet& b) {
        return a.createdMs != b.createdMs ? a.createdMs > b.createdMs : a.name > b.name;
    });
    return sets;
}

void PruneBackupSets(const fs::path& root, std::size_t keep) {
    std::vector<BackupSet> sets = ListBackupSets(root);
    for (std::size_t i = keep; i < sets.size(); ++i) {
        if (sets[i].Unfinished()) continue;
        std::error_code ec;
        fs::remove_all(sets[i].folder, ec);
        if (ec) {
            throw Error("Cannot delete the old backup set " + sets[i].folder.string() + ": " +
                        ec.message());
        }
    }
}

void MarkRestored(const BackupSet& set, const std::string& restoreName) {
    WriteFileAtomic(set.folder / kRestored, restoreName);
}

}  // namespace quiltera
