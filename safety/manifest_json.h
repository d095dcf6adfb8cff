// The JSON form of a backup set's manifest and journal records (see backup_set.h); shared by
// the writer (BackupRecorder) and the reader (LoadBackupSet).
//
// Texts that aren't valid UTF-8 (a Linux file name in Latin-1, say) can't be JSON strings; they
// are written as {"hex": "..."} and read back byte for byte.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "safety/backup_set.h"

namespace quiltera::manifest {

nlohmann::json TextToJson(const std::string& bytes);
std::string TextFromJson(const nlohmann::json& value);

nlohmann::json PathToJson(const std::filesystem::path& file);
std::filesystem::path PathFromJson(const nlohmann::json& value);

// The manifest: the set's description and, when `withEntries`, its entries.
nlohmann::json ManifestToJson(const BackupSet& set, bool withEntries);
// Fills everything but `folder` from a manifest; throws nlohmann::json::exception when a field
// is missing or of the wrong type.
BackupSet ManifestFromJson(const nlohmann::json& manifest);

// One journal record: entry number `index` of the set, its file, its old state and the state
// about to be written (the last of its written states).
nlohmann::json RecordToJson(std::size_t index, const BackupEntry& entry);
// Folds a record into the entries: a new entry for the next number, another written state for
// a known one. Throws nlohmann::json::exception for a malformed record.
void ApplyRecord(const nlohmann::json& record, std::vector<BackupEntry>& entries);

}  // namespace quiltera::manifest
