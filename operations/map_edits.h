// The runs that change one map: the rebase of its layer identifiers and the edit of its
// layers' display properties, each end to end through RunWriting.
#pragma once

#include <string>

#include "dispprop/layer_edit.h"
#include "fileaccess/file_access.h"
#include "operations/outcome.h"
#include "operations/writing_run.h"

namespace quiltera {

// The rebase of the layer files of `dir` to start at `base` (0..65535), as the run "rebase".
// Failed: "REBASE FAIL: ..." (the map's files can't be written safely, or the rebase can't be
// made). The layer-named entries left out are in the outcome, also on a failure. Done: the
// RebaseSummary line.
Outcome RebaseMap(const std::string& dir, int base, const RunOptions& options, FileAccess& disk,
                  RunHost& host);

// The edit of the layers of the map in `dir` (EditLayerProperties) as the run "layer". The
// editor (the window, or the command line's change) edits through `editor`, which is also
// asked "Save changes?". The locks are taken before the file is loaded and held until the
// edit has ended, so that no other run changes the file under the editor; the backup set is
// made only by the save. Done: saved, the LayerSummary line. Failed: not saved; `message` is
// the edit's failure ("Edit Map Layer Properties: ...", "no detail info found", ...) or empty
// when the user didn't save.
Outcome EditMapLayers(const std::string& dir, const RunOptions& options, FileAccess& disk,
                      LayerEditHost& editor, RunHost& host);

}  // namespace quiltera
