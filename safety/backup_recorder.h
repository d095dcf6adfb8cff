// Writes the backup set of one run (see backup_set.h) as the run goes: before each file is
// replaced, its present state and the state about to be written go into the set. The set
// folder is made at the first write, so a run that writes nothing leaves no set.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "safety/backup_set.h"
#include "safety/run_outcome.h"

namespace quiltera {

class BackupRecorder {
public:
    // A set for `operation` (a word: "join", "unjoin", ...) on `mainDir`, to be made in `root`.
    BackupRecorder(std::filesystem::path root, std::string operation, std::string mainDir);
    BackupRecorder(const BackupRecorder&) = delete;
    BackupRecorder& operator=(const BackupRecorder&) = delete;

    // Call right before `file` is replaced by `newBytes` (nullopt: before it is deleted). Its
    // present bytes are stored the first time the run names it. Throws quiltera::Error naming
    // the backup folder when the set can't be written or the file can't be read; the caller
    // must not write the file then.
    void BeforeText(const std::filesystem::path& file, const std::optional<std::string>& newBytes);
    // The same for a layer file whose identifier `oldId` is about to become `newId`.
    void BeforeLayerId(const std::filesystem::path& file, int oldId, int newId);

    // Ends the set: the manifest gets every entry and the outcome, the journal goes, and after
    // a success only the newest kKeptBackupSets sets stay. Best effort, it never throws: the
    // journal already holds everything a restore needs should the manifest not be written.
    void Finish(RunOutcome::Kind outcome) noexcept;

    // The set folder, empty until the first write.
    const std::filesystem::path& Folder() const { return set_.folder; }

private:
    void Start();
    // The entry number of `file`, or the next free one when the run hasn't named it yet.
    std::size_t IndexOf(const std::filesystem::path& file) const;
    std::string StoreBlob(const std::string& name, const std::string& bytes);
    void Commit(std::size_t index, BackupEntry entry);
    [[noreturn]] void Fail(const std::filesystem::path& file, const std::string& reason) const;

    std::filesystem::path root_;
    BackupSet set_;
    std::ofstream journal_;
    std::map<std::filesystem::path, std::size_t> index_;  // FileIdentity -> entry number
};

}  // namespace quiltera
