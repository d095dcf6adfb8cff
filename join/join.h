// The join and the unjoin of map directories.
//
// mainDir and the entries of workingList are directory texts as the user gave them, UTF-8
// (map_files.h). Both operations drop from workingList the entries without a map.ini (the list
// keeps that removal whatever the outcome; host.LeftOut hears which), report an expected
// failure once through host.ShowMessage and stop. Unexpected failures (a file that can't be
// read or written, a count that isn't a number) throw quiltera::Error.
// Returns true on success, false after an expected failure was shown.
//
// Every failure the inputs decide is found before the first write, for every map of the run,
// and the message is the one the order of the steps reaches first: the main map's files, the
// references, the write targets (a read-only one gives the error its write would give, or the
// copy's message with the reason), each map's export.cfg, the merges and counts, the layer
// identifiers. Such a run writes nothing; only a write that fails on the way (a full disk)
// stops a run part-way.
//
// Every file access goes through `files`, in this order of writes:
//   join:   main map.ini; each map's basemap.ini (a copy of it), first to last; the layer files
//           of each map, first to last; main export.cfg.
//   unjoin: for each map from the last to the first its layer files, then its basemap.ini;
//           main map.ini; main export.cfg (a copy of map 0's).
// Running either again after a failure (its cause removed) or after a success gives the files
// an undisturbed run gives.
#pragma once

#include <string>

#include "fileaccess/file_access.h"
#include "initext/string_list.h"
#include "join/join_host.h"

namespace quiltera {

// Makes the main map.ini reference every map of workingList, copies it over each map's
// basemap.ini, merges every map's export.cfg into the main one and renumbers the layer
// identifiers of maps 1 .. n-1 after those of the maps before them. Messages begin
// "JOIN FAIL: ".
bool JoinSourceMaps(const std::string& mainDir, StringList& workingList, JoinHost& host,
                    FileAccess& files);

// Makes the main map.ini reference map 0 alone, each map's basemap.ini reference that map alone,
// the main export.cfg a copy of map 0's, and every map's layer identifiers start at 1000.
// Messages begin "SPLIT FAIL: ".
bool UnjoinSourceMaps(const std::string& mainDir, StringList& workingList, JoinHost& host,
                      FileAccess& files);

}  // namespace quiltera
