/*
 * Reads backup sets back from disk, lists them newest first, and prunes, closes, marks or removes
 * them. Load wraps ReadSet, which picks between summary, manifest and journal, checks that the
 * record stays within the map folders, and turns JSON errors, damage and file errors into one
 * Error that names the folder. ListBackupSets and LoadWhatCanBeRead answer that Error with
 * ReadDamagedSet, which salvages what the summary and the journal still give. The order in which
 * CloseBackupSet writes its files matters to ReadSet, because the summary's status decides which
 * of the other two is read.
 */
#include "backup/backup_set.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "backup/layer_table.h"
#include "backup/manifest_json.h"
#include "backup/set_file.h"
#include "error/error.h"
#include "initext/text_case.h"
#include "os/atomic_file.h"
#include "os/path_utf8.h"

namespace quiltera {

namespace {

// One table serves both directions, so a word that StatusText writes is a word StatusFromText
// knows.
constexpr std::pair<SetStatus, std::string_view> kStatusWords[] = {
    {SetStatus::Success, "success"}, {SetStatus::Failure, "failure"},
    {SetStatus::Error, "error"},     {SetStatus::Unfinished, "unfinished"},
    {SetStatus::Damaged, "damaged"},
};

}  // namespace

std::string StatusText(SetStatus status) {
    for (const auto& [value, word] : kStatusWords)
        if (value == status) return std::string(word);
    // Reached only by a value that has no row in the table.
    return "damaged";
}

// The match is exact, case included; an unknown word gives nullopt, which CloseBackupSet turns
// into SetStatus::Error.
std::optional<SetStatus> StatusFromText(std::string_view text) {
    for (const auto& [value, word] : kStatusWords)
        if (word == text) return value;
    return std::nullopt;
}

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kSummary = "summary.json";
constexpr const char* kManifest = "manifest.json";
constexpr const char* kJournal = "journal.jsonl";
// The whole content of this file is the name of the set that restored this one; without the file,
// restoredBy keeps what the summary or manifest reading gave it.
constexpr const char* kRestored = "restored";

bool Exists(FileAccess& files, const fs::path& file) { return files.FileExists(file); }

// A journal that makes its set damaged; what it said before the damage is in the set.
struct JournalDamage {
    std::string why;
};

// Looks at the raw text because a line cut short can't be parsed. The writer must therefore keep
// "layers" as the first key, with no space before it.
bool IsLayerTable(std::string_view line) { return line.starts_with("{\"layers\""); }

// Replays the journal onto `set` in place, line by line in file order. When it throws
// JournalDamage, the records applied before the bad line stay in `set`, and ReadDamagedSet relies
// on that. Without a journal, `set` is left as it was.
void ApplyJournal(FileAccess& files, const fs::path& folder, BackupSet& set) {
    if (!Exists(files, folder / kJournal)) return;
    const std::string text = files.ReadBytes(folder / kJournal);
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        // For "A\nB" the first pass takes "A" and moves `at` to 2; the second finds no newline,
        // takes "B" as not whole and ends the loop. A last line that lacks only its newline still
        // parses and is applied like the others.
        const bool whole = end != std::string::npos;
        const std::string_view line(text.data() + at, (whole ? end : text.size()) - at);
        at = whole ? end + 1 : text.size();
        ++number;
        json record = json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (record.is_discarded()) {
            // A stop in the middle of the last append leaves that line cut short; it was
            // synced before the write it describes, which so never began.
            if (!whole && !IsLayerTable(line)) break;
            throw JournalDamage{
                "journal line " + std::to_string(number) +
                (IsLayerTable(line) ? " (its layer files) is cut short" : " can't be read")};
        }
        // The line is valid JSON here, but its fields may be missing or of the wrong type, which
        // counts as damage too, even in the last line.
        try {
            manifest::ApplyRecord(record, set);
        } catch (const json::exception& e) {
            throw JournalDamage{"journal line " + std::to_string(number) + ": " + e.what()};
        }
    }
}

// Letter case is ignored. A layer name needs something before its extension: "a.lay" passes with
// five characters, ".lay" with four doesn't.
bool IsMapFileName(const fs::path& file, bool layer) {
    const std::string name = file.filename().string();
    if (layer)
        return name.size() > 4 &&
               EqualsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".lay");
    for (const char* text : {"map.ini", "basemap.ini", "export.cfg"}) {
        if (EqualsIgnoreCase(name, text)) return true;
    }
    return false;
}

// A blob is looked up inside the set folder, so its name must not lead out of it. "a/b" fails
// because its filename is "b"; ".." equals its own filename and needs the separate test.
bool IsPlainName(const std::string& blob) {
    const fs::path name(blob);
    return !blob.empty() && blob != "." && blob != ".." && name == name.filename() &&
           !name.has_root_path();
}

// "/maps/a/../b" normalizes to "/maps/b" and is refused. Folders are compared by their path text
// later, so a path with such detours could seem to lie in a folder it leaves.
bool IsNormalAbsolute(const fs::path& path) {
    return path.is_absolute() && path == path.lexically_normal();
}

// What makes the set's record reach outside the maps, or nothing.
std::optional<std::string> OutsideTheMaps(const BackupSet& set) {
    for (const fs::path& folder : set.folders) {
        if (!IsNormalAbsolute(folder)) return "it names the map folder " + PathUtf8(folder);
    }
    for (const BackupEntry& entry : set.entries) {
        const std::string file = PathUtf8(entry.file);
        // Relative paths are an earlier version's, which restore refuses on its own.
        if (entry.file.is_absolute() && !IsNormalAbsolute(entry.file))
            return "it names " + file + ", which isn't a plain path";
        if (!IsMapFileName(entry.file, entry.layer)) return "it names " + file + ", no map file";
        // A set that records no folders skips this check. Otherwise the file's direct parent must
        // be in the list: a subfolder of a listed folder doesn't count.
        if (!set.folders.empty() && entry.file.is_absolute() &&
            std::find(set.folders.begin(), set.folders.end(), entry.file.parent_path()) ==
                set.folders.end())
            return "it names " + file + ", outside the map folders of its run";
        if (entry.layer) continue;
        // The old text and each written one are checked alike; a state in which the file didn't
        // exist has no blob to check.
        std::vector<const TextState*> states = {&entry.oldText};
        for (const TextState& state : entry.writtenTexts) states.push_back(&state);
        for (const TextState* state : states) {
            if (state->exists && !IsPlainName(state->blob))
                return "it keeps a text of " + file + " as " + state->blob + ", outside its folder";
        }
    }
    return std::nullopt;
}

// The set's description; with `entries` also its files. Throws json::exception or Error.
BackupSet ReadSet(FileAccess& files, const fs::path& folder, bool entries) {
    BackupSet set;
    // A summary marks the present layout; without one, the manifest is read as the first format,
    // which holds description and files together.
    if (Exists(files, folder / kSummary)) {
        set = manifest::SummaryFromJson(json::parse(files.ReadBytes(folder / kSummary)));
        // An unfinished set is rare and its journal is the only count of its files.
        if (entries || set.status == SetStatus::Unfinished) {
            // A manifest written by a Finish that was stopped before the summary is complete
            // too; the journal beside it says the same.
            if (set.status != SetStatus::Unfinished && Exists(files, folder / kManifest)) {
                set.entries =
                    manifest::EntriesFromJson(json::parse(files.ReadBytes(folder / kManifest)));
            } else {
                ApplyJournal(files, folder, set);
            }
            // The count from the summary is replaced only for an unfinished set, where the journal
            // has just given the real number.
            if (set.status == SetStatus::Unfinished) set.fileCount = set.entries.size();
        }
    } else {
        set =
            manifest::FirstFormatManifestFromJson(json::parse(files.ReadBytes(folder / kManifest)));
        if (set.status == SetStatus::Unfinished) {
            // A finished first-format manifest holds every entry; a journal beside it is stale.
            ApplyJournal(files, folder, set);
            set.fileCount = set.entries.size();
        }
    }
    // JournalDamage is used for this as well, so that Load reports the set as damaged and not as
    // unreadable. When the files weren't loaded, only what the summary gave is checked.
    if (auto outside = OutsideTheMaps(set)) throw JournalDamage{*outside};
    if (Exists(files, folder / kRestored)) set.restoredBy = files.ReadBytes(folder / kRestored);
    set.folder = folder;
    return set;
}

BackupSet Load(FileAccess& files, const fs::path& folder, bool entries) {
    try {
        return ReadSet(files, folder, entries);
    } catch (const json::exception& e) {
        throw Error("Backup set " + folder.string() + " is damaged: " + e.what());
    } catch (const JournalDamage& e) {
        throw Error("Backup set " + folder.string() + " is damaged: " + e.why);
    } catch (const Error& e) {
        throw Error("Backup set " + folder.string() + " can't be read: " + e.what());
    }
}

// One of the three files is enough, so a set stopped early is still listed, if need be as damaged.
// Folders with none of them are passed over by ListBackupSets and so are never pruned.
bool LooksLikeSet(FileAccess& files, const fs::path& folder) {
    return Exists(files, folder / kSummary) || Exists(files, folder / kManifest) ||
           Exists(files, folder / kJournal);
}

// When a set folder was made: from its name ("YYYYMMDD-HHMMSS-mmm-...", local time) as the
// recorder gives it, else from the folder's time.
std::int64_t FolderTimeMs(const fs::path& folder) {
    const std::string name = folder.filename().string();
    std::tm local{};
    int ms = 0;
    // All seven numbers must be found. "20240305-140709-120-join" gives year 2024, stored as 124,
    // month 3, stored as 2, and 120 ms, which is added after the seconds are multiplied by 1000.
    if (std::sscanf(name.c_str(), "%4d%2d%2d-%2d%2d%2d-%3d", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &ms) == 7) {
        local.tm_year -= 1900;
        local.tm_mon -= 1;
        // Lets mktime work out whether daylight saving time applied on that date.
        local.tm_isdst = -1;
        const std::time_t seconds = std::mktime(&local);
        if (seconds != -1) return static_cast<std::int64_t>(seconds) * 1000 + ms;
    }
    std::error_code ec;
    const auto written = fs::last_write_time(folder, ec);
    // Time 0 sorts the set as the oldest.
    if (ec) return 0;
    const auto since = std::chrono::file_clock::to_sys(written).time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace

// Takes the summary if it can be read, else the folder's name and time, then adds the journal's
// entries. The manifest isn't consulted. `why` is kept as the reason shown for the damage.
BackupSet ReadDamagedSet(FileAccess& files, const fs::path& folder, const std::string& why) {
    BackupSet set;
    try {
        set = manifest::SummaryFromJson(json::parse(files.ReadBytes(folder / kSummary)));
    } catch (const std::exception&) {
        set.name = folder.filename().string();
        set.createdMs = FolderTimeMs(folder);
    }
    try {
        ApplyJournal(files, folder, set);
    } catch (const JournalDamage&) {
        // The entries before the damage stay.
    } catch (const std::exception&) {
        // Unlike known damage at a given line, this failure doesn't tell how far the entries can
        // be relied on, so none are kept.
        set.entries.clear();
    }
    if (Exists(files, folder / kRestored)) {
        try {
            set.restoredBy = files.ReadBytes(folder / kRestored);
        } catch (const Error&) {
            set.restoredBy.clear();
        }
    }
    set.folder = folder;
    // Set after the summary is read, since that brings a status of its own.
    set.status = SetStatus::Damaged;
    set.damage = why;
    set.fileCount = set.entries.size();
    return set;
}

BackupSet LoadBackupSet(FileAccess& files, const fs::path& folder) {
    return Load(files, folder, true);
}

// `summary` may come from ListBackupSets, which drops a damaged set's entries, so the journal is
// read again here under the reason already found.
BackupSet LoadWhatCanBeRead(FileAccess& files, const BackupSet& summary) {
    if (summary.Damaged()) return ReadDamagedSet(files, summary.folder, summary.damage);
    try {
        return LoadBackupSet(files, summary.folder);
    } catch (const Error& e) {
        return ReadDamagedSet(files, summary.folder, e.what());
    }
}

std::vector<BackupSet> ListBackupSets(FileAccess& files, const fs::path& root,
                                      const std::string& leftOut) {
    std::vector<BackupSet> sets;
    for (const fs::path& folder : files.ListFolders(root)) {
        if (!leftOut.empty() && folder.filename() == leftOut) continue;
        if (!LooksLikeSet(files, folder)) continue;
        try {
            sets.push_back(Load(files, folder, false));
        } catch (const Error& e) {
            // One bad set must not hide the others, so it is listed as damaged. Its entries go,
            // but fileCount still tells how many were found.
            BackupSet damaged = ReadDamagedSet(files, folder, e.what());
            damaged.entries.clear();
            sets.push_back(std::move(damaged));
        }
    }
    // Newest first; sets of the same millisecond are ordered by name, so PruneBackupSets cuts at
    // the same place each time.
    std::sort(sets.begin(), sets.end(), [](const BackupSet& a, const BackupSet& b) {
        return a.createdMs != b.createdMs ? a.createdMs > b.createdMs : a.name > b.name;
    });
    return sets;
}

void PruneBackupSets(FileAccess& disk, const fs::path& root, std::size_t keep,
                     const std::vector<std::string>& spared) {
    std::vector<BackupSet> sets = ListBackupSets(disk, root);
    // With `keep` 3 and five sets, only indexes 3 and 4 are considered. Unfinished and spared sets
    // among them stay, so more than `keep` can remain. The first failed deletion ends the pruning.
    for (std::size_t i = keep; i < sets.size(); ++i) {
        const BackupSet& set = sets[i];
        if (set.Unfinished() || std::find(spared.begin(), spared.end(), set.name) != spared.end())
            continue;
        try {
            disk.RemoveAll(set.folder);
        } catch (const Error& e) {
            throw Error("Cannot delete the old backup set " + set.folder.string() + ": " +
                        e.what());
        }
    }
}

void MarkRestored(FileAccess& disk, const BackupSet& set, const std::string& restoreName) {
    ReplaceSetFile(disk, set.folder / kRestored, restoreName);
}

// `set` must have its entries loaded, because the new manifest is made from them. The manifest is
// written before the summary: while the summary still says unfinished, ReadSet uses the journal
// and ignores a manifest beside it. The journal may go only once the summary names a final status.
void CloseBackupSet(FileAccess& disk, const BackupSet& set) {
    BackupSet closed = set;
    // The outcome the run noted before it stopped, if there is one this code knows.
    closed.status = StatusFromText(set.ended).value_or(SetStatus::Error);
    closed.entries.clear();
    for (const BackupEntry& entry : set.entries) {
        // Files stored for the plan but never written have nothing to put back and are left out.
        if (!entry.writtenTexts.empty() || !entry.writtenIds.empty())
            closed.entries.push_back(entry);
    }
    closed.fileCount = closed.entries.size();
    const fs::path manifest = set.folder / kManifest;
    disk.RemoveAll(manifest);  // one a stopped close left
    // The layer table is empty because the layer files are already among the entries here.
    WriteNewSetFile(disk, manifest, manifest::ManifestText(closed.entries, LayerTable{}) + "\n");
    ReplaceSetFile(disk, set.folder / kSummary, manifest::SummaryToJson(closed).dump() + "\n");
    try {
        disk.RemoveAll(set.folder / kJournal);
    } catch (const Error&) {
        // A finished set is read from its manifest; the journal beside it is only stale.
    }
}

void RemoveBackupSet(FileAccess& disk, const BackupSet& set) {
    disk.RemoveAll(set.folder);
    // Syncing the parent folder makes the removal itself durable, so the set doesn't come back
    // after a power loss.
    disk.SyncFolder(set.folder.parent_path());
}

}  // namespace quiltera
