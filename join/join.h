// The join and the unjoin of map directories.
//
// mainDir and the entries of workingList are directory texts as the user gave them (platform
// encoding: UTF-8 on Linux). Both operations drop from workingList the entries without a
// map.ini (the list keeps that removal whatever the outcome), report an expected failure once
// through host.ShowMessage and stop; what was written before stays. Unexpected failures (a file
// that can't be read or written, a count that isn't a number) throw quiltera::Error.
// Returns true on success, false after an expected failure was shown.
#pragma once

#include <string>

#include "initext/string_list.h"
#include "join/file_access.h"
#include "join/join_host.h"

namespace quiltera {

bool JoinSourceMaps(const std::string& mainDir, StringList& workingList, JoinHost& host,
                    FileAccess& files);

bool UnjoinSourceMaps(const std::string& mainDir, StringList& workingList, JoinHost& host,
                      FileAccess& files);

}  // namespace quiltera
