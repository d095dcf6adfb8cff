// The I/O floor of the join and the unjoin: the least the same file work costs, done with the
// platform's plain calls in the operation's own order. Both the in-process timings and the runs
// through the command-line tool are measured against it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/synthetic_maps.h"
#include "fileaccess/file_access.h"

namespace quiltera::bench {

// The wall-clock seconds of `work`, after everything written before it is on disk.
double Seconds(const std::function<void()>& work);

// The size of the file `name` in the map directory `dir`.
std::uintmax_t SizeOf(const std::string& dir, const char* name);

// Per map, its layer files when their identifiers don't start at the map's base yet (the files
// that a renumbering to that base rewrites); empty for the others.
using LayerFiles = std::vector<std::vector<std::filesystem::path>>;
LayerFiles FilesToRenumber(const std::vector<std::string>& maps, const std::vector<int>& bases,
                           FileAccess& disk);

// The bases a join renumbers each map to (-1 for map 0, which keeps its identifiers) and those
// of an unjoin, for `entries` layers per map.
std::vector<int> JoinBases(std::size_t maps, int entries);
std::vector<int> UnjoinBases(std::size_t maps);

// The floor of the join, in the join's order: read map.ini and write it durably over itself
// and each basemap.ini; read every export.cfg, renumbering each map's layer files after its
// own; write the merged export.cfg (of `mergedSize` bytes) durably. Returns its seconds.
double JoinFloor(const Workspace& ws, std::uintmax_t mergedSize, const LayerFiles& layers);

// The floor of the unjoin, in the unjoin's order: read map.ini; from the last map to the first
// renumber its layer files and write its basemap.ini durably; write the main map.ini durably;
// copy map 0's export.cfg durably. Returns its seconds.
double UnjoinFloor(const Workspace& ws, const LayerFiles& layers);

// The durable floors: the same work as a run that survives a power cut does it at the least.
// Every input read; a journal of the old state (`journalSize` bytes) written and synced once
// with its folder, before the first in-place write; the texts written durably; the layer
// identifiers written on up to 8 threads, each write's writeback started on its thread; one
// sync of the file system; then a synced mark that the run is finished. Returns its seconds.
double DurableJoinFloor(const Workspace& ws, std::uintmax_t mergedSize, const LayerFiles& layers,
                        std::uintmax_t journalSize);
double DurableUnjoinFloor(const Workspace& ws, const LayerFiles& layers,
                          std::uintmax_t journalSize);

}  // namespace quiltera::bench
