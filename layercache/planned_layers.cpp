/*
 * Answers questions about a run's planned layer files from memory instead of the disk. Read fills
 * dirs_ batch by batch; after that Listing, Entries and States serve the listed directories, while
 * Locate turns a file's path into a Place that State looks up and Written updates. In each
 * directory the arrays names, read and now share one index, and names must stay sorted because
 * Locate searches them by halves. A Place is a pair of indexes, so one taken before a later Add
 * may point to another file.
 */
#include "layercache/planned_layers.h"

#include <algorithm>
#include <numeric>

namespace quiltera {

namespace fs = std::filesystem;

namespace {

using Text = PlannedLayers::PathText;
using TextView = std::basic_string_view<Text::value_type>;

// Where the name starts in a file's path.
std::size_t NameStart(const Text& path) {
#ifdef _WIN32
    const auto cut = path.find_last_of(L"\\/");
#else
    const auto cut = path.rfind('/');
#endif
    // The separator stays with the prefix: `a/b` gives 2, and `b` alone gives 0 with an empty
    // prefix.
    return cut == Text::npos ? 0 : cut + 1;
}

// The directory's files in the order of their names (single files come in any order).
void SortByName(PlannedLayers::Dir& dir) {
    // Positions are sorted instead of the names, so that one order rearranges all three parallel
    // arrays.
    std::vector<std::size_t> order(dir.names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return dir.names[a] < dir.names[b]; });
    // Only directories of single files come here, and their leftOut is empty, so nothing is lost
    // by starting it empty.
    PlannedLayers::Dir sorted{dir.given, dir.listed, dir.prefix, {}, {}, {}, {}};
    for (const std::size_t i : order) {
        // A file planned twice is read and backed up once.
        if (!sorted.names.empty() && sorted.names.back() == dir.names[i]) continue;
        // Each position comes up once, so no name is looked at again after it was moved; the
        // duplicate test above compares with the one already in `sorted`.
        sorted.names.push_back(std::move(dir.names[i]));
        sorted.read.push_back(dir.read[i]);
        sorted.now.push_back(dir.now[i]);
    }
    dir = std::move(sorted);
}

}  // namespace

void PlannedLayers::Read(const std::vector<fs::path>& dirs, const std::vector<fs::path>& files,
                         FileAccess& disk) {
    if (read_) return;
    read_ = true;
    std::vector<fs::path> batch;
    std::vector<std::size_t> owners;  // by file of the batch: its listed directory, or npos
    const auto readBatch = [&] {
        // The states are matched by position: states[i] belongs to batch[i] and owners[i].
        const std::vector<LayerState> states = disk.ReadLayerStates(batch);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (owners[i] == Text::npos) {
                AddUnsorted(batch[i], states[i]);
                continue;
            }
            Dir& dir = dirs_[owners[i]];
            const Text& file = batch[i].native();
            const std::size_t start = NameStart(file);
            // One prefix is kept for the whole listing, taken from its first file; a directory
            // without files keeps an empty one.
            if (dir.names.empty()) dir.prefix = file.substr(0, start);
            dir.Add(file.substr(start), states[i]);
        }
        batch.clear();
        owners.clear();
    };
    const auto add = [&](fs::path file, std::size_t owner) {
        batch.push_back(std::move(file));
        owners.push_back(owner);
        if (batch.size() >= kLayerFilesPerBatch) readBatch();
    };
    for (const fs::path& dir : dirs) {
        const bool again = std::any_of(dirs_.begin(), dirs_.end(), [&](const Dir& known) {
            return known.listed && known.given == dir.native();
        });
        // ListedDir compares the same text and stops at the first match, so a second entry would
        // never be reached.
        if (again) continue;
        LayerListing listing = disk.ListLayerEntries(dir);
        Dir& listed = dirs_.emplace_back();
        listed.given = dir.native();
        listed.listed = true;
        listed.leftOut = std::move(listing.leftOut);
        // Files carry the index and not the reference: their batch may be read after more
        // directories were added, and growing dirs_ moves its elements.
        const std::size_t owner = dirs_.size() - 1;
        for (fs::path& file : listing.files) add(std::move(file), owner);
    }
    for (const fs::path& file : files) add(file, Text::npos);
    // Reads the files that didn't fill a batch: if a batch were 4 files, 10 would be read as 4, 4
    // and here 2.
    readBatch();
    // Listed directories keep the order of their listing, which therefore has to be by name
    // already.
    for (Dir& dir : dirs_) {
        if (!dir.listed) SortByName(dir);
    }
}

// A listed directory with the same prefix is passed over, so that Listing returns just what the
// disk listed. The reference holds only until dirs_ grows again.
PlannedLayers::Dir& PlannedLayers::DirFor(TextView prefix) {
    for (Dir& dir : dirs_) {
        if (!dir.listed && dir.prefix == prefix) return dir;
    }
    Dir& dir = dirs_.emplace_back();
    dir.prefix = Text(prefix);
    return dir;
}

PlannedLayers::Dir& PlannedLayers::AddUnsorted(const fs::path& file, LayerState state) {
    const Text& path = file.native();
    const std::size_t start = NameStart(path);
    Dir& dir = DirFor(TextView(path).substr(0, start));
    dir.Add(path.substr(start), state);
    return dir;
}

// Sorts after each file, since a Locate may follow at once.
void PlannedLayers::Add(const fs::path& file, LayerState state) {
    SortByName(AddUnsorted(file, state));
}

PlannedLayers::Dir* PlannedLayers::ListedDir(const fs::path& dir) {
    for (Dir& planned : dirs_) {
        if (planned.listed && planned.given == dir.native()) return &planned;
    }
    return nullptr;
}

std::optional<std::vector<fs::path>> PlannedLayers::Listing(const fs::path& dir) {
    Dir* planned = ListedDir(dir);
    // Nullopt means the directory isn't planned; a planned one without files gives an empty
    // vector.
    if (!planned) return std::nullopt;
    std::vector<fs::path> files;
    files.reserve(planned->names.size());
    for (const Text& name : planned->names) files.emplace_back(planned->prefix + name);
    return files;
}

std::optional<LayerStates> PlannedLayers::States(
    const fs::path& dir, const std::function<LayerState(const fs::path&)>& read) {
    Dir* planned = ListedDir(dir);
    if (!planned) return std::nullopt;
    LayerStates listed{{}, {}, planned->leftOut};
    listed.files.reserve(planned->names.size());
    listed.states.reserve(planned->names.size());
    // The index is worked out from the address, dirs_ being contiguous, because State wants a
    // Place.
    const std::size_t d = static_cast<std::size_t>(planned - dirs_.data());
    for (std::size_t i = 0; i < planned->names.size(); ++i) {
        listed.files.push_back(planned->prefix + planned->names[i]);
        const std::optional<LayerState> known = State(Place{d, i});
        // `read` is called just for files whose identifier is kUnknown, and its answer isn't
        // stored, so the next call asks again.
        listed.states.push_back(known ? *known : read(fs::path(listed.files.back())));
    }
    return listed;
}

std::optional<LayerListing> PlannedLayers::Entries(const fs::path& dir) {
    auto files = Listing(dir);
    if (!files) return std::nullopt;
    // ListedDir can't return null here, as Listing has just found the same directory.
    return LayerListing{std::move(*files), ListedDir(dir)->leftOut};
}

std::optional<PlannedLayers::Place> PlannedLayers::Locate(const fs::path& file) const {
    const TextView path = file.native();
    const std::size_t start = NameStart(file.native());
    const TextView prefix = path.substr(0, start), name = path.substr(start);
    // A renumbering asks for one file after the other, each a few times.
    if (last_.dir < dirs_.size() && dirs_[last_.dir].prefix == prefix) {
        const Dir& dir = dirs_[last_.dir];
        // Tries the last file found and the one after it: after index 4, names 4 and 5. Anything
        // else falls through to the full search.
        for (std::size_t i = last_.index; i < dir.names.size() && i <= last_.index + 1; ++i) {
            if (dir.names[i] == name) return last_ = Place{last_.dir, i};
        }
    }
    for (std::size_t d = 0; d < dirs_.size(); ++d) {
        const Dir& dir = dirs_[d];
        if (dir.prefix != prefix) continue;
        const auto found = std::lower_bound(dir.names.begin(), dir.names.end(), name,
                                            [](const Text& a, TextView b) { return a < b; });
        // A miss goes on to the next directory, because a listed one and one of single files can
        // share a prefix.
        if (found == dir.names.end() || *found != name) continue;
        return last_ = Place{d, static_cast<std::size_t>(found - dir.names.begin())};
    }
    return std::nullopt;
}

std::optional<LayerState> PlannedLayers::State(const fs::path& file) const {
    const auto at = Locate(file);
    return at ? State(*at) : std::nullopt;
}

std::optional<LayerState> PlannedLayers::State(const Place& at) const {
    const Dir& dir = dirs_[at.dir];
    // Reading and writes are combined: a file read with identifier 7 and then written with 12
    // gives the state as read, but with 12. If that write failed, the answer is nullopt until a
    // later write succeeds.
    if (dir.now[at.index] == kUnknown) return std::nullopt;
    LayerState state = dir.read[at.index];
    state.id = dir.now[at.index];
    return state;
}

// `read` is left alone, so the identifiers from before the run's first write stay available
// through Dirs().
void PlannedLayers::Written(const Place& at, int id, bool done) {
    dirs_[at.dir].now[at.index] = done ? id : kUnknown;
}

fs::path PlannedLayers::PathOf(const Place& place) const {
    const Dir& dir = dirs_[place.dir];
    return fs::path(dir.prefix + dir.names[place.index]);
}

}  // namespace quiltera
