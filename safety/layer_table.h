// The layer files of a backup set in a compact form, as the recorder keeps a plan's thousands
// of them while the run goes on: each directory once, and per file its name and identifiers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace quiltera {

struct LayerTable {
    struct Row {
        std::uint32_t dir = 0;        // into `dirs`
        std::filesystem::path name;   // the file name alone
        int oldId = -1;               // the identifier before the run
        std::vector<int> writtenIds;  // each identifier the run wrote, in order
    };
    std::vector<std::filesystem::path> dirs;  // absolute and normalised
    std::vector<Row> rows;                    // the files of one directory side by side
};

}  // namespace quiltera
