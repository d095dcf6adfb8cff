// The sentences an outcome carries that differ by face only in the way to the remedy they
// name: the command line names the command to type, the window the menu to open.
#pragma once

#include <cstddef>
#include <string>

#include "operations/outcome.h"
#include "run/run_guard.h"

namespace quiltera {

// A set a restore can put back before the run: unfinished, readable whole, its run never
// ended (one that ended is closed instead, one that is damaged can't tell its files).
bool RestorableFirst(const RunRefusal& refusal);

// DescribeRefusal and what the user of `face` can do about it. The window's text for a set
// that RestorableFirst would put back is the question whether to.
std::string RefusalText(const RunRefusal& refusal, Face face);

// The note to a run that stopped after it had changed `changed` (> 0) files, naming the set
// `set` that puts them back: the command line's, as a clause without its stop
// ("the run had changed 2 files before it stopped; quiltera-cli restore SET puts them back"),
// the window's as two sentences.
std::string StoppedNote(std::size_t changed, const std::string& set, Face face);

// "1 file", "3 files".
std::string FilesText(std::size_t count);

}  // namespace quiltera
