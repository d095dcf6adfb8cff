// The benchmark through the command-line tool: `quiltera-cli join` and `unjoin` run as a user
// runs them, each a process of its own, with the backup folder (QUILTERA_BACKUP_DIR, inside the
// workspace) already holding earlier sets of the same size, as it does after a few weeks of use.
#pragma once

#include <filesystem>

#include "bench/synthetic_maps.h"
#include "fileaccess/file_access.h"

namespace quiltera::bench {

struct CliBenchmark {
    WorkspaceShape shape;
    std::filesystem::path dir;  // must not exist yet; the workspaces are made below it
    std::filesystem::path cli;  // the quiltera-cli to run
    int runs = 5;
    int earlierSets = 20;  // backup sets made before the timed runs (at most the kept ones)
    bool keep = false;
    FileAccess& disk;  // the program's, for what the floors read of the maps
};

// Builds the workspaces (the shape; half the maps; half and all the entries at 20 layer files
// per map), fills each backup folder with earlier sets, then times `runs` rounds of a join and
// an unjoin, round by round across the workspaces, and prints the rows: join and unjoin
// against their I/O floor, the join at twice the entries and at twice the maps against the
// smaller join, the join's peak memory against 3 x merged export.cfg + 8 MiB, and the size of
// a join's backup-set bookkeeping (every file of the set but the stored texts <n>.old and
// <n>.new<k>) against those texts. Best and median of the rounds. Returns 0, or 1 when a run
// failed or the join's result is wrong. Throws std::runtime_error when a tool can't be run.
int RunCliBenchmark(const CliBenchmark& bench);

}  // namespace quiltera::bench
