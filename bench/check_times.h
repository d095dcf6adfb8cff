// What the check of a workspace and a run's read-back of its own writes cost, next to the join
// they follow (see README.md, Benchmark).
#pragma once

#include "bench/io_floor.h"
#include "bench/synthetic_maps.h"
#include "fileaccess/file_access.h"

namespace quiltera::bench {

// The check of the joined workspace `ws` (no backup sets looked at), in seconds. Throws
// std::runtime_error when the workspace isn't sound.
double CheckSeconds(const Workspace& ws, FileAccess& disk);

// The work a run's verification adds to the join that has just run on `ws`: the SHA-256 of
// each text it wrote (taken as it is written) and the read-back of every text, with its
// SHA-256, and of the identifier of every layer file it renumbered (`renumbered`). In seconds.
double VerificationSeconds(const Workspace& ws, const LayerFiles& renumbered, FileAccess& disk);

}  // namespace quiltera::bench
