/*
 * Records what a run is about to write, with the state before it, so that a restore can undo the
 * run. The constructor and SetPlan only keep data in memory; the first Before... call makes Start
 * create the set's folder and store the plan. A Before... call has to precede the write it
 * announces: it queues journal lines, which MakeDurable puts on disk. Finish comes last and either
 * drops a set without writes or has Close check the files, sync them and put a manifest in the
 * journal's place. Entries and planned layer files share one numbering, which the journal uses.
 */
#include "backup/backup_recorder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "backup/manifest_json.h"
#include "backup/set_file.h"
#include "backup/sha256.h"
#include "error/error.h"
#include "os/atomic_file.h"
#include "os/file_identity.h"
#include "os/path_utf8.h"
#include "parallel/parallel_parts.h"

namespace quiltera {

namespace fs = std::filesystem;

namespace {

// "YYYY-MM-DD HH:MM:SS" (shown) and "YYYYMMDD-HHMMSS-mmm" (the folder name) of local time.
struct Stamp {
    std::string shown, compact;
    std::int64_t ms = 0;
};

// Reads the clock once, so the shown time, the folder name and the milliseconds belong to the same
// moment. The milliseconds are padded to three digits, so that names of equal seconds sort by
// time: 7 ms gives "-007".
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
    std::snprintf(ms, sizeof ms, "-%03d", static_cast<int>(stamp.ms % 1000));
    stamp.shown = shown;
    stamp.compact = std::string(compact) + ms;
    return stamp;
}

// The path as the set records it: absolute and normalised, so that a restore from another
// folder puts the file back where it came from.
fs::path Absolute(const fs::path& file) {
    // When the system can't make the path absolute, the path as given is recorded, only
    // normalised.
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal();
}

// A folder as the set records it: absolute, normalised, without a trailing separator.
fs::path FolderOf(const fs::path& folder) {
    fs::path absolute = Absolute(folder.empty() ? fs::path(".") : folder);
    // A path ending in a separator has no file name, so its parent is the same folder without the
    // separator: "/maps/a/" becomes "/maps/a". A bare root has no relative part and is kept as it
    // is.
    if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
    return absolute;
}

// False for a missing file, and also when the status can't be read, because exists() is false for
// an unknown status. Callers can therefore go on to record a file that the run is about to create.
bool IsOtherThanRegularFile(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    return fs::exists(status) && !fs::is_regular_file(status);
}

std::string FilesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

constexpr const char* kJournal = "journal.jsonl";

SetStatus StatusOf(RunOutcome::Kind outcome) {
    return outcome == RunOutcome::Kind::Success   ? SetStatus::Success
           : outcome == RunOutcome::Kind::Failure ? SetStatus::Failure
                                                  : SetStatus::Error;
}

}  // namespace

BackupRecorder::BackupRecorder(FileAccess& disk, fs::path root, std::string operation,
                               std::string mainDir)
    : disk_(disk), root_(std::move(root)) {
    set_.operation = std::move(operation);
    set_.mainDir = std::move(mainDir);
    set_.status = SetStatus::Unfinished;
    std::error_code ec;
    set_.workDir = fs::current_path(ec);
}

// Nothing is read or written here: the texts and the layer reader wait until Start, so a run that
// writes nothing leaves no set behind. The folders replace those of an earlier call, each kept
// once in its recorded form, so "maps" and "maps/" count as one.
void BackupRecorder::SetPlan(std::vector<fs::path> texts, LayerIdsReader layerIds,
                             const std::vector<fs::path>& folders) {
    plannedTexts_ = std::move(texts);
    plannedLayers_ = std::move(layerIds);
    set_.folders.clear();
    for (const fs::path& folder : folders) {
        const fs::path absolute = FolderOf(folder);
        if (std::find(set_.folders.begin(), set_.folders.end(), absolute) == set_.folders.end())
            set_.folders.push_back(absolute);
    }
}

// Adds the folder of a file outside the plan. The record is only queued here, and since callers do
// this before queuing the file's own record, the folder stands ahead of the file in the journal.
void BackupRecorder::NoteFolderOf(const fs::path& file) {
    const fs::path folder = FolderOf(Absolute(file).parent_path());
    if (std::find(set_.folders.begin(), set_.folders.end(), folder) != set_.folders.end()) return;
    set_.folders.push_back(folder);
    Journal(manifest::FolderRecord(folder).dump());
}

void BackupRecorder::Fail(const fs::path& file, const std::string& reason) const {
    // Start fails either before the set has a folder or after Forget has cleared it; the message
    // then names the root of all sets.
    fs::path folder = set_.folder.empty() ? root_ : set_.folder;
    std::string text =
        "Backup failed, so " + file.string() + " was not changed and the run stopped";
    if (changed_ > 0) text += " after changing " + FilesText(changed_);
    text += ": can't write to the backup folder " + folder.string() + " (" + reason + ")";
    // Only a run that has already changed files has something to restore, so the advice is left
    // out when the count is zero.
    if (changed_ > 0) {
        text += ". Backup set " + set_.name + " holds their state before the run; restore it to " +
                "put them back (quiltera-cli restore " + set_.name + ", or Tools, Backups...)";
    }
    throw Error(text);
}

// Called when set_.folder is empty, by the first write of a run. It leaves the plan queued in the
// journal lines; the caller must still make them durable before the write goes ahead.
void BackupRecorder::Start(const fs::path& firstFile) {
    Stamp stamp = Now();
    try {
        MakeFoldersDurably(disk_, root_);
    } catch (const Error& e) {
        Fail(firstFile, e.what());
    }
    std::string name = stamp.compact + "-" + set_.operation;
    fs::path folder = root_ / name;
    try {
        // CreateFolder returning false means the name is taken, so a suffix is tried: first "-2",
        // then "-3", up to "-1000", after which the run is refused. An existing set is not reused,
        // which keeps its files from being mixed with this run's.
        for (int n = 2; !disk_.CreateFolder(folder); ++n) {
            if (n > 1000) throw Error("no free set name");
            name = stamp.compact + "-" + set_.operation + "-" + std::to_string(n);
            folder = root_ / name;
        }
    } catch (const Error& e) {
        Fail(firstFile, e.what());
    }
    set_.name = name;
    set_.time = stamp.shown;
    set_.createdMs = stamp.ms;
    set_.folder = folder;
    newSet_ = true;
    try {
        WriteNewSetFile(disk_, folder / "summary.json",
                        manifest::SummaryToJson(set_).dump() + "\n");
        // Both flags stay set until MakeDurable has synced the set's folder and the root, without
        // which the new names might not survive a power cut.
        folderUnsynced_ = true;
        StorePlan();
        // The first write's own record joins these before they are made durable.
    } catch (const std::exception& e) {
        // Nothing was written yet: a set without its old states would only mislead.
        Forget();
        Fail(firstFile, e.what());
    }
}

// Returns the recorder to the state before Start. The cleared folder is what makes the next
// Before... call start a new set, and the plan's tables must be emptied with it, since AddLayers
// appends to dirFirst_ and rowOf_.
void BackupRecorder::Forget() {
    try {
        disk_.RemoveAll(set_.folder);
        disk_.SyncFolder(root_);
    } catch (const Error&) {
        // Its journal names no write that began: restoring it would change nothing.
    }
    set_.folder.clear();
    set_.name.clear();
    set_.entries.clear();
    index_.clear();
    storedTexts_.clear();
    pending_.clear();
    planned_ = nullptr;
    layersFrom_ = plannedRows_ = 0;
    dirFirst_.clear();
    rowOf_.clear();
    plannedWrites_.clear();
    plannedWriteCounts_.clear();
}

void BackupRecorder::StorePlan() {
    for (const fs::path& file : plannedTexts_) {
        // The identity, not the path, is the key, so a file that the plan names by two paths is
        // stored once. A planned file that doesn't exist still gets an entry, without an old text,
        // which records that it was absent.
        PathKey identity = FileIdentity(file).native();
        if (IsOtherThanRegularFile(file) || IndexOf(identity) != set_.entries.size()) continue;
        BackupEntry entry;
        entry.file = Absolute(file);
        if (disk_.FileExists(file)) {
            const std::string bytes = disk_.ReadBytes(file);
            entry.oldText = {
                true, StoreBlob(std::to_string(NumberOf(set_.entries.size())) + ".old", bytes)};
        }
        Journal(manifest::RecordToJson(NumberOf(set_.entries.size()), entry).dump());
        index_.emplace(std::move(identity), set_.entries.size());
        AddEntry(std::move(entry));
    }
    // The layer files come after all planned texts, because layersFrom_ is taken from the number
    // of entries at that moment.
    if (plannedLayers_) AddLayers(plannedLayers_());
}

// Numbers the planned layer files twice. dirFirst_ gives a flat position over all names: folders
// of 3 and 2 names start at 0 and 3, so the second name of the second folder is 4. rowOf_ maps
// that position to a table row: identifiers 5, -1, 7 give rows 0, -1, 1. PlannedTable(false) must
// skip the same files in the same order, or journal records would name the wrong row.
void BackupRecorder::AddLayers(const PlannedLayers& planned) {
    layersFrom_ = set_.entries.size();
    // Only the address is kept, so the object has to outlive the recorder's use of it, up to the
    // table that Close builds.
    planned_ = &planned;
    std::size_t files = 0;
    std::int64_t rows = 0;
    for (const PlannedLayers::Dir& dir : planned.Dirs()) {
        dirFirst_.push_back(files);
        files += dir.names.size();
        // Unreadable or too short files aren't in the table: the run can't write them either.
        for (const LayerState& state : dir.read) rowOf_.push_back(state.id >= 0 ? rows++ : -1);
    }
    plannedWriteCounts_.assign(files, 0);
    plannedWrites_.reserve(files);
    const LayerTable table = PlannedTable(false);
    plannedRows_ = table.rows.size();
    if (plannedRows_ > 0) Journal(manifest::LayerTableRecord(table));
}
// With writtenOnly false this is the plan as the journal gets it, one row for each readable file.
// With true it holds only the files written, together with the identifiers written to them, for
// the read-back and the manifest; its row numbers then differ from the journal's.
LayerTable BackupRecorder::PlannedTable(bool writtenOnly) const {
    LayerTable table;
    if (!planned_) return table;
    // Where each planned file's identifiers go in the table's one list of them.
    std::vector<std::uint32_t> firstWritten;
    // Groups the writes by file in one pass over them. Write counts of 2, 0 and 1 give starts 0, 2
    // and 2 and a list of 3 identifiers; `filled` is the moving copy of the starts. Writes to one
    // file keep their order, so the last of its group is what the file should hold at the end.
    if (writtenOnly) {
        firstWritten.reserve(plannedWriteCounts_.size());
        std::uint32_t next = 0;
        for (const std::uint32_t count : plannedWriteCounts_) {
            firstWritten.push_back(next);
            next += count;
        }
        table.writtenIds.resize(next);
        std::vector<std::uint32_t> filled = firstWritten;
        for (const auto& [file, id] : plannedWrites_) table.writtenIds[filled[file]++] = id;
    }
    const auto& dirs = planned_->Dirs();
    for (std::size_t d = 0; d < dirs.size(); ++d) {
        bool dirAdded = false;
        for (std::size_t i = 0; i < dirs[d].names.size(); ++i) {
            // Unreadable or too short: the run can't write it either.
            if (dirs[d].read[i].id < 0) continue;
            const std::size_t file = dirFirst_[d] + i;
            if (writtenOnly && plannedWriteCounts_[file] == 0) continue;
            // The folder is added at its first row, so a folder without any row doesn't appear in
            // the table.
            if (!dirAdded) {
                const fs::path dir = planned_->PathOf({d, i}).parent_path();
                table.dirs.push_back(Absolute(dir.empty() ? fs::path(".") : dir));
                dirAdded = true;
            }
            LayerTable::Row& row = table.rows.emplace_back();
            row.dir = static_cast<std::uint32_t>(table.dirs.size() - 1);
            row.name = dirs[d].names[i];
            row.oldId = dirs[d].read[i].id;
            if (writtenOnly) {
                row.firstWritten = firstWritten[file];
                row.written = plannedWriteCounts_[file];
            }
        }
    }
    return table;
}

// An unknown identity gives the number of entries, which is also the position the next entry will
// take; callers rely on both meanings.
std::size_t BackupRecorder::IndexOf(const PathKey& identity) const {
    auto it = index_.find(identity);
    return it == index_.end() ? set_.entries.size() : it->second;
}

// The table's rows take the numbers between the planned texts and the entries added later. With 3
// planned texts and 10 rows, the texts are 0 to 2, the rows 3 to 12, and the entry at position 3
// has number 13. Until AddLayers has run, both counts are zero and number and position are equal.
std::size_t BackupRecorder::NumberOf(std::size_t index) const {
    return index < layersFrom_ ? index : index + plannedRows_;
}

std::size_t BackupRecorder::AddEntry(BackupEntry entry) {
    set_.entries.push_back(std::move(entry));
    return set_.entries.size() - 1;
}

// Returns the name the bytes are really stored under, which may be that of an earlier file with
// equal text, so callers must record the result and not the name they passed. A text is remembered
// only after its file was written.
std::string BackupRecorder::StoreBlob(const std::string& name, std::string_view bytes) {
    // A join copies one map.ini over every source's basemap.ini: equal small texts are kept once.
    constexpr std::size_t kShared = std::size_t{64} * 1024;
    if (bytes.size() <= kShared) {
        if (auto stored = storedTexts_.find(bytes); stored != storedTexts_.end())
            return stored->second;
    }
    WriteNewSetFile(disk_, set_.folder / name, bytes);
    folderUnsynced_ = true;
    if (bytes.size() <= kShared) storedTexts_.emplace(bytes, name);
    return name;
}

// Only queues the line in memory. Nothing counts as recorded until MakeDurable has run.
void BackupRecorder::Journal(std::string_view line) {
    pending_.append(line);
    pending_ += '\n';
}

// Writes the queued lines and syncs the journal, then the set's folder, then the root, so that the
// contents and the names leading to them are on disk when it returns. Each flag is cleared only
// after its sync succeeded, so a failed one is tried again by the next call.
void BackupRecorder::MakeDurable() {
    if (journalBroken_) throw Error("its journal can't be written");
    if (!pending_.empty()) {
        const fs::path journal = set_.folder / kJournal;
        try {
            disk_.AppendBytes(journal, pending_);
            disk_.SyncFile(journal);
        } catch (const Error&) {
            // Part of the lines may have reached it; another behind them would look damaged.
            journalBroken_ = true;
            throw;
        }
        // The plan's layer table alone takes most of a megabyte: not kept for the run's end.
        std::string().swap(pending_);
    }
    if (folderUnsynced_) disk_.SyncFolder(set_.folder);
    folderUnsynced_ = false;
    if (newSet_) disk_.SyncFolder(root_);
    newSet_ = false;
}

void BackupRecorder::CountWritten(std::size_t writes) {
    // Counts files, not writes: a second write to the same file arrives with 2 and adds nothing.
    if (writes == 1) ++changed_;
}

// Finishes a record whose newest state the caller has already appended to `written`. Outside a
// batch it is made durable at once; in a batch BeforeTexts does that for all together. If it
// fails, the appended state is taken off again. A first record joins index_ and the entries only
// at the end, so a failed one leaves no entry.
template <typename States>
void BackupRecorder::RecordWrite(std::size_t index, bool first, PathKey identity,
                                 BackupEntry& entry, States& written) {
    try {
        Journal(manifest::RecordToJson(NumberOf(index), entry).dump());
        if (!batch_) MakeDurable();
    } catch (const Error&) {
        written.pop_back();
        throw;
    }
    // Only a record that reached the journal counts.
    if (batch_) batch_->emplace_back(index, written.size());
    else CountWritten(written.size());
    if (first) {
        index_.emplace(std::move(identity), index);
        AddEntry(std::move(entry));
    }
}

// Without newBytes the write is a deletion: the new state is then one that doesn't exist, with an
// empty hash. The old text is stored only at the file's first record, so later writes in the same
// run can't replace the state a restore goes back to.
void BackupRecorder::BeforeText(const fs::path& file, std::optional<std::string_view> newBytes) {
    if (set_.folder.empty()) {
        if (IsOtherThanRegularFile(file)) return;
        Start(file);
    }
    // Looked up only after Start, which may just have entered this file as part of the plan.
    PathKey identity = FileIdentity(file).native();
    // A new write is on its way, so an earlier NotWritten for this file no longer holds.
    notWritten_.erase(identity);
    const std::size_t index = IndexOf(identity);
    const bool first = index == set_.entries.size();
    if (first && IsOtherThanRegularFile(file)) return;
    std::optional<std::string> oldBytes;
    // Read outside the block below because its failure concerns the map's file, while Fail blames
    // the backup folder.
    if (first && disk_.FileExists(file)) {
        try {
            oldBytes = disk_.ReadBytes(file);
        } catch (const Error& e) {
            throw Error("Backup failed, so " + file.string() +
                        " was not changed and the run stopped: " + e.what());
        }
    }
    try {
        const std::string number = std::to_string(NumberOf(index));
        BackupEntry fresh;
        if (first) {
            NoteFolderOf(file);
            fresh.file = Absolute(file);
            if (oldBytes) fresh.oldText = {true, StoreBlob(number + ".old", *oldBytes)};
        }
        // A known entry is updated in place; a failure below leaves it as the journal has it.
        BackupEntry& entry = first ? fresh : set_.entries[index];
        // What the read-back at the end compares the file with, and the manifest records.
        entry.sha256 = newBytes ? Sha256Hex(*newBytes) : std::string();
        TextState next;
        if (newBytes) {
            // The number of earlier writes makes the name unique: entry 4 asks for "4.new1" at its
            // first write and "4.new2" at its second.
            next = {true, StoreBlob(number + ".new" + std::to_string(entry.writtenTexts.size() + 1),
                                    *newBytes)};
        }
        entry.writtenTexts.push_back(next);
        RecordWrite(index, first, std::move(identity), entry, entry.writtenTexts);
    } catch (const Error& e) {
        Fail(file, e.what());
    }
}

// Announces the same text for several files with a single journal sync in place of one for each.
// The caller may write none of them until this returns.
void BackupRecorder::BeforeTexts(std::span<const fs::path> files, std::string_view newBytes) {
    if (files.empty()) return;
    batch_.emplace();
    try {
        for (const fs::path& file : files) BeforeText(file, newBytes);
        try {
            MakeDurable();
        } catch (const Error& e) {
            Fail(files.front(), e.what());
        }
    } catch (...) {
        // None of them is written: a record that reaches the journal later only names a file
        // that is found as it was.
        for (const auto& [index, states] : *batch_) set_.entries[index].writtenTexts.pop_back();
        batch_.reset();
        throw;
    }
    // Counted only now that the records are durable. The second value is the file's number of
    // writes at that time, so 1 marks a file not changed before.
    for (const auto& [index, states] : *batch_) CountWritten(states);
    batch_.reset();
}

void BackupRecorder::BeforeLayerId(const fs::path& file, int oldId, int newId) {
    if (set_.folder.empty()) Start(file);
    // The place is looked up after Start, because planned_ is set only when Start stores the plan.
    BeforeLayerId(file, planned_ ? planned_->Locate(file) : std::nullopt, oldId, newId);
}

void BackupRecorder::BeforeLayerId(const fs::path& file, std::optional<PlannedLayers::Place> at,
                                   int oldId, int newId) {
    if (set_.folder.empty()) Start(file);
    if (!notWritten_.empty()) notWritten_.erase(FileIdentity(file).native());
    // A file the plan couldn't read has no row, and neither has one outside the plan; both take
    // the path below, with an entry of their own.
    if (planned_ && at && planned_->Dirs()[at->dir].read[at->index].id >= 0) {
        const std::size_t planned = dirFirst_[at->dir] + at->index;
        // Its old identifier is durable already, which is all a restore needs: the record of
        // the new one goes with the next that must be durable.
        Journal(manifest::LayerIdsRecord(
            {{layersFrom_ + static_cast<std::size_t>(rowOf_[planned]), newId}}));
        if (newSet_) {
            try {
                MakeDurable();  // the set's first write: its plan goes before it
            } catch (const Error& e) {
                Fail(file, e.what());
            }
        }
        plannedWrites_.emplace_back(static_cast<std::uint32_t>(planned), newId);
        CountWritten(++plannedWriteCounts_[planned]);
        return;
    }
    try {
        PathKey identity = FileIdentity(file).native();
        const std::size_t index = IndexOf(identity);
        const bool first = index == set_.entries.size();
        BackupEntry fresh;
        if (first) {
            NoteFolderOf(file);
            fresh.file = Absolute(file);
            fresh.layer = true;
            // Kept from the first write only; later ones add to writtenIds and leave the old
            // identifier alone.
            fresh.oldId = oldId;
        }
        BackupEntry& entry = first ? fresh : set_.entries[index];
        entry.writtenIds.push_back(newId);
        RecordWrite(index, first, std::move(identity), entry, entry.writtenIds);
    } catch (const Error& e) {
        Fail(file, e.what());
    }
}

// The three spans run in parallel, and each place whose identifier changes must have a row in the
// plan's table. Writes that change nothing are not recorded.
void BackupRecorder::BeforeLayerIds(std::span<const LayerIdWrite> writes,
                                    std::span<const PlannedLayers::Place> at,
                                    std::span<const int> oldIds) {
    if (writes.empty()) return;
    if (set_.folder.empty()) Start(writes.front().file);
    std::vector<std::pair<std::size_t, int>> ids;
    ids.reserve(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (!notWritten_.empty()) notWritten_.erase(FileIdentity(writes[i].file).native());
        if (oldIds[i] == writes[i].value) continue;
        const std::size_t planned = dirFirst_[at[i].dir] + at[i].index;
        ids.emplace_back(layersFrom_ + static_cast<std::size_t>(rowOf_[planned]), writes[i].value);
    }
    try {
        if (!ids.empty()) Journal(manifest::LayerIdsRecord(ids));
        MakeDurable();
    } catch (const Error& e) {
        Fail(writes.front().file, e.what());
    }
    // A second pass, so that no write is counted before the journal holding all of them is
    // durable.
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (!notWritten_.empty()) notWritten_.erase(FileIdentity(writes[i].file).native());
        if (oldIds[i] == writes[i].value) continue;
        const std::size_t planned = dirFirst_[at[i].dir] + at[i].index;
        plannedWrites_.emplace_back(static_cast<std::uint32_t>(planned), writes[i].value);
        CountWritten(++plannedWriteCounts_[planned]);
    }
}

// endNoted tells whether the end record reached the disk. With it the set can still be finished
// later; without it the set looks like that of a run that broke off.
void BackupRecorder::FailToClose(bool endNoted, const std::string& reason) const {
    std::string text = "The run has ended and the maps are as it left them, but its backup set " +
                       set_.name + " couldn't be closed (" + reason + "), so runs on these maps " +
                       "will refuse until it is. ";
    if (endNoted) {
        text += "Close it with: quiltera-cli backups --finish " + set_.name +
                " (or Tools, Backups..., Finish).";
    } else {
        text += "It couldn't even note that the run ended, so it can only be restored, which " +
                std::string("undoes the run (quiltera-cli restore ") + set_.name +
                "), or removed, which keeps the maps as they are (quiltera-cli backups --remove " +
                set_.name + " --force).";
    }
    throw Error(text);
}

// Turns the journal into a finished set. The entries are moved and renumbered here, so index_ no
// longer fits them and no Before... call may follow.
void BackupRecorder::Close(RunOutcome::Kind outcome, const std::function<void()>& alongside) {
    // The files planned but never reached stay as they were: nothing to put back.
    std::vector<BackupEntry> written;
    std::set<fs::path> dirs;
    for (BackupEntry& entry : set_.entries) {
        if (entry.writtenTexts.empty() && entry.writtenIds.empty()) continue;
        dirs.insert(entry.file.parent_path());
        written.push_back(std::move(entry));
    }
    set_.entries = std::move(written);
    std::optional<LayerTable> layers = PlannedTable(true);
    dirs.insert(layers->dirs.begin(), layers->dirs.end());
    set_.fileCount = set_.entries.size() + layers->rows.size();
    const std::vector<fs::path> places(dirs.begin(), dirs.end());
    // The sync waits on the disk meanwhile: the read-back and what looks at the result read
    // what the system holds already.
    std::optional<std::string> unsynced;
    std::string manifestText;
    RunAlongside(
        [&] {
            // A run that an error ended is put back by a restore; one that ended must have
            // written what it meant to. The table goes before what looks at the result, which
            // may hold much at once.
            const bool ended = outcome != RunOutcome::Kind::Error;
            if (ended) ReadBack(*layers);
            manifestText = manifest::ManifestText(set_.entries, *layers) + "\n";
            layers.reset();
            if (ended && alongside) alongside();
        },
        [&] {
            // The failure is kept as text and thrown after both parts have ended, where it becomes
            // a message about closing the set.
            try {
                disk_.SyncFileSystems(places);
            } catch (const Error& e) {
                unsynced = e.what();
            }
        });
    set_.status = StatusOf(outcome);
    // The end is journaled only after the maps' file systems were synced, so the record isn't on
    // disk ahead of the data it vouches for.
    try {
        if (unsynced) throw Error(*unsynced);
        Journal(nlohmann::json{{"end", StatusText(set_.status)}}.dump());
        MakeDurable();
    } catch (const Error& e) {
        FailToClose(false, e.what());
    }
    // The manifest goes first: until the summary is replaced the set still reads as unfinished, so
    // a summary with a final status has its manifest beside it.
    try {
        WriteNewSetFile(disk_, set_.folder / "manifest.json", manifestText);
        ReplaceSetFile(disk_, set_.folder / "summary.json",
                       manifest::SummaryToJson(set_).dump() + "\n");
    } catch (const Error& e) {
        FailToClose(true, e.what());
    }
    try {
        disk_.RemoveAll(set_.folder / kJournal);
    } catch (const Error&) {
        // A finished set is read from its manifest; the journal beside it is only stale.
    }
}

namespace {

// Thrown while Close is still ahead of the end record and the new summary, which is why the set
// keeps its unfinished state.
[[noreturn]] void ReadBackFailed(const fs::path& file, const std::string& what,
                                 const std::string& setName) {
    throw Error("Reading back what the run wrote, " + PathUtf8(file) + " " + what +
                ". The backup set " + setName +
                " stays unfinished: restore it to put the maps back (quiltera-cli restore " +
                setName + ", or Tools, Backups...).");
}

}  // namespace

// For a write that was announced but didn't take place: the read-back then skips the file, which
// would otherwise differ from its record.
void BackupRecorder::NotWritten(const fs::path& file) {
    notWritten_.insert(FileIdentity(file).native());
}

bool BackupRecorder::Unwritten(const fs::path& file) const {
    return !notWritten_.empty() && notWritten_.count(FileIdentity(file).native()) != 0;
}

// Compares each file with the last state recorded for it, as earlier ones were overwritten by the
// run itself. Texts are compared by hash, so the new text needn't be read from the set again.
void BackupRecorder::ReadBack(const LayerTable& layers) {
    for (const BackupEntry& entry : set_.entries) {
        if (Unwritten(entry.file)) continue;
        if (entry.layer) {
            if (!entry.writtenIds.empty() &&
                disk_.ReadLayerId(entry.file) != entry.writtenIds.back())
                ReadBackFailed(entry.file, "doesn't hold the layer identifier the run wrote",
                               set_.name);
            continue;
        }
        if (entry.writtenTexts.empty()) continue;
        if (!entry.writtenTexts.back().exists) {
            if (disk_.FileExists(entry.file))
                ReadBackFailed(entry.file, "is there, though the run deleted it", set_.name);
            continue;
        }
        std::string bytes;
        try {
            bytes = disk_.ReadBytes(entry.file);
        } catch (const Error& e) {
            ReadBackFailed(entry.file, std::string("can't be read: ") + e.what(), set_.name);
        }
        if (Sha256Hex(bytes) != entry.sha256)
            ReadBackFailed(entry.file, "doesn't hold the text the run wrote", set_.name);
    }
    ReadBackPlannedLayers(layers);
}

// Needs the table of written files only: there each row has at least one identifier, so back() is
// valid. Reading in batches bounds the list of paths held at once. Unwritten is asked only on a
// mismatch, which spares looking up the identity of files that match.
void BackupRecorder::ReadBackPlannedLayers(const LayerTable& layers) {
    std::vector<fs::path> files;
    for (std::size_t first = 0; first < layers.rows.size(); first += kLayerFilesPerBatch) {
        const std::size_t end = std::min(layers.rows.size(), first + kLayerFilesPerBatch);
        files.clear();
        for (std::size_t i = first; i < end; ++i)
            files.push_back(layers.dirs[layers.rows[i].dir] / layers.rows[i].name);
        const std::vector<int> ids = disk_.ReadLayerIds(files);
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (ids[i] != layers.WrittenIds(layers.rows[first + i]).back() && !Unwritten(files[i]))
                ReadBackFailed(files[i], "doesn't hold the layer identifier the run wrote",
                               set_.name);
        }
    }
}

void BackupRecorder::Finish(RunOutcome::Kind outcome, const std::function<void()>& alongside) {
    // A set can exist without a change, for example when BeforeLayerIds started it and every new
    // identifier equalled the old one.
    if (set_.folder.empty() || changed_ == 0) {
        // No write began: a set that undoes nothing would only stand in the next run's way.
        if (!set_.folder.empty()) Forget();
        if (alongside) alongside();
        return;
    }
    Close(outcome, alongside);
    // Pruning comes after Close, so its failure leaves this set complete, and the message says so.
    try {
        PruneBackupSets(disk_, root_, kKeptBackupSets, {set_.name, set_.restores});
    } catch (const Error& e) {
        throw Error("The run has ended and its backup set " + set_.name + " is complete, but " +
                    e.what());
    }
}

}  // namespace quiltera
