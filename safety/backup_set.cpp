#include "safety/backup_set.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "initext/atomic_file.h"
#include "initext/error.h"
#include "safety/manifest_json.h"

namespace quiltera {

namespace fs = std::filesystem;
using nlohmann::json;

BackupSet LoadBackupSet(const fs::path& folder) {
    BackupSet set;
    try {
        set = manifest::ManifestFromJson(json::parse(ReadFileBytes(folder / "manifest.json")));
        std::error_code ec;
        fs::path journal = folder / "journal.jsonl";
        // A finished manifest holds every entry; a journal left beside it is stale.
        if (set.status == "unfinished" && fs::exists(journal, ec)) {
            std::istringstream lines(ReadFileBytes(journal));
            for (std::string line; std::getline(lines, line);) {
                json record = json::parse(line, nullptr, /*allow_exceptions=*/false);
                // A stop in the middle of an append leaves the last line cut short.
                if (record.is_discarded()) break;
                manifest::ApplyRecord(record, set.entries);
            }
        }
    } catch (const json::exception& e) {
        throw Error("Backup set " + folder.string() + " is damaged: " + e.what());
    } catch (const Error& e) {
        throw Error("Backup set " + folder.string() + " can't be read: " + e.what());
    }
    set.folder = folder;
    return set;
}

std::vector<BackupSet> ListBackupSets(const fs::path& root) {
    std::vector<BackupSet> sets;
    std::error_code ec;
    for (const fs::directory_entry& item : fs::directory_iterator(root, ec)) {
        if (!item.is_directory(ec) || !fs::exists(item.path() / "manifest.json", ec)) continue;
        try {
            sets.push_back(LoadBackupSet(item.path()));
        } catch (const Error&) {
            // Not one of ours, or damaged: the listing shows the sets that can be restored.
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
        std::error_code ec;
        fs::remove_all(sets[i].folder, ec);
        if (ec) {
            throw Error("Cannot delete the old backup set " + sets[i].folder.string() + ": " +
                        ec.message());
        }
    }
}

}  // namespace quiltera
