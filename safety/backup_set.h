// A backup set: one folder per run that wrote map files, holding each file's state before the
// run (the old bytes of a text file, the old identifier of a layer file) and every state the
// run wrote into it, so that a restore can put the files back and first tell whether one has
// changed since.
//
// Inside the folder: manifest.json (the run, and once it has ended every file), journal.jsonl
// (while the run goes on: one JSON object per line, appended and flushed before each write, so
// that a run stopped half-way leaves a record of every file it had touched), and the stored
// texts, one file each (<n>.old, <n>.new<k>).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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
    // A layer file: its identifier before the run and each identifier the run wrote.
    int oldId = -1;
    std::vector<int> writtenIds;
};

struct BackupSet {
    std::filesystem::path folder;
    std::string name;       // the folder's name: local time and operation
    std::string operation;  // "join", "unjoin", "rebase", "layer", "restore"
    std::string time;       // local time of the first write, "YYYY-MM-DD HH:MM:SS"
    std::int64_t createdMs = 0;  // the same instant in ms since 1970 UTC, for the order
    std::string mainDir;    // the run's main map directory (or the directory it worked on)
    std::string status;     // "success", "failure", "error", or "unfinished" (never ended)
    std::vector<BackupEntry> entries;  // in the order of the first write of each file
};

// The set in `folder`. Throws quiltera::Error naming the folder when it holds no readable
// manifest; a journal line cut short by a stop is ignored.
BackupSet LoadBackupSet(const std::filesystem::path& folder);

// Every set in `root`, newest first; folders that aren't sets are left out. An absent root
// gives none.
std::vector<BackupSet> ListBackupSets(const std::filesystem::path& root);

// Deletes all but the `keep` newest sets of `root`; nothing that isn't a set is touched.
// Throws quiltera::Error when a set can't be deleted.
void PruneBackupSets(const std::filesystem::path& root, std::size_t keep);

// The sets a successful run leaves in place.
inline constexpr std::size_t kKeptBackupSets = 20;

}  // namespace quiltera
