// What a check of a workspace tells: its findings (each a fault with the place it stands and
// what to do about it) and its notes (what it had to guess and couldn't confirm).
//
// Every text is UTF-8: paths as PathUtf8 gives them, texts quoted from the map files through
// MessageBytes.
#pragma once

#include <string>
#include <vector>

namespace quiltera {

struct Finding {
    // "reference", "copy", "identifier", "config", "name", "safety"; a note is "note".
    std::string kind;
    // "error" (the map on the receiver would be wrong), "warning" (the next run would refuse
    // or fail), "note" (not a fault).
    std::string severity;
    std::string map;   // the map directory it concerns, as given or found; empty: the workspace
    std::string file;  // the file it stands in; empty when none
    int line = 0;      // 1-based line in `file`; 0 when none
    std::string message;
    std::string remedy;  // what to do; empty for notes

    bool operator==(const Finding&) const = default;
};

// The maps a check saw and what it found in them.
struct CheckReport {
    std::string mainDir;
    std::vector<std::string> maps;  // the workspace's maps, in join order
    bool joined = false;            // the main map.ini references two maps or more
    // Of the 65,536 identifiers a layer file can hold, those up to the highest one in use.
    int identifiersUsed = 0;
    std::vector<Finding> findings;  // notes included, in the order found

    // The findings that are faults (not notes).
    int FaultCount() const;
    bool Sound() const { return FaultCount() == 0; }
};

inline constexpr int kIdentifierCapacity = 65536;

}  // namespace quiltera
