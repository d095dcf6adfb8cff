// A backup set: one folder per run that wrote map files, holding each file's state before the
// run (the old bytes of a text file, the old identifier of a layer file) and every state the
// run wrote into it, so that a restore can put the files back and first tell whether one has
// changed since.
//
// Inside the folder: summary.json (the run in a few fields and how it ended; listing and
// pruning read nothing else), journal.jsonl (while the run goes on: one JSON object per line,
// appended and synced before the writes it describes, so that a run stopped half-way, even by
// a power cut, leaves a record of every file it had touched; the old states of all the files
// the run plans to write come first, the layer identifiers as one table, then each write's
// new state, a batch of layer identifiers in one line, and last the outcome of a run that
// ended but couldn't close its set), manifest.json (once the run has ended: every
// file it wrote, compactly, the layer files as one table per directory), the stored texts,
// one file each (<n>.old, <n>.new<k>, each made once and synced to disk before the map file
// it keeps is written; entries with equal small texts name one file), and "restored" once a
// restore has put the set's files back. Paths are absolute and normalised.
//
// Sets of the first format (before summary.json) hold the run and its entries in
// manifest.json and paths as the run was given them; they are still listed and restored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera {

// A text file's state: absent, or the bytes held by `blob`, a file of the set folder.
struct TextState {
    bool exists = false;
    std::string blob;
};

struct BackupEntry {
    std::filesystem::path file;
    bool layer = false;
    // A text file: its state before the run and each state the run wrote, in order.
    TextState oldText;
    std::vector<TextState> writtenTexts;
    // The SHA-256 (hex) of the last text written, as an ended set's manifest records it; empty
    // when the run deleted the file, in a stopped run's set and in sets made before it was kept.
    std::string sha256;
    // A layer file: its identifier before the run and each identifier the run wrote. A set
    // whose run was stopped knows the old identifiers only (writtenIds stays empty).
    int oldId = -1;
    std::vector<int> writtenIds;
};

// How a set's run ended.
enum class SetStatus {
    Success,     // it went to its end
    Failure,     // an expected failure stopped it
    Error,       // an unexpected error ended it
    Unfinished,  // it never ended (a kill, a power cut), or is still going
    Damaged,     // its record can't be read (`damage` says why)
};

// The word of `status` in a set's records and listings: "success", "failure", "error",
// "unfinished", "damaged".
std::string StatusText(SetStatus status);
// The status `text` is the word of; nullopt for any other text.
std::optional<SetStatus> StatusFromText(std::string_view text);

struct BackupSet {
    std::filesystem::path folder;
    std::string name;               // the folder's name: local time and operation
    std::string operation;          // "join", "unjoin", "rebase", "layer", "restore"
    std::string time;               // local time of the first write, "YYYY-MM-DD HH:MM:SS"
    std::int64_t createdMs = 0;     // the same instant in ms since 1970 UTC, for the order
    std::string mainDir;            // the run's main map directory (or the directory it worked on)
    std::filesystem::path workDir;  // the folder the run was started in; empty in first-format sets
    SetStatus status = SetStatus::Unfinished;
    std::string damage;
    std::string restoredBy;  // the restore's set once one has put the files back, else empty
    std::string restores;    // a restore's set: the name of the set it puts back
    // The map folders the run wrote in (absolute, normalised); a set may name no file outside
    // them. Empty in sets made before sets recorded them.
    std::vector<std::filesystem::path> folders;
    // An unfinished set whose run ended but couldn't close it: the run's outcome ("success",
    // "failure", "error") as its journal notes it; empty for the others.
    std::string ended;
    std::size_t fileCount = 0;
    std::vector<BackupEntry> entries;  // LoadBackupSet only: in the order of the first write

    // An unfinished set, one whose run an unexpected error ended, or a damaged one, that no
    // restore has put back: its files may be half-way between two states.
    bool Unfinished() const {
        return (status == SetStatus::Unfinished || status == SetStatus::Error || Damaged()) &&
               restoredBy.empty();
    }
    bool Damaged() const { return status == SetStatus::Damaged; }
};

// The set in `folder` with its entries. Throws quiltera::Error naming the folder when its
// record can't be read, or says it is damaged. A set that names a file other than a map file
// (map.ini, basemap.ini, export.cfg, *.lay) directly in one of its folders (BackupSet::folders;
// for a set without them, the folders of its own entries) by an absolute, normalised path, or
// a stored text by anything but a plain name in its own folder, is damaged too: a restore of it
// could write outside the maps. The journal's last line, when cut short (a stop
// in the middle of its append, before the write it describes began), is ignored; any other
// line that can't be read, or a cut table of layer identifiers (it may have been cut after
// writes began, by an earlier version), makes the set damaged.
// Reads through `files`.
BackupSet LoadBackupSet(FileAccess& files, const std::filesystem::path& folder);

// What can still be read of a damaged set: status "damaged" and `why` as its damage, the
// summary's fields where it can be read, and the journal's entries before the damage.
BackupSet ReadDamagedSet(FileAccess& files, const std::filesystem::path& folder,
                         const std::string& why);

// The set a listing gave (`summary`) with its entries: LoadBackupSet's, or, for a set that is
// damaged or turns out so, ReadDamagedSet's. Never throws for a damaged set.
BackupSet LoadWhatCanBeRead(FileAccess& files, const BackupSet& summary);

// Every set in `root`, newest first, without entries (a damaged one with status "damaged" and
// what its summary still says); folders that aren't sets are left out. An absent root gives
// none. The set named `leftOut` isn't read (an ending run's own, whose journal is long).
std::vector<BackupSet> ListBackupSets(FileAccess& files, const std::filesystem::path& root,
                                      const std::string& leftOut = {});

// Deletes all but the `keep` newest sets of `root` through `disk`, damaged ones counted like
// any other; unfinished and damaged sets (BackupSet::Unfinished) are kept beyond that, as the
// only way back for their maps, and so are the sets named in `spared` (a run's own, the one it
// restores). Nothing that isn't a set is touched. Throws quiltera::Error when a set can't be
// deleted.
void PruneBackupSets(FileAccess& disk, const std::filesystem::path& root, std::size_t keep,
                     const std::vector<std::string>& spared = {});

// Marks `set` as put back by the restore whose set is named `restoreName`, durably. Throws
// quiltera::Error when the mark can't be written.
void MarkRestored(FileAccess& disk, const BackupSet& set, const std::string& restoreName);

// Closes `set`, an unfinished one whose run ended (BackupSet::ended) but couldn't close it:
// its manifest gets the files the run wrote, its summary that outcome, durably, and the
// journal goes. The caller has checked that the maps are as the run left them. Throws
// quiltera::Error when the set can't be written.
void CloseBackupSet(FileAccess& disk, const BackupSet& set);

// Deletes the set's folder with all it holds, durably. Throws quiltera::Error.
void RemoveBackupSet(FileAccess& disk, const BackupSet& set);

// The sets a run leaves in place.
inline constexpr std::size_t kKeptBackupSets = 20;

}  // namespace quiltera
