// The JSON forms of a backup set's summary, manifest and journal records (see backup_set.h);
// shared by the writer (BackupRecorder) and the reader (LoadBackupSet). Everything is written
// compactly, one line.
//
// Texts that aren't valid UTF-8 (a Linux file name in Latin-1, say) can't be JSON strings; they
// are written as {"hex": "..."} and read back byte for byte.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backup/backup_set.h"
#include "backup/layer_table.h"

namespace quiltera::manifest {

nlohmann::json TextToJson(const std::string& bytes);
std::string TextFromJson(const nlohmann::json& value);

nlohmann::json PathToJson(const std::filesystem::path& file);
std::filesystem::path PathFromJson(const nlohmann::json& value);

// The summary: the set's description without entries. The reader takes a first-format
// manifest too (its entries are left out). Throws nlohmann::json::exception when a field is
// missing or of the wrong type, or the format is unknown.
nlohmann::json SummaryToJson(const BackupSet& set);
BackupSet SummaryFromJson(const nlohmann::json& summary);

// A first-format manifest, entries included. Throws as SummaryFromJson.
BackupSet FirstFormatManifestFromJson(const nlohmann::json& manifest);

// The manifest of an ended set, as compact JSON text: its entries and then the files of
// `layers`, the text files as rows [file, old, [written], the SHA-256 of the last written
// (when known)], the layer files as one table per directory. The reader throws as SummaryFromJson.
std::string ManifestText(const std::vector<BackupEntry>& entries, const LayerTable& layers);
std::vector<BackupEntry> EntriesFromJson(const nlohmann::json& manifest);

// One journal record: entry number `index` of the set, its file, its old state and, when the
// entry has one, the state about to be written (the last of its written states).
nlohmann::json RecordToJson(std::size_t index, const BackupEntry& entry);
// One journal record (compact JSON text) of the old identifiers of `layers` (numbered on
// from the entries before them), as one table.
std::string LayerTableRecord(const LayerTable& layers);
// One journal record of a map folder the run writes in beyond those its summary names.
inline nlohmann::json FolderRecord(const std::filesystem::path& folder) {
    return {{"folder", PathToJson(folder)}};
}
// One journal record of identifiers about to be written: pairs of an entry number (a layer
// file's) and its new identifier.
std::string LayerIdsRecord(const std::vector<std::pair<std::size_t, int>>& ids);
// Folds a record into the set: a new entry for the next number (or the table's entries),
// another written state for known ones, or the outcome of a run that ended (BackupSet::ended).
// Throws nlohmann::json::exception for a malformed record.
void ApplyRecord(const nlohmann::json& record, BackupSet& set);

}  // namespace quiltera::manifest
