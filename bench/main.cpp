// quiltera-bench: times the join and the unjoin on a synthetic workspace against the I/O floor
// of the same work in the same order (reading every input byte, writing every output byte
// durably, and the open/read/close/open/write/close of every layer file renumbered), and
// reports peak memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench/check_times.h"
#include "bench/cli_mode.h"
#include "bench/io_floor.h"
#include "bench/platform.h"
#include "bench/synthetic_maps.h"
#include "fileaccess/disk_file_access.h"
#include "fs/disk_file_system.h"
#include "join/join.h"
#include "join/map_files.h"
#include "os/heap_tuning.h"

namespace quiltera::bench {
namespace fs = std::filesystem;
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// The defaults of `runs` and `earlierSets` are repeated in kUsage and have to change together with
// it. An empty `cli` selects the in-process benchmark, an empty `dir` a new folder in the temp
// folder.
struct Options {
    WorkspaceShape shape;
    fs::path dir;
    int runs = 5;
    fs::path cli;
    int earlierSets = 20;
    bool keep = false;
    bool doubling = false;
    bool help = false;
};

const char kUsage[] =
    "Usage: quiltera-bench [--maps N] [--entries N] [--clash-share F] [--single-name-share F]\n"
    "                      [--layer-files N] [--runs N] [--dir PATH] [--keep] [--doubling]\n"
    "                      [--cli PATH [--earlier-sets N]]\n"
    "  --maps N               source maps (16)\n"
    "  --entries N            entries in each of [LAYERS], [GROUPS], [POI] per map (3000)\n"
    "  --clash-share F        share of entries whose name other maps use too (0.25)\n"
    "  --single-name-share F  share of those that all use one single name (0.5)\n"
    "  --layer-files N        layer files per map (1000)\n"
    "  --runs N               join/unjoin rounds; the best time of each counts (5)\n"
    "  --dir PATH             a folder that doesn't exist yet, for the workspace (default: a\n"
    "                         new folder in the temp folder)\n"
    "  --keep                 leave the workspace in place\n"
    "  --doubling             also time a workspace with half the entries and print the ratio\n"
    "  --cli PATH             run quiltera-cli at PATH instead, as a user does, with a backup\n"
    "                         folder in the workspace, and print the rows of that benchmark\n"
    "  --earlier-sets N       backup sets made before the timed runs of --cli (20)\n";

// Reads the arguments from left to right, so a repeated option keeps its last value. Whatever is
// wrong is thrown as std::invalid_argument, which main answers with the usage text and status 2.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves `i` on to the argument it returns, so the loop doesn't take that for an option.
        // Each call uses up one argument, so an option must call it, or `number`, only once.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        const auto number = [&]() {
            const std::string text = value();
            std::size_t end = 0;
            double parsed = 0;
            try {
                parsed = std::stod(text, &end);
            } catch (const std::exception&) {
            }
            // `end` is still 0 when stod threw, and falls short of the size when something follows
            // the number: "3x" stops at 1 of 2 characters and is refused.
            if (end == 0 || end != text.size())
                throw std::invalid_argument(arg + " needs a number, not " + text);
            return parsed;
        };
        // Counts use the same parser as the shares and lose their fraction in the cast: 4.9 maps
        // become 4, and 1e3 entries are 1000.
        if (arg == "--help") options.help = true;
        else if (arg == "--maps") options.shape.maps = static_cast<int>(number());
        else if (arg == "--entries") options.shape.entries = static_cast<int>(number());
        else if (arg == "--clash-share") options.shape.clashShare = number();
        else if (arg == "--single-name-share") options.shape.singleNameShare = number();
        else if (arg == "--layer-files") options.shape.layerFiles = static_cast<int>(number());
        else if (arg == "--runs") options.runs = static_cast<int>(number());
        else if (arg == "--dir") options.dir = value();
        else if (arg == "--keep") options.keep = true;
        else if (arg == "--doubling") options.doubling = true;
        else if (arg == "--cli") options.cli = value();
        else if (arg == "--earlier-sets") options.earlierSets = static_cast<int>(number());
        else throw std::invalid_argument("unknown option " + arg);
    }
    // Checked after the loop, so the order of the options doesn't matter. Two maps are the least
    // that leave one to renumber beside the base map.
    if (options.shape.maps < 2 || options.shape.entries < 0 || options.shape.layerFiles < 0 ||
        options.runs < 1 || options.earlierSets < 0)
        throw std::invalid_argument(
            "--maps must be 2 or more, --runs 1 or more, --entries, --layer-files and --earlier-sets 0 or more");
    // Only a name is chosen here; nothing is created yet. The random number makes it unlikely that
    // two runs meet in one folder.
    if (options.dir.empty()) {
        std::random_device device;
        options.dir = fs::temp_directory_path() / ("quiltera-bench-" + std::to_string(device()));
    }
    return options;
}

void Run(bool (*operation)(const std::string&, StringList&, JoinHost&, FileAccess&),
         const Workspace& ws, FileAccess& disk) {
    // The operation takes its list by non-const reference, so it gets a copy and the workspace's
    // own list stays as it is for the next round.
    StringList list(ws.maps);
    QuietJoinHost host;
    if (!operation(ws.mainDir, list, host, disk))
        throw std::runtime_error("benchmark: " + host.message);
}

// 1e9 seconds is a start value that a real time undercuts in std::min. Whatever wasn't measured
// keeps it, as the floors do when Measure is told to skip them, so such fields mustn't be printed.
struct Times {
    double join = 1e9, joinFloor = 1e9, unjoin = 1e9, unjoinFloor = 1e9;
    double check = 1e9, verification = 1e9;  // after the join
    std::uintmax_t peakAfterJoin = 0, mergedSize = 0;
    int layers = 0;
};

// Rounds of a join and an unjoin, each against its floor; the best of each counts. An unjoin
// leaves every map at base 1000, so the next join renumbers maps 1 .. n-1 again in full.
Times Measure(const Workspace& ws, const WorkspaceShape& shape, int runs, bool floors,
              FileAccess& disk) {
    const auto joinBases = JoinBases(ws.maps.size(), shape.entries);
    const auto unjoinBases = UnjoinBases(ws.maps.size());
    Times best;
    for (int run = 0; run < runs; ++run) {
        // Map 0 is the join's base map: its identifiers stay.
        auto joinFiles = FilesToRenumber(ws.maps, joinBases, disk);
        best.join = std::min(best.join, Seconds([&] { Run(JoinSourceMaps, ws, disk); }));
        // The peak is read right after the first join, before the check, the floors or an unjoin
        // can raise it: a process's peak doesn't fall again. The merged size is needed by
        // JoinFloor further down in this same round.
        if (run == 0) {
            best.peakAfterJoin = PeakMemoryBytes();
            best.mergedSize = SizeOf(ws.mainDir, "export.cfg");
            best.layers = MergedLayers(ws);
        }
        // The check and the read-back need the joined workspace, so they stand between the join
        // and the unjoin. A workspace that isn't sound makes CheckSeconds throw, which ends the
        // benchmark.
        if (floors) {
            best.check = std::min(best.check, CheckSeconds(ws, disk));
            best.verification =
                std::min(best.verification, VerificationSeconds(ws, joinFiles, disk));
            best.joinFloor = std::min(best.joinFloor, JoinFloor(ws, best.mergedSize, joinFiles));
        }
        // Listed after the join, because it is the join that has moved identifiers away from the
        // base the unjoin restores.
        auto unjoinFiles = FilesToRenumber(ws.maps, unjoinBases, disk);
        best.unjoin = std::min(best.unjoin, Seconds([&] { Run(UnjoinSourceMaps, ws, disk); }));
        if (floors) best.unjoinFloor = std::min(best.unjoinFloor, UnjoinFloor(ws, unjoinFiles));
    }
    return best;
}

int Main(const Options& options, FileAccess& disk) {
    // With --cli the in-process timings don't run, and --doubling has no effect. The braces fill
    // CliBenchmark by position, so their order must follow its fields.
    if (!options.cli.empty()) {
        return RunCliBenchmark({options.shape, options.dir, options.cli, options.runs,
                                options.earlierSets, options.keep, disk});
    }
    const auto& shape = options.shape;
    std::printf(
        "workspace: %d maps x %d entries in each of [LAYERS], [GROUPS], [POI]; %.0f%% of names "
        "clashing (%.0f%% of those one single name); %d layer files per map; best of %d runs\n",
        shape.maps, shape.entries, shape.clashShare * 100, shape.singleNameShare * 100,
        shape.layerFiles, options.runs);
    const Workspace ws = BuildWorkspace(options.dir, shape);
    const Times t = Measure(ws, shape, options.runs, true, disk);

    const double bound = 3 * static_cast<double>(t.mergedSize) + 8 * kMiB;
    std::printf("merged export.cfg: %.2f MiB, %d layers\n", t.mergedSize / kMiB, t.layers);
    std::printf("           time      I/O floor  ratio\n");
    // Best time over best time: the two may come from different rounds. The targets are for the
    // reader; missing one doesn't change the status.
    std::printf("join    %8.3f s  %8.3f s  %5.2f  (target <= 1.25)\n", t.join, t.joinFloor,
                t.join / t.joinFloor);
    std::printf("unjoin  %8.3f s  %8.3f s  %5.2f  (target <= 1.15)\n", t.unjoin, t.unjoinFloor,
                t.unjoin / t.unjoinFloor);
    std::printf("check of the joined workspace %8.3f s, %.2fx the join (target <= 0.5)\n", t.check,
                t.check / t.join);
    std::printf("verification of the join      %8.3f s, %+.1f %% of the join (target <= 10 %%)\n",
                t.verification, 100 * t.verification / t.join);
    // A peak of 0 means the platform couldn't tell it, so no ratio is worked out from it.
    if (t.peakAfterJoin > 0) {
        std::printf(
            "peak memory: %.1f MiB, %.2f of the bound 3 x merged export.cfg + 8 MiB = %.1f MiB\n",
            t.peakAfterJoin / kMiB, t.peakAfterJoin / bound, bound / kMiB);
    } else {
        std::printf("peak memory: not known on this platform\n");
    }
    // 16 maps of 3000 entries must merge into 48000 layers. A wrong count sets the status to 1,
    // but the rest still runs and the folders are still cleaned up.
    int status = t.layers == shape.maps * shape.entries ? 0 : 1;
    if (status != 0) std::printf("FAILED: the merged [LAYERS] count is %d\n", t.layers);

    if (options.doubling) {
        // Half the entries rather than twice: 16 maps of 6,000 layers would not fit 16-bit ids.
        WorkspaceShape half = shape;
        half.entries = shape.entries / 2;
        // The suffix is added to the string, not as a path element, so this folder lies beside the
        // first one and has to be removed on its own.
        const fs::path halfDir = options.dir.string() + "-half";
        const Workspace halfWs = BuildWorkspace(halfDir, half);
        // Without floors, since the ratio needs only the join and unjoin times. Going from 1500 to
        // 3000 entries, a time that grows in step with them gives 2.0x.
        const Times h = Measure(halfWs, half, options.runs, false, disk);
        std::printf(
            "doubling the entries (%d -> %d): join %.2fx, unjoin %.2fx the time (target <= 2.1)\n",
            half.entries, shape.entries, t.join / h.join, t.unjoin / h.unjoin);
        if (!options.keep) fs::remove_all(halfDir);
    }
    // An exception on the way here skips this and leaves the workspace in place.
    if (!options.keep) fs::remove_all(options.dir);
    return status;
}

}  // namespace
}  // namespace quiltera::bench

int main(int argc, char** argv) {
    // As the programs do, so that the in-process peak is theirs.
    quiltera::KeepLargeBlocksApart();
    // Wrong arguments end with 2 and the usage text, other failures with 1. std::invalid_argument
    // has to be caught first, as it is a std::exception too. The limits RunCliBenchmark sets on
    // maps and entries arrive here the same way.
    try {
        const auto options = quiltera::bench::ParseOptions(argc, argv);
        if (options.help) {
            std::cout << quiltera::bench::kUsage;
            return 0;
        }
        quiltera::DiskFileSystem system;
        quiltera::DiskFileAccess disk(system);
        return quiltera::bench::Main(options, disk);
    } catch (const std::invalid_argument& e) {
        std::cerr << "quiltera-bench: " << e.what() << '\n' << quiltera::bench::kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "quiltera-bench: " << e.what() << '\n';
        return 1;
    }
}
