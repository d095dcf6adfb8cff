/*
 * Builds the closing line of each kind of run from its counts and directory names. Each function
 * puts its sentence together and passes it through WithSet, which adds the backup set's name.
 */
#include "run/run_summary.h"

namespace quiltera {
namespace {

// Only 1 takes the singular: 1 gives "1 map", 0 gives "0 maps".
std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

// An empty set name leaves the text as it is, so no empty brackets show.
std::string WithSet(std::string text, const std::string& set) {
    if (!set.empty()) text += " (backup set " + set + ')';
    return text;
}

}  // namespace

std::string JoinSummary(std::size_t maps, const std::string& mainDir, const std::string& set) {
    return WithSet("Joined " + Count(maps, "map", "maps") + " into " + mainDir, set);
}

std::string UnjoinSummary(std::size_t maps, const std::string& mainDir, const std::string& set) {
    return WithSet("Unjoined " + Count(maps, "map", "maps") + " of " + mainDir, set);
}

std::string LayerSummary(const std::string& mapDir, const std::string& set) {
    return WithSet("Saved layers of " + mapDir, set);
}

std::string RebaseSummary(const std::string& dir, int base, const std::string& set) {
    return WithSet("Rebased the layer files of " + dir + " to start at " + std::to_string(base),
                   set);
}

std::string RestoreSummary(std::size_t files, const std::string& restored, const std::string& set) {
    return WithSet("Restored " + Count(files, "file", "files") + " of the backup set " + restored,
                   set);
}

}  // namespace quiltera
