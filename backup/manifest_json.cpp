/*
 * Turns a backup set into the JSON of its summary, manifest and journal lines, and builds it again
 * from them. Small values go through the JSON library, while the long tables of layer files are
 * put together as text by LayerGroups, so both routes must give forms the same readers accept. On
 * the way back, summary and manifest are each read in one go, but journal records are folded one
 * by one into a set whose entry list gives each file its number. Those records must therefore be
 * applied in the order they were written. Bad input surfaces as the library's exceptions,
 * including for the checks made here.
 */
#include "backup/manifest_json.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "initext/int_text.h"
#include "os/path_utf8.h"

namespace quiltera::manifest {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFirstFormat = 1;
constexpr int kFormat = 2;

// Decides whether TextToJson may use a plain JSON string, since the library's dump throws on a
// string that isn't valid UTF-8. The lead byte gives the length, and each later byte adds six
// bits. For C3 A9 the lead gives length 2 and the bits 3, then (3 << 6) | 0x29 makes 0xE9.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        // Length 0 is a byte that can't start a character. The second test catches a character cut
        // off at the end, before the loop below would read past the text.
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length: the least code that needs that many bytes. C0 80 decodes to 0, below
        // 0x80, so this longer spelling is refused, as are surrogates and codes past 0x10FFFF.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// An absent file is null and a present one the name of its stored text, so a file that existed but
// was empty stays distinct from no file at all.
json StateToJson(const TextState& state) { return state.exists ? json(state.blob) : json(nullptr); }

TextState StateFromJson(const json& value) {
    if (value.is_null()) return {};
    return {true, value.get<std::string>()};
}

// An entry as a first-format manifest holds it: "new" is an array of every written state, unlike a
// journal record, where it is a single value.
BackupEntry EntryFromJson(const json& item) {
    BackupEntry entry;
    entry.file = PathFromJson(item.at("file"));
    entry.layer = item.at("kind").get<std::string>() == "layer";
    if (entry.layer) {
        entry.oldId = item.at("old").get<int>();
        entry.writtenIds = item.at("new").get<std::vector<int>>();
    } else {
        entry.oldText = StateFromJson(item.at("old"));
        for (const json& state : item.at("new")) entry.writtenTexts.push_back(StateFromJson(state));
    }
    return entry;
}

// A path in the platform's form as a JSON value onto `out`: a name of printable ASCII as it is
// (most are), any other as PathToJson gives it.
void AppendPath(const fs::path::string_type& native, std::string& out) {
    // Quotes, backslashes and control characters would need escaping, so they take the slower way
    // below. That includes a Windows directory with backslash separators. Where char is signed,
    // bytes from 0x80 up are negative and fail the first test.
    const bool plain = std::all_of(native.begin(), native.end(), [](auto c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (!plain) {
        out += PathToJson(fs::path(native)).dump();
        return;
    }
    out += '"';
    // Printable ASCII is the same bytes in UTF-8 on every platform.
#ifdef _WIN32
    for (const wchar_t c : native) out += static_cast<char>(c);
#else
    out += native;
#endif
    out += '"';
}

// Layer files as rows [name, old, written...], one group [dir, rows] per run of files in one
// directory: the directory is written once, not once per file. Written as text straight away:
// a join has thousands of rows.
class LayerGroups {
public:
    // Keeps the text open after each row, so that the next call can either add a row to the group
    // or close it and begin another; Text supplies the closing brackets. Two files of /m give
    // [["/m",[["a.lay",140],["b.lay",141]]]].
    void Add(const fs::path& dir, const fs::path::string_type& name, int oldId,
             std::span<const int> written) {
        // Compared with the previous directory only. Files of one directory that don't come side
        // by side open a second group for it, which reads back the same but takes more room.
        if (!lastDir_ || dir.native() != *lastDir_) {
            text_ += lastDir_ ? "]],[" : "[[";
            AppendPath(dir.native(), text_);
            text_ += ",[";
            lastDir_ = dir.native();
        } else {
            text_ += ',';
        }
        text_ += '[';
        AppendPath(name, text_);
        text_ += ',';
        AppendDecimal(text_, oldId);
        for (int id : written) {
            text_ += ',';
            AppendDecimal(text_, id);
        }
        text_ += ']';
    }
    void Add(const LayerTable& table, bool withWritten) {
        for (const LayerTable::Row& row : table.rows) {
            Add(table.dirs[row.dir], row.name, row.oldId,
                withWritten ? table.WrittenIds(row) : std::span<const int>());
        }
    }
    // With no file added nothing was opened, so the result is an empty array. Otherwise the three
    // brackets close the rows, the group and the list.
    std::string Text() const { return text_ + (lastDir_ ? "]]]" : "[]"); }

private:
    std::string text_;
    std::optional<fs::path::string_type> lastDir_;
};

// Appends one entry per row, so the rows take the numbers after the entries already there: with
// two entries present, the first row becomes entry 2. Later identifier records rely on this
// numbering.
void ApplyLayerTable(const json& groups, std::vector<BackupEntry>& entries) {
    for (const json& group : groups) {
        const fs::path dir = PathFromJson(group.at(0));
        for (const json& row : group.at(1)) {
            BackupEntry entry;
            entry.layer = true;
            entry.file = dir / PathFromJson(row.at(0));
            entry.oldId = row.at(1).get<int>();
            // Fields from the third on are written identifiers. A journal's table has none, which
            // leaves writtenIds empty until ApplyIds fills it.
            for (std::size_t i = 2; i < row.size(); ++i)
                entry.writtenIds.push_back(row.at(i).get<int>());
            entries.push_back(std::move(entry));
        }
    }
}

}  // namespace

json TextToJson(const std::string& bytes) {
    if (IsUtf8(bytes)) return bytes;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xF];
    }
    return {{"hex", hex}};
}

std::string TextFromJson(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    const std::string hex = value.at("hex").get<std::string>();
    // Expects the lower-case digits TextToJson writes. For "e9", 'e' gives 14 and '9' gives 9, so
    // the byte is 14 * 16 + 9 = 233.
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    }
    return bytes;
}

json PathToJson(const fs::path& file) { return TextToJson(PathUtf8(file)); }

fs::path PathFromJson(const json& value) {
    std::string bytes = TextFromJson(value);
#ifdef _WIN32
    // The u8string makes the path read the bytes as UTF-8; a plain narrow string would be taken in
    // the system's code page.
    return fs::path(std::u8string(bytes.begin(), bytes.end()));
#else
    return fs::path(bytes);
#endif
}

BackupSet SummaryFromJson(const json& manifest) {
    const int format = manifest.at("quiltera_backup").get<int>();
    if (format != kFirstFormat && format != kFormat) {
        // Thrown as one of the library's own exceptions, so that a caller catches an unknown
        // format or status in the same way as a missing field.
        throw json::other_error::create(501, "unknown backup format", &manifest);
    }
    BackupSet set;
    set.name = manifest.at("name").get<std::string>();
    set.operation = manifest.at("operation").get<std::string>();
    set.time = manifest.at("time").get<std::string>();
    set.createdMs = manifest.at("created_ms").get<std::int64_t>();
    set.mainDir = TextFromJson(manifest.at("main_dir"));
    // The fields tested with contains may be missing from a set and then keep their defaults;
    // those read with at alone are required and throw when absent.
    if (manifest.contains("work_dir")) set.workDir = PathFromJson(manifest.at("work_dir"));
    const auto status = StatusFromText(manifest.at("status").get<std::string>());
    if (!status) throw json::other_error::create(501, "unknown status", &manifest);
    set.status = *status;
    if (manifest.contains("files")) set.fileCount = manifest.at("files").get<std::size_t>();
    if (manifest.contains("restores")) set.restores = manifest.at("restores").get<std::string>();
    if (manifest.contains("map_folders")) {
        for (const json& folder : manifest.at("map_folders"))
            set.folders.push_back(PathFromJson(folder));
    }
    return set;
}

json SummaryToJson(const BackupSet& set) {
    json folders = json::array();
    for (const fs::path& folder : set.folders) folders.push_back(PathToJson(folder));
    return {
        {"map_folders", folders},
        {"quiltera_backup", kFormat},
        {"name", set.name},
        {"operation", set.operation},
        {"time", set.time},
        {"created_ms", set.createdMs},
        {"main_dir", TextToJson(set.mainDir)},
        {"work_dir", PathToJson(set.workDir)},
        {"status", StatusText(set.status)},
        {"files", set.fileCount},
        {"restores", set.restores},
    };
}

BackupSet FirstFormatManifestFromJson(const json& manifest) {
    BackupSet set = SummaryFromJson(manifest);
    if (manifest.contains("entries")) {
        for (const json& item : manifest.at("entries")) set.entries.push_back(EntryFromJson(item));
    }
    // The count comes from the entries just read and replaces whatever the summary fields gave.
    set.fileCount = set.entries.size();
    return set;
}

// The table's layer files go before those found among `entries`, all into one list of groups,
// while text files are gathered separately.
std::string ManifestText(const std::vector<BackupEntry>& entries, const LayerTable& layers) {
    json texts = json::array();
    LayerGroups groups;
    groups.Add(layers, /*withWritten=*/true);
    for (const BackupEntry& entry : entries) {
        if (entry.layer) {
            groups.Add(entry.file.parent_path(), entry.file.filename().native(), entry.oldId,
                       entry.writtenIds);
            continue;
        }
        json written = json::array();
        for (const TextState& state : entry.writtenTexts) written.push_back(StateToJson(state));
        json row = {PathToJson(entry.file), StateToJson(entry.oldText), written};
        // An unknown digest leaves the row at three fields instead of storing an empty one;
        // EntriesFromJson tells the two apart by the row's length.
        if (!entry.sha256.empty()) row.push_back(entry.sha256);
        texts.push_back(std::move(row));
    }
    // The members in the order a JSON object of the library would have them.
    return "{\"layers\":" + groups.Text() + ",\"quiltera_backup\":" + std::to_string(kFormat) +
           ",\"texts\":" + texts.dump() + "}";
}

std::vector<BackupEntry> EntriesFromJson(const json& manifest) {
    if (manifest.at("quiltera_backup").get<int>() != kFormat) {
        throw json::other_error::create(501, "unknown backup format", &manifest);
    }
    std::vector<BackupEntry> entries;
    for (const json& row : manifest.at("texts")) {
        BackupEntry entry;
        entry.file = PathFromJson(row.at(0));
        entry.oldText = StateFromJson(row.at(1));
        for (const json& state : row.at(2)) entry.writtenTexts.push_back(StateFromJson(state));
        // Manifests made before the digest was kept have three fields.
        if (row.size() > 3) entry.sha256 = row.at(3).get<std::string>();
        entries.push_back(std::move(entry));
    }
    // Layer files follow all the text files here, whatever their order was in the list that was
    // written.
    ApplyLayerTable(manifest.at("layers"), entries);
    return entries;
}

// Holds only the latest written state, so a file written twice needs a record after each state is
// added, both with the same number. With no written state yet, "new" is left out and the record
// notes just the old state.
json RecordToJson(std::size_t index, const BackupEntry& entry) {
    json record = {{"entry", index},
                   {"file", PathToJson(entry.file)},
                   {"kind", entry.layer ? "layer" : "text"}};
    if (entry.layer) {
        record["old"] = entry.oldId;
        if (!entry.writtenIds.empty()) record["new"] = entry.writtenIds.back();
    } else {
        record["old"] = StateToJson(entry.oldText);
        if (!entry.writtenTexts.empty()) record["new"] = StateToJson(entry.writtenTexts.back());
    }
    return record;
}

std::string LayerTableRecord(const LayerTable& layers) {
    LayerGroups groups;
    // Rows carry name and old identifier only; the new ones follow in LayerIdsRecord lines, which
    // refer to these files by entry number.
    groups.Add(layers, /*withWritten=*/false);
    return "{\"layers\":" + groups.Text() + "}";
}

// The pairs (3, 1002) and (4, 1003) give {"ids":[[3,1002],[4,1003]]}. An empty list gives an empty
// array, which ApplyIds accepts without effect.
std::string LayerIdsRecord(const std::vector<std::pair<std::size_t, int>>& ids) {
    std::string text = "{\"ids\":[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        text += i == 0 ? "[" : ",[";
        AppendDecimal(text, static_cast<std::int64_t>(ids[i].first));
        text += ',';
        AppendDecimal(text, ids[i].second);
        text += ']';
    }
    return text + "]}";
}

namespace {

void ApplyIds(const json& ids, std::vector<BackupEntry>& entries) {
    for (const json& pair : ids) {
        const auto index = pair.at(0).get<std::size_t>();
        // The number must belong to a layer file already in the list, so the table or record that
        // introduced it has to be applied first. Pairs ahead of a refused one have been added by
        // then.
        if (index >= entries.size() || !entries[index].layer)
            throw json::other_error::create(503, "identifier of no layer file", &pair);
        entries[index].writtenIds.push_back(pair.at(1).get<int>());
    }
}

}  // namespace

// The kind of record is told by which key it has; one with none of the four special keys is taken
// as a single file's record.
void ApplyRecord(const json& record, BackupSet& set) {
    std::vector<BackupEntry>& entries = set.entries;
    if (record.contains("layers")) {
        ApplyLayerTable(record.at("layers"), entries);
        return;
    }
    if (record.contains("ids")) {
        ApplyIds(record.at("ids"), entries);
        return;
    }
    if (record.contains("end")) {
        set.ended = record.at("end").get<std::string>();
        return;
    }
    if (record.contains("folder")) {
        set.folders.push_back(PathFromJson(record.at("folder")));
        return;
    }
    auto index = record.at("entry").get<std::size_t>();
    // Numbers may not skip. With three entries, 3 adds a new one, 0 to 2 name known ones, and 4
    // means that a record before it is missing.
    if (index > entries.size()) {
        throw json::other_error::create(502, "journal record out of order", &record);
    }
    // Only a file's first record sets its path, kind and old state. Later ones repeat these
    // fields, but they aren't read, so the state from before the run stays as first noted.
    if (index == entries.size()) {
        BackupEntry entry;
        entry.file = PathFromJson(record.at("file"));
        entry.layer = record.at("kind").get<std::string>() == "layer";
        if (entry.layer) {
            entry.oldId = record.at("old").get<int>();
        } else {
            entry.oldText = StateFromJson(record.at("old"));
        }
        entries.push_back(std::move(entry));
    }
    if (!record.contains("new")) return;
    BackupEntry& entry = entries[index];
    if (entry.layer) {
        entry.writtenIds.push_back(record.at("new").get<int>());
    } else {
        entry.writtenTexts.push_back(StateFromJson(record.at("new")));
    }
}

}  // namespace quiltera::manifest
