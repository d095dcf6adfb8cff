/*
 * Repeats the file work of a join or an unjoin with plain reads and writes and returns the seconds
 * it took. The serial floors go map by map on one thread; the durable ones pass their reads and
 * writes to Durably, which sets a journal before the writes and a sync and a mark after them.
 * FilesToRenumber supplies the layer files to touch and has to be called before the real operation
 * changes their identifiers. Texts go to floor.* files, so the workspace's own texts aren't
 * overwritten, whereas its layer files are written themselves.
 */
#include "bench/io_floor.h"

#include <algorithm>
#include <chrono>

#include "bench/platform.h"
#include "fileaccess/file_access.h"
#include "join/layer_ids.h"
#include "join/map_files.h"
#include "parallel/parallel_parts.h"

namespace quiltera::bench {
namespace fs = std::filesystem;
namespace {

void Renumber(const std::vector<fs::path>& layers) {
    for (const auto& file : layers) ReadAndWriteLayerId(file);
}

// Every map's layer files at once, spread over the threads a run gives them.
void RenumberOnThreads(const LayerFiles& layers) {
    // One flat list lets a part span several maps, so a map with many files doesn't tie up a
    // single thread. It holds pointers into `layers`, which must stay unchanged until the call
    // returns.
    std::vector<const fs::path*> files;
    for (const auto& map : layers) {
        for (const auto& file : map) files.push_back(&file);
    }
    ForEachPart(files.size(), 128, LayerFileThreads(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) ReadAndWriteLayerIdStartingWriteback(*files[i]);
    });
}

// What a durable run does around its own writes: the journal first, the mark last.
double Durably(const Workspace& ws, std::uintmax_t journalSize, const std::function<void()>& reads,
               const std::function<void()>& writes) {
    return Seconds([&] {
        reads();
        WriteDurably(MapFilePath(ws.mainDir, "floor.journal"), journalSize);
        writes();
        // RenumberOnThreads only starts the writeback of the identifiers. Without this sync the
        // mark could reach the disk before them.
        SyncFileSystemOf(MapDirPath(ws.mainDir));
        WriteDurably(MapFilePath(ws.mainDir, "floor.done"), 64);
    });
}

}  // namespace

double Seconds(const std::function<void()>& work) {
    FlushAll();
    // The clock starts after the flush, whose cost belongs to earlier work. steady_clock doesn't
    // jump when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::uintmax_t SizeOf(const std::string& dir, const char* name) {
    return fs::file_size(MapFilePath(dir, name));
}

LayerFiles FilesToRenumber(const std::vector<std::string>& maps, const std::vector<int>& bases,
                           FileAccess& disk) {
    LayerFiles files(maps.size());
    for (std::size_t m = 0; m < maps.size(); ++m) {
        auto layers = LayerFilesOf(maps[m]);
        // One more than the largest 16-bit identifier, so the first file read always replaces it.
        // A map without layer files gets an empty list in either case.
        int smallest = 65536;
        for (const auto& file : layers) smallest = std::min(smallest, disk.ReadLayerId(file));
        if (smallest != bases[m]) files[m] = std::move(layers);
    }
    return files;
}

std::vector<int> JoinBases(std::size_t maps, int entries) {
    std::vector<int> bases;
    // Each map gets a range of `entries` identifiers: with 3000 entries, map 2 starts at
    // kFirstLayerId + 6000.
    for (std::size_t m = 0; m < maps; ++m)
        bases.push_back(m == 0 ? -1 : kFirstLayerId + static_cast<int>(m) * entries);
    return bases;
}

std::vector<int> UnjoinBases(std::size_t maps) { return std::vector<int>(maps, kFirstLayerId); }

double JoinFloor(const Workspace& ws, std::uintmax_t mergedSize, const LayerFiles& layers) {
    // Looked up before the clock starts, so the floor doesn't pay for it.
    const auto mapIniSize = SizeOf(ws.mainDir, "map.ini");
    return Seconds([&] {
        ReadAll(MapFilePath(ws.mainDir, "map.ini"));
        WriteDurably(MapFilePath(ws.mainDir, "floor.ini"), mapIniSize);
        for (const auto& dir : ws.maps) WriteDurably(MapFilePath(dir, "floor.ini"), mapIniSize);
        for (std::size_t m = 0; m < ws.maps.size(); ++m) {
            ReadAll(MapFilePath(ws.maps[m], "export.cfg"));
            Renumber(layers[m]);
        }
        WriteDurably(MapFilePath(ws.mainDir, "floor.cfg"), mergedSize);
    });
}

double UnjoinFloor(const Workspace& ws, const LayerFiles& layers) {
    const auto mapIniSize = SizeOf(ws.mainDir, "map.ini");
    // Needs at least one map.
    const auto cfgSize = SizeOf(ws.maps[0], "export.cfg");
    return Seconds([&] {
        ReadAll(MapFilePath(ws.mainDir, "map.ini"));
        // Counts down without wrapping below zero: three maps are visited as 2, 1, 0.
        for (std::size_t m = ws.maps.size(); m-- > 0;) {
            Renumber(layers[m]);
            WriteDurably(MapFilePath(ws.maps[m], "floor.ini"), mapIniSize);
        }
        WriteDurably(MapFilePath(ws.mainDir, "floor.ini"), mapIniSize);
        ReadAll(MapFilePath(ws.maps[0], "export.cfg"));
        WriteDurably(MapFilePath(ws.mainDir, "floor.cfg"), cfgSize);
    });
}

double DurableJoinFloor(const Workspace& ws, std::uintmax_t mergedSize, const LayerFiles& layers,
                        std::uintmax_t journalSize) {
    const auto mapIniSize = SizeOf(ws.mainDir, "map.ini");
    // All inputs are read before the journal is written, whereas JoinFloor reads each export.cfg
    // just before it renumbers that map.
    const auto reads = [&] {
        ReadAll(MapFilePath(ws.mainDir, "map.ini"));
        for (const auto& dir : ws.maps) ReadAll(MapFilePath(dir, "export.cfg"));
    };
    return Durably(ws, journalSize, reads, [&] {
        WriteDurably(MapFilePath(ws.mainDir, "floor.ini"), mapIniSize);
        for (const auto& dir : ws.maps) WriteDurably(MapFilePath(dir, "floor.ini"), mapIniSize);
        RenumberOnThreads(layers);
        WriteDurably(MapFilePath(ws.mainDir, "floor.cfg"), mergedSize);
    });
}

double DurableUnjoinFloor(const Workspace& ws, const LayerFiles& layers,
                          std::uintmax_t journalSize) {
    const auto mapIniSize = SizeOf(ws.mainDir, "map.ini");
    const auto cfgSize = SizeOf(ws.maps[0], "export.cfg");
    const auto reads = [&] {
        ReadAll(MapFilePath(ws.mainDir, "map.ini"));
        ReadAll(MapFilePath(ws.maps[0], "export.cfg"));
    };
    return Durably(ws, journalSize, reads, [&] {
        // The identifiers come before the ini texts here; in the durable join they come after
        // them.
        RenumberOnThreads(layers);
        for (const auto& dir : ws.maps) WriteDurably(MapFilePath(dir, "floor.ini"), mapIniSize);
        WriteDurably(MapFilePath(ws.mainDir, "floor.ini"), mapIniSize);
        WriteDurably(MapFilePath(ws.mainDir, "floor.cfg"), cfgSize);
    });
}

}  // namespace quiltera::bench
