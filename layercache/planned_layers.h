// The layer files of a run's plan, listed and read once: the backup stores the identifiers of
// that reading and the run renumbers from it, so that each layer file is opened once to be
// read and once to be written. Only the run writes them meanwhile (it holds the directories'
// locks), and each of its writes is noted here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera {

class PlannedLayers {
public:
    using PathText = std::filesystem::path::string_type;

    // The files of one directory, sorted by name.
    struct Dir {
        PathText given;       // as the plan names it (listed directories)
        bool listed = false;  // a planned directory, not single planned files
        PathText prefix;      // of its files' paths, up to the name
        std::vector<PathText> names;
        std::vector<LayerState> read;  // by name, as read before the run's first write
        std::vector<int> now;          // by name, as the run left it; kUnknown after a failure
        std::vector<std::filesystem::path> leftOut;  // the listing's (LayerListing)

        // A file of the directory as read, the run not having written it yet.
        void Add(PathText name, LayerState state) {
            names.push_back(std::move(name));
            read.push_back(state);
            now.push_back(state.id);
        }
    };
    struct Place {
        std::size_t dir = 0, index = 0;
    };
    static constexpr int kUnknown = -2;

    // Lists each of `dirs`, takes `files` as they are, and reads every file's state through
    // `disk`; only the first call reads, later ones do nothing.
    void Read(const std::vector<std::filesystem::path>& dirs,
              const std::vector<std::filesystem::path>& files, FileAccess& disk);
    // A file whose state is known already (a test's, or one read elsewhere).
    void Add(const std::filesystem::path& file, LayerState state);

    // The listing of a planned directory (named as the plan names it), nullopt for others.
    std::optional<std::vector<std::filesystem::path>> Listing(const std::filesystem::path& dir);
    // The same with the entries the listing left out.
    std::optional<LayerListing> Entries(const std::filesystem::path& dir);
    // The same with each file's state as far as this run knows; `read` gives the state of a
    // file whose last write failed.
    std::optional<LayerStates> States(
        const std::filesystem::path& dir,
        const std::function<LayerState(const std::filesystem::path&)>& read);
    // Where a planned file (named as its listing or the plan names it) is, or nullopt.
    std::optional<Place> Locate(const std::filesystem::path& file) const;
    // The state a planned file holds as far as this run knows, nullopt for other files and for
    // one whose last write failed (it may hold either identifier).
    std::optional<LayerState> State(const std::filesystem::path& file) const;
    // The same for the planned file at `at` (Locate's).
    std::optional<LayerState> State(const Place& at) const;
    // After a write of `id` to the planned file at `at`, done or not.
    void Written(const Place& at, int id, bool done);

    const std::vector<Dir>& Dirs() const { return dirs_; }
    std::filesystem::path PathOf(const Place& place) const;

private:
    Dir& DirFor(std::basic_string_view<PathText::value_type> prefix);
    Dir* ListedDir(const std::filesystem::path& dir);
    Dir& AddUnsorted(const std::filesystem::path& file, LayerState state);

    bool read_ = false;
    std::vector<Dir> dirs_;
    mutable Place last_;  // the file found last
};

}  // namespace quiltera
