// The join and the unjoin of a main map and its source maps, end to end: the plan, the run
// (RunWriting), and after a run that went to its end the check of its result. The face's
// JoinHost shows the run as it goes (the two new texts, the progress, the settings round
// trip, the entries left out as they are found); the failure and the lists of what was left
// out come back in the outcome.
#pragma once

#include <string>

#include "fileaccess/file_access.h"
#include "initext/string_list.h"
#include "join/join_host.h"
#include "operations/outcome.h"
#include "operations/writing_run.h"

namespace quiltera {

struct SourceMapsRequest {
    std::string mainDir;     // directory text (map_files.h)
    StringList workingList;  // the maps in join order, as the face built the list
    RunOptions options;
    bool checkResult = true;  // check the result of a run that went to its end
};

// The join: RunWriting "join" with JoinSourceMaps. Done: the JoinSummary line and, with
// checkResult, the check's report of the result (`findings`; notes included). The outcome's
// left-out lists are the run's, whatever its end. Throws as RunWriting does, and
// quiltera::Error as the check does.
Outcome JoinMaps(const SourceMapsRequest& request, FileAccess& disk, JoinHost& display,
                 RunHost& host);
// The unjoin the same way, with UnjoinSourceMaps and the UnjoinSummary line.
Outcome UnjoinMaps(const SourceMapsRequest& request, FileAccess& disk, JoinHost& display,
                   RunHost& host);

}  // namespace quiltera
