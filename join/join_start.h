// The first steps that the join and the unjoin share, up to the main map.ini with its old map
// references removed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fileaccess/file_access.h"
#include "initext/string_list.h"
#include "join/join_host.h"

namespace quiltera {

struct MainMapIni {
    StringList lines;  // the main map.ini without old references
    int referencesAt;  // the line below "[ADD_MAPS_REF]"
};

// Whether a run takes the same directory twice in its working list.
enum class RepeatedMaps {
    Refuse,  // the join: it would merge and renumber that map twice
    Allow,   // the unjoin: doing a map twice gives what doing it once does
};

// Checks the main map.ini (an empty mainDir names none; "map.ini doesn't exist in mmo map
// directory: " + mainDir), drops the maps without map.ini from workingList (telling
// host.LeftOut which), runs the settings round trip, needs two maps left and, with
// RepeatedMaps::Refuse, no directory twice ("duplicate entry for map " + the later entry as
// listed; FirstRepeatedMap), checks the files the run would write (CheckMapFiles: the main
// map.ini and export.cfg, each map's basemap.ini and layer files; the entries left out go to
// host.ShowLeftOutEntries, a fault is a failure), then loads the main map.ini and clears its
// references (ClearMapReferences). An expected failure is shown as failPrefix ("JOIN FAIL: ",
// "SPLIT FAIL: ") + its text, and the result is nullopt. Throws quiltera::Error when the main
// map.ini can't be read.
std::optional<MainMapIni> StartJoinRun(std::string_view failPrefix, const std::string& mainDir,
                                       StringList& workingList, JoinHost& host, FileAccess& files,
                                       RepeatedMaps repeated);

}  // namespace quiltera
