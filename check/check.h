// The check of a workspace: whether the main map and its source maps are as a correct join (or
// a correct unjoin) leaves them, so that what goes to the receiver is right. It reads through
// the file-access seam and never writes.
//
// Joined (the main map.ini references two maps or more), the rules are the join's: the main
// map.ini references each map once, in order; every map's basemap.ini is a byte-for-byte copy
// of it; no identifier is held by two layer files and each map's lie in the range the join
// gives it; the merged export.cfg's sections are counted and numbered right, its layer lines
// are well-formed, its colour line names existing layers, and no later map's name repeats an
// earlier map's (the join would have renamed it). Unjoined, each map's identifiers start at
// 1000. Either way: every layer file is readable, no unfinished backup set stands in the way
// of the next run, and the layer files the next run renumbers can be written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "check/finding.h"
#include "fileaccess/file_access.h"

namespace quiltera {

struct CheckRequest {
    std::string mainDir;               // directory text (map_files.h)
    std::vector<std::string> sources;  // in join order; empty: found from the references
    std::filesystem::path backupRoot;  // where the backup sets are (BackupRoot()); empty: none
    // The set of the run that this check ends (the check after a join): it closes after the
    // check, so it isn't a set the next run would meet.
    std::string endingSet;
};

// Checks the workspace. With sources, exactly those maps in that order (those equal to the
// main map are a finding and left out, as the join leaves them out). Without, each reference
// of the main map.ini is looked for beside the main map's folder (a reference keeps only the
// folder's last name); one not found there is a note. A main map without map.ini is the one
// finding. Throws quiltera::Error when a file that exists can't be read, or the backup sets
// can't be listed.
CheckReport CheckWorkspace(const CheckRequest& request, FileAccess& files);

}  // namespace quiltera
