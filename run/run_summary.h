// The one line that tells what a run that went to its end did, the same in the window's status
// bar and on the command line's stderr. Directory texts and set names are UTF-8, as the core
// holds them; so is the result. A run that wrote nothing has no backup set, and its line names
// none.
#pragma once

#include <cstddef>
#include <string>

namespace quiltera {

// "Joined 4 maps into MAIN (backup set SET)".
std::string JoinSummary(std::size_t maps, const std::string& mainDir, const std::string& set);
// "Unjoined 4 maps of MAIN (backup set SET)".
std::string UnjoinSummary(std::size_t maps, const std::string& mainDir, const std::string& set);
// "Saved layers of DIR (backup set SET)".
std::string LayerSummary(const std::string& mapDir, const std::string& set);
// "Rebased the layer files of DIR to start at BASE (backup set SET)".
std::string RebaseSummary(const std::string& dir, int base, const std::string& set);
// "Restored 3 files of the backup set RESTORED (backup set SET)": `set` is the restore's own.
std::string RestoreSummary(std::size_t files, const std::string& restored, const std::string& set);

}  // namespace quiltera
