// Writes the backup set of one run (see backup_set.h) as the run goes. The set folder is made
// at the first write, so a run that writes nothing leaves no set. Right then, before that write
// changes anything, the old state of every file the run plans to write is stored (SetPlan);
// each write then only adds the state about to be written. A file outside the plan is stored
// the first time the run names it.
//
// Every file of the set goes through the file-access seam, and what a way back depends on is
// durable before the write it protects: the stored texts, the journal and the folders that
// name them (the set's, the backup folder, any folder made for it) are synced before the first
// write to a map file, and each later record before the write it describes (a text's new
// state, a batch of layer identifiers). A single layer write's record may lag: the old
// identifier is durable already, and a file found holding another is taken as written.
// Before the set says it is finished, every map file the run wrote is durable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backup/backup_set.h"
#include "backup/layer_table.h"
#include "backup/run_outcome.h"
#include "fileaccess/file_access.h"
#include "layercache/planned_layers.h"

namespace quiltera {

// The layer files of a plan with their identifiers now, read when the set is made; they must
// stay as given until the recorder goes.
using LayerIdsReader = std::function<const PlannedLayers&()>;

class BackupRecorder {
public:
    // A set for `operation` (a word: "join", "unjoin", ...) on `mainDir`, to be made in `root`
    // through `disk` (not owned; it must outlive the recorder).
    BackupRecorder(FileAccess& disk, std::filesystem::path root, std::string operation,
                   std::string mainDir);
    BackupRecorder(const BackupRecorder&) = delete;
    BackupRecorder& operator=(const BackupRecorder&) = delete;

    // The files the run will write (RunPlan): their old states go into the set at the first
    // write, before it. Text files that aren't regular files are left out (their write fails
    // on its own); `layerIds` is called then. `folders` are the map folders they lie in, which
    // the set records as all it may touch (a file the run writes elsewhere adds its own).
    void SetPlan(std::vector<std::filesystem::path> texts, LayerIdsReader layerIds,
                 const std::vector<std::filesystem::path>& folders);
    // A restore's set: the set it puts back (BackupSet::restores).
    void SetRestores(std::string setName) { set_.restores = std::move(setName); }

    // Call right before `file` is replaced by `newBytes` (nullopt: before it is deleted). Its
    // present bytes are stored the first time the run names it, unless it exists and isn't a
    // regular file: then nothing is recorded (the write can't replace it). Throws
    // quiltera::Error naming the backup folder when the set can't be written or the file
    // can't be read; the caller must not write the file then. The message says how many files
    // the run has changed before and how to put them back.
    void BeforeText(const std::filesystem::path& file, std::optional<std::string_view> newBytes);
    // BeforeText of each of `files` with the same new bytes, recorded and synced at once: the
    // copies of one text over several files.
    void BeforeTexts(std::span<const std::filesystem::path> files, std::string_view newBytes);
    // The same for a layer file whose identifier `oldId` is about to become `newId`.
    void BeforeLayerId(const std::filesystem::path& file, int oldId, int newId);
    // The same for a file the caller has looked up in the plan's layer files (the reading
    // `layerIds` gives) already: `at` is where Locate found it, nullopt when it isn't one.
    void BeforeLayerId(const std::filesystem::path& file, std::optional<PlannedLayers::Place> at,
                       int oldId, int newId);
    // The same for a batch of writes to planned files (`at` and `oldIds` by write, each file
    // readable), recorded and synced at once, before the first of them is made.
    void BeforeLayerIds(std::span<const LayerIdWrite> writes,
                        std::span<const PlannedLayers::Place> at, std::span<const int> oldIds);

    // Says that the write of `file` just announced (BeforeText, BeforeLayerId(s)) didn't
    // happen: the read-back at the end leaves the file out, until the run announces another
    // write of it.
    void NotWritten(const std::filesystem::path& file);

    // Ends the set: unless an error ended the run, every map file the run wrote is read back
    // and compared with what it meant to write (a difference throws quiltera::Error naming the
    // file and leaves the set unfinished); every map file the run wrote is made durable, the
    // journal notes that the run ended, the manifest gets every file written and the summary the
    // outcome, the journal goes, and only the newest kKeptBackupSets sets stay (PruneBackupSets;
    // never this set nor the one it restores). A set whose run wrote nothing goes. Throws
    // quiltera::Error when the set can't be closed: the message says the maps are as the run left
    // them, names the set and says how to close it (or, when not even the run's end could be noted,
    // how to undo or remove it). `alongside`, when given, runs after the read-back while the
    // sync waits on the disk (or at once when nothing was written); an exception of it ends
    // Finish as one of the read-back would.
    void Finish(RunOutcome::Kind outcome, const std::function<void()>& alongside = {});

    // The set folder, empty until the first write.
    const std::filesystem::path& Folder() const { return set_.folder; }
    // The set's name, empty until the first write.
    const std::string& Name() const { return set_.name; }
    // The files the run has begun to write so far.
    std::size_t ChangedFiles() const { return changed_; }

private:
    using PathKey = std::filesystem::path::string_type;

    void Start(const std::filesystem::path& firstFile);
    void StorePlan();
    // Records `file`'s folder among the set's map folders, when it isn't yet.
    void NoteFolderOf(const std::filesystem::path& file);
    // Makes every record so far durable: the journal's new lines, the set folder's new names
    // and, for a new set, the folders above it.
    void MakeDurable();
    // Finish's steps once the set is known to hold writes.
    void Close(RunOutcome::Kind outcome, const std::function<void()>& alongside);
    // Reads back every file the run wrote through `disk_` and compares it with what the run
    // meant to write (a text by its SHA-256, a layer file by its identifier). Throws
    // quiltera::Error naming the first file that differs, before anything of the set's end is
    // written: the set stays unfinished, for a restore. (The read sees the system's cache: it
    // catches our own faults and a file changed during the run, not a disk that lies.)
    // `layers`: the planned layer files the run wrote (PlannedTable(true)).
    void ReadBack(const LayerTable& layers);
    void ReadBackPlannedLayers(const LayerTable& layers);
    bool Unwritten(const std::filesystem::path& file) const;
    [[noreturn]] void FailToClose(bool endNoted, const std::string& reason) const;
    void Forget();
    std::size_t IndexOf(const PathKey& identity) const;
    std::size_t NumberOf(std::size_t index) const;
    std::size_t AddEntry(BackupEntry entry);
    std::string StoreBlob(const std::string& name, std::string_view bytes);
    void AddLayers(const PlannedLayers& planned);
    // The plan's layer files that were readable; with `writtenOnly`, those the run wrote.
    LayerTable PlannedTable(bool writtenOnly) const;
    void Journal(std::string_view line);
    // Journals `entry` (number `index`) with the state just added to `written`, one of its
    // lists of written states; when the journal can't take it, the state goes again and the
    // error goes up. A `first` entry (not the set's yet) then joins the set under `identity`.
    template <typename States>
    void RecordWrite(std::size_t index, bool first, PathKey identity, BackupEntry& entry,
                     States& written);
    void CountWritten(std::size_t writes);
    [[noreturn]] void Fail(const std::filesystem::path& file, const std::string& reason) const;

    FileAccess& disk_;
    std::filesystem::path root_;
    BackupSet set_;
    std::string pending_;          // journal lines not appended yet
    bool journalBroken_ = false;   // an append failed: the journal may end in a cut line
    bool folderUnsynced_ = false;  // a name made in the set folder may not be durable yet
    bool newSet_ = false;          // the set folder's own name may not be durable yet
    std::unordered_map<PathKey, std::size_t> index_;  // FileIdentity -> index into set_.entries
    std::unordered_set<PathKey> notWritten_;          // FileIdentity: the last write failed
    // The plan's readable layer files, numbered as entries from layersFrom_ on: set_.entries
    // holds the other files, those from index layersFrom_ on numbered after the layer files.
    const PlannedLayers* planned_ = nullptr;
    std::size_t layersFrom_ = 0;
    std::size_t plannedRows_ = 0;
    std::vector<std::size_t> dirFirst_;  // the first file of each planned directory
    std::vector<std::int64_t> rowOf_;    // by planned file, its row in the journal's table or -1
    // The identifiers written to planned files, in order, and by planned file how many: one
    // block for the run, not one per file.
    std::vector<std::pair<std::uint32_t, int>> plannedWrites_;
    std::vector<std::uint32_t> plannedWriteCounts_;
    std::vector<std::filesystem::path> plannedTexts_;
    LayerIdsReader plannedLayers_;
    std::size_t changed_ = 0;  // files the run has begun to write
    // While BeforeTexts records its files: each record's entry and its count of written states,
    // counted once the records are durable.
    std::optional<std::vector<std::pair<std::size_t, std::size_t>>> batch_;
    // Small texts -> their blob, looked up by a view of the text without a copy of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> storedTexts_;
};

}  // namespace quiltera
