// The layer files of a backup set in a compact form, as the recorder keeps a plan's thousands
// of them while the run goes on: each directory once, and per file its name and identifiers,
// without a path object or a block of the heap of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quiltera {

struct LayerTable {
    struct Row {
        std::uint32_t dir = 0;                        // into `dirs`
        std::filesystem::path::string_type name;      // the file name alone, in the platform's form
        int oldId = -1;                               // the identifier before the run
        std::uint32_t firstWritten = 0, written = 0;  // the run's identifiers in `writtenIds`
    };
    std::vector<std::filesystem::path> dirs;  // absolute and normalised
    std::vector<Row> rows;                    // the files of one directory side by side
    std::vector<int> writtenIds;              // each row's, in the order the run wrote them

    std::span<const int> WrittenIds(const Row& row) const {
        return {writtenIds.data() + row.firstWritten, row.written};
    }
};

}  // namespace quiltera
