/*
 * Keeps a run's writes in a list of changes instead of passing them on. The first write of a file
 * reads its old state from the layer below and adds an entry; later writes replace only the new
 * state in that entry. Reads look for an entry first and go below when there is none, so the run
 * sees its own writes. Text and layer changes share one list and one index, and each lookup finds
 * only entries of its own kind.
 */
#include "run/recording_file_access.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "error/error.h"
#include "os/atomic_file.h"
#include "os/file_identity.h"
#include "os/path_utf8.h"

namespace quiltera {

namespace fs = std::filesystem;

RecordingFileAccess::RecordingFileAccess(FileAccess& disk) : ForwardingFileAccess(disk) {}

// The pointer leads into `changes_`, so it holds only until the next entry is added. It is null
// both for a file not written yet and for one recorded as a layer change.
TextFileChange* RecordingFileAccess::WrittenText(const fs::path& file) {
    auto it = written_.find(FileIdentity(file));
    return it == written_.end() ? nullptr : std::get_if<TextFileChange>(&changes_[it->second]);
}

LayerIdChange* RecordingFileAccess::WrittenLayer(const fs::path& file) {
    auto it = written_.find(FileIdentity(file));
    return it == written_.end() ? nullptr : std::get_if<LayerIdChange>(&changes_[it->second]);
}

// A file holding "a" that is written with "b" and then "c" ends as one entry from "a" to "c". The
// old bytes stay nullopt when the file doesn't exist below.
void RecordingFileAccess::RecordText(const fs::path& file, std::string bytes) {
    if (TextFileChange* earlier = WrittenText(file)) {
        earlier->newBytes = std::move(bytes);
        return;
    }
    TextFileChange change{file, std::nullopt, std::move(bytes)};
    if (Inner().FileExists(file)) change.oldBytes = Inner().ReadBytes(file);
    // The index is the list's size before the append, so this line must come before emplace_back.
    written_.emplace(FileIdentity(file), changes_.size());
    changes_.emplace_back(std::move(change));
}

bool RecordingFileAccess::FileExists(const fs::path& file) {
    return WrittenText(file) != nullptr || Inner().FileExists(file);
}

StringList RecordingFileAccess::ReadText(const fs::path& file) {
    if (const TextFileChange* written = WrittenText(file)) {
        return StringList::FromText(written->newBytes);
    }
    return Inner().ReadText(file);
}

void RecordingFileAccess::WriteText(const fs::path& file, const StringList& lines) {
    WriteBytes(file, lines.ToText());
}

std::string RecordingFileAccess::ReadBytes(const fs::path& file) {
    if (const TextFileChange* written = WrittenText(file)) return written->newBytes;
    return Inner().ReadBytes(file);
}

void RecordingFileAccess::WriteBytes(const fs::path& file, std::string_view bytes) {
    // Asked before anything is recorded, so a refused write leaves no entry behind.
    if (auto reason = Inner().WhyNotWritable(file)) {
        throw Error("Cannot write \"" + PathUtf8(file) + "\": " + *reason);
    }
    RecordText(file, std::string(bytes));
}

void RecordingFileAccess::RemoveFile(const fs::path& file) {
    throw Error("Cannot delete \"" + PathUtf8(file) + "\" in a dry run");
}

// Failures of the source or the target's check come back as a CopyResult with the reason, where
// WriteBytes would throw. The source is looked at first, so its failure is the one told when both
// would fail.
CopyResult RecordingFileAccess::CopyOver(const fs::path& from, const fs::path& to) {
    std::string bytes;
    if (const TextFileChange* written = WrittenText(from)) {
        // The bytes are copied, not pointed to: RecordText may grow `changes_`, which would leave
        // `written` dangling.
        bytes = written->newBytes;
    } else if (Inner().FileExists(from)) {
        try {
            bytes = Inner().ReadBytes(from);
        } catch (const FileError& error) {
            return CopyFailed(error.reason());
        }
    } else {
        return CopyFailed(std::make_error_code(std::errc::no_such_file_or_directory).message());
    }
    if (auto reason = Inner().WhyNotWritable(to)) return CopyFailed(std::move(*reason));
    RecordText(to, std::move(bytes));
    return {};
}

int RecordingFileAccess::ReadLayerId(const fs::path& file) {
    if (const LayerIdChange* written = WrittenLayer(file)) return written->newId;
    return Inner().ReadLayerId(file);
}

LayerState RecordingFileAccess::ReadLayerState(const fs::path& file) {
    // Opening for update on the disk writes nothing; a file written here already could be.
    if (const LayerIdChange* written = WrittenLayer(file)) return {written->newId, true};
    return Inner().ReadLayerState(file);
}

bool RecordingFileAccess::StoreLayerId(const LayerIdWrite& write) {
    const fs::path& file = write.file;
    const int value = write.value;
    // An identifier has to fit in two bytes: 65535 is accepted, while 65536 and -1 are refused
    // with no entry made.
    if (value < 0 || value > 65535) return false;
    if (LayerIdChange* earlier = WrittenLayer(file)) {
        earlier->newId = value;
        return true;
    }
    // What the write would find, asked of the layer below as the run's own reads are.
    const LayerState state = Inner().ReadLayerState(file);
    // Only the first write of a file gets this far; later ones have an entry, which shows that the
    // file passed this test. With 5 below, writing 7 and then 9 gives one entry from 5 to 9.
    if (state.id < 0 || !state.updatable) return false;
    written_.emplace(FileIdentity(file), changes_.size());
    changes_.emplace_back(LayerIdChange{file, state.id, value});
    return true;
}

namespace {

// Being noreturn lets CreateFolder, which has to return a bool, end with this call.
[[noreturn]] void NoStoreInADryRun(const fs::path& place) {
    throw Error("A dry run writes nothing, yet was asked to write " + place.string());
}

}  // namespace

bool RecordingFileAccess::CreateFolder(const fs::path& dir) { NoStoreInADryRun(dir); }
void RecordingFileAccess::WriteNewFile(const fs::path& file, std::string_view) {
    NoStoreInADryRun(file);
}
void RecordingFileAccess::AppendBytes(const fs::path& file, std::string_view) {
    NoStoreInADryRun(file);
}
void RecordingFileAccess::Rename(const fs::path&, const fs::path& to) { NoStoreInADryRun(to); }
void RecordingFileAccess::RemoveAll(const fs::path& place) { NoStoreInADryRun(place); }

}  // namespace quiltera
