/*
 * Times quiltera-cli's join and unjoin as separate processes on four synthetic workspaces and
 * prints how they compare with measured floors and with each other. RunCliBenchmark builds the
 * workspaces, warms each backup folder and then plays the timed rounds; each CliWorkspace puts its
 * samples in the Measured at the same index. Every round builds on the state the last one left,
 * since a join has to find unjoined maps and an unjoin joined ones. The floors are timed for the
 * full workspace alone, after the command they belong to but from file lists taken before it. A
 * failed command ends its workspace's rounds and suppresses the table.
 */
#include "bench/cli_mode.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/check_times.h"
#include "bench/io_floor.h"
#include "bench/platform.h"

namespace quiltera::bench {
namespace fs = std::filesystem;
namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// Keeps the layer-file work of the two entry-scaling workspaces small and equal, so that their
// ratio reflects the entries and not the files.
constexpr int kFewLayerFiles = 20;

struct Samples {
    std::vector<double> values;

    void Add(double value) { values.push_back(value); }
    double Best() const { return *std::min_element(values.begin(), values.end()); }
    double Worst() const { return *std::max_element(values.begin(), values.end()); }
    // Sorts a copy, so the samples stay in round order. Needs at least one value; four samples 1,
    // 2, 4, 9 give (2 + 4) / 2 = 3.
    double Median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// What a backup set of one join holds: the bookkeeping (manifest, journal, any other file of
// the set's own) and the stored texts (<n>.old, <n>.new<k>).
struct SetSizes {
    std::uintmax_t bookkeeping = 0, texts = 0;
};

// The floor, durable and verification samples stay empty unless Round is asked for floors. The
// sizes and the layer count come from the first round only, and `failed` stays set once it is set.
struct Measured {
    Samples join, joinFloor, unjoin, unjoinFloor, joinPeak, joinDurable, unjoinDurable;
    Samples verification;  // a join's read-back, redone on its result
    std::uintmax_t mergedSize = 0;
    int layers = 0;
    std::size_t earlierSets = 0;
    SetSizes joinSet;
    bool failed = false;
};

// One workspace with its own backup folder.
class CliWorkspace {
public:
    CliWorkspace(const CliBenchmark& bench, const fs::path& dir, const WorkspaceShape& shape)
        : bench_(bench),
          shape_(shape),
          ws_(BuildWorkspace(dir, shape)),
          environment_{"QUILTERA_BACKUP_DIR=" + (dir / "backups").string()},
          backups_(dir / "backups") {}

    // Earlier rounds until the backup folder holds the benchmark's earlier sets.
    void Warm(Measured& m) {
        // A pass counts as two sets: 20 wanted sets take ten passes, while 5 take three and make
        // six. Whole pairs leave the maps unjoined for the first timed join.
        for (int made = 0; made < bench_.earlierSets && !m.failed; made += 2) {
            m.failed = Run("join").status != 0 || Run("unjoin").status != 0;
        }
        m.earlierSets = SetFolders().size();
    }

    // One timed join and unjoin; the floors only when `floors`.
    void Round(Measured& m, bool first, bool floors) {
        // Listed before the join runs: afterwards the renumbered maps already start at their new
        // bases and would be missing from the list.
        const auto joinFiles =
            FilesToRenumber(ws_.maps, JoinBases(ws_.maps.size(), shape_.entries), bench_.disk);
        const auto before = SetFolders();
        const std::uintmax_t joinOld = OldTextsSize();
        const ChildRun join = Run("join");
        m.join.Add(join.seconds);
        m.joinPeak.Add(static_cast<double>(join.peakBytes));
        // The merged size has to be known before the floors below use it. The new set is measured
        // here too, before the unjoin can add one of its own.
        if (first) {
            m.mergedSize = SizeOf(ws_.mainDir, "export.cfg");
            m.layers = MergedLayers(ws_);
            m.joinSet = SizesOfNewSets(before);
        }
        if (floors) {
            m.joinFloor.Add(JoinFloor(ws_, m.mergedSize, joinFiles));
            m.joinDurable.Add(DurableJoinFloor(ws_, m.mergedSize, joinFiles, joinOld));
            m.verification.Add(VerificationSeconds(ws_, joinFiles, bench_.disk));
        }
        const auto unjoinFiles =
            FilesToRenumber(ws_.maps, UnjoinBases(ws_.maps.size()), bench_.disk);
        // Taken anew, because the texts an unjoin replaces are the joined ones, merged export.cfg
        // included.
        const std::uintmax_t unjoinOld = OldTextsSize();
        const ChildRun unjoin = Run("unjoin");
        m.unjoin.Add(unjoin.seconds);
        if (floors) {
            m.unjoinFloor.Add(UnjoinFloor(ws_, unjoinFiles));
            m.unjoinDurable.Add(DurableUnjoinFloor(ws_, unjoinFiles, unjoinOld));
        }
        // 16 maps of 3000 entries must give 48000 merged layers. The count is the first round's,
        // so a wrong one stops this workspace after that round.
        m.failed = m.failed || join.status != 0 || unjoin.status != 0 ||
                   m.layers != static_cast<int>(ws_.maps.size()) * shape_.entries;
    }

private:
    // The texts a join or an unjoin replaces, as its journal of the old state holds them.
    std::uintmax_t OldTextsSize() const {
        std::uintmax_t size = SizeOf(ws_.mainDir, "map.ini") + SizeOf(ws_.mainDir, "export.cfg");
        std::error_code ec;
        for (const auto& dir : ws_.maps) {
            // A map without a basemap.ini adds nothing, thanks to `ec`; the two main texts above
            // must exist, or SizeOf throws.
            const auto basemap = fs::file_size(fs::path(dir) / "basemap.ini", ec);
            if (!ec) size += basemap;
        }
        return size;
    }

    ChildRun Run(const char* command) {
        std::vector<std::string> args{bench_.cli.string(), command, ws_.mainDir};
        args.insert(args.end(), ws_.maps.begin(), ws_.maps.end());
        // Flushed first, so that the run's time doesn't include writing back what earlier rounds
        // and floors left behind.
        FlushAll();
        const ChildRun run = RunProgram(args, environment_);
        if (run.status != 0)
            std::printf("FAILED: quiltera-cli %s ended with %d\n", command, run.status);
        return run;
    }

    // With `ec` a backup folder that doesn't exist yet gives an empty set instead of an exception.
    std::set<fs::path> SetFolders() const {
        std::set<fs::path> folders;
        std::error_code ec;
        for (const auto& item : fs::directory_iterator(backups_, ec)) {
            if (item.is_directory(ec)) folders.insert(item.path());
        }
        return folders;
    }

    SetSizes SizesOfNewSets(const std::set<fs::path>& before) const {
        static const std::regex kStoredText("[0-9]+\\.(old|new[0-9]+)");
        SetSizes sizes;
        for (const auto& folder : SetFolders()) {
            if (before.count(folder)) continue;
            for (const auto& item : fs::recursive_directory_iterator(folder)) {
                if (!item.is_regular_file()) continue;
                // The whole name has to match: 3.old and 3.new12 are stored texts, while 3.old.tmp
                // would count as bookkeeping.
                const bool text = std::regex_match(item.path().filename().string(), kStoredText);
                (text ? sizes.texts : sizes.bookkeeping) += item.file_size();
            }
        }
        return sizes;
    }

    // A reference, so the CliBenchmark must outlive the workspace.
    const CliBenchmark& bench_;
    WorkspaceShape shape_;
    Workspace ws_;
    std::vector<std::string> environment_;
    fs::path backups_;
};

// "best (median)" of a ratio row: the best of the upper against the best of the lower, and
// the medians likewise.
void PrintRatio(const char* row, const Samples& upper, const Samples& lower, const char* against,
                const char* target) {
    // Both sample lists must hold a value. `target` is only printed, so a missed one doesn't
    // change the exit status.
    std::printf(
        "%-28s %8.3f s vs %8.3f s %-6s %5.2fx  (median %8.3f s vs %8.3f s %5.2fx)  target %s\n",
        row, upper.Best(), lower.Best(), against, upper.Best() / lower.Best(), upper.Median(),
        lower.Median(), upper.Median() / lower.Median(), target);
}

}  // namespace

int RunCliBenchmark(const CliBenchmark& bench) {
    const WorkspaceShape& shape = bench.shape;
    // The halved shapes must still make sense: 4 maps leave 2 to join, and 2 entries leave 1.
    if (shape.maps < 4 || shape.entries < 2)
        throw std::invalid_argument(
            "through quiltera-cli, --maps must be 4 or more and --entries 2 or more");
    std::printf("through %s, %d earlier backup sets wanted; best of %d runs (median)\n",
                bench.cli.string().c_str(), bench.earlierSets, bench.runs);
    // The parent is examined because the folder itself doesn't exist yet; a bare name has an empty
    // parent, which means the current folder.
    const fs::path place =
        bench.dir.parent_path().empty() ? fs::path(".") : bench.dir.parent_path();
    if (OnMemoryFileSystem(place)) {
        std::printf(
            "NOTE: %s is on a file system in memory (tmpfs), where a sync costs nothing: "
            "the durable figures say little; give --dir a folder on a disk\n",
            place.string().c_str());
    }
    // remove_all at the end deletes the whole folder, so one that already holds something is
    // refused.
    if (fs::exists(bench.dir))
        throw std::runtime_error("benchmark: " + bench.dir.string() + " exists already");

    WorkspaceShape halfMaps = shape;
    halfMaps.maps = shape.maps / 2;
    // Half the entries rather than twice: twice the layers would not fit 16-bit identifiers.
    WorkspaceShape few = shape, fewHalf = shape;
    few.layerFiles = fewHalf.layerFiles = kFewLayerFiles;
    fewHalf.entries = shape.entries / 2;
    std::vector<CliWorkspace> workspaces;
    workspaces.reserve(4);
    // The order fixes the indices used below: 0 is the full shape, the one with floors, 1 has half
    // the maps, 2 and 3 have few files with all and half the entries.
    workspaces.emplace_back(bench, bench.dir / "full", shape);
    workspaces.emplace_back(bench, bench.dir / "half-maps", halfMaps);
    workspaces.emplace_back(bench, bench.dir / "few-files", few);
    workspaces.emplace_back(bench, bench.dir / "few-files-half", fewHalf);
    std::vector<Measured> measured(workspaces.size());
    for (std::size_t w = 0; w < workspaces.size(); ++w) workspaces[w].Warm(measured[w]);
    // Round by round across the workspaces, so that a ratio compares runs made under the same
    // load of the machine.
    for (int round = 0; round < bench.runs; ++round) {
        for (std::size_t w = 0; w < workspaces.size(); ++w) {
            if (!measured[w].failed) workspaces[w].Round(measured[w], round == 0, w == 0);
        }
    }
    const Measured &m = measured[0], &hm = measured[1], &fe = measured[2], &fh = measured[3];

    // One failure drops every row, since that workspace's sample lists may be empty and Best can't
    // work on those.
    const int status = m.failed || hm.failed || fe.failed || fh.failed ? 1 : 0;
    if (status == 0) {
        std::printf("merged export.cfg: %.2f MiB, %d layers; %zu earlier backup sets kept\n",
                    m.mergedSize / kMiB, m.layers, m.earlierSets);
        PrintRatio("join", m.join, m.joinDurable, "durable", "<= 1.2");
        PrintRatio("unjoin", m.unjoin, m.unjoinDurable, "durable", "<= 1.2");
        PrintRatio("join (serial floor)", m.join, m.joinFloor, "floor", "none");
        PrintRatio("unjoin (serial floor)", m.unjoin, m.unjoinFloor, "floor", "none");
        char row[64];
        std::snprintf(row, sizeof row, "join, entries %d -> %d", fewHalf.entries, few.entries);
        PrintRatio(row, fe.join, fh.join, "", "<= 2.05");
        std::snprintf(row, sizeof row, "join, maps %d -> %d", halfMaps.maps, shape.maps);
        PrintRatio(row, m.join, hm.join, "", "<= 2.05");
        std::printf("%-28s %8.3f s, %+.1f %% of the join as it runs here  target <= 10 %%\n",
                    "verification of the join", m.verification.Best(),
                    100 * m.verification.Best() / m.join.Best());
        // A merged export.cfg of 10 MiB allows 3 x 10 + 8 = 38 MiB.
        const double bound = 3 * static_cast<double>(m.mergedSize) + 8 * kMiB;
        // A peak of 0 stands for one that isn't known; a single such round makes Best 0 and leaves
        // the row out.
        if (m.joinPeak.Best() > 0) {
            std::printf(
                "%-28s %8.1f MiB vs %.1f MiB (3 x merged export.cfg + 8 MiB) %5.2fx  (median "
                "%.1f MiB %.2fx, most %.1f MiB)  target <= 1\n",
                "peak memory of the join", m.joinPeak.Best() / kMiB, bound / kMiB,
                m.joinPeak.Best() / bound, m.joinPeak.Median() / kMiB, m.joinPeak.Median() / bound,
                m.joinPeak.Worst() / kMiB);
        }
        std::printf(
            "%-28s %8.2f MiB of bookkeeping vs %.2f MiB of stored texts: %.1f%%  target <= 10%%\n",
            "a join's backup set", m.joinSet.bookkeeping / kMiB, m.joinSet.texts / kMiB,
            m.joinSet.texts ? 100.0 * m.joinSet.bookkeeping / m.joinSet.texts : 0.0);
    }
    if (!bench.keep) fs::remove_all(bench.dir);
    return status;
}

}  // namespace quiltera::bench
