// The checks that keep a run's writes on the map files it means, made before its first write.
// Map folders come from anyone: a text that is a link would have the run write through it to
// a file elsewhere, and a layer file with a second name would change under that name too,
// where the in-place write of its identifier can't be undone by renaming.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera {

struct MapFilesCheck {
    // The text of the first fault (after the run's "JOIN FAIL: " ...), nullopt when none.
    std::optional<std::string> failure;
    // The layer-named entries the listings left out (LayerListing), map by map.
    std::vector<std::filesystem::path> leftOut;
};

// Checks, through `files`:
//   - each of `texts` (the map.ini, basemap.ini and export.cfg files the run would replace) is
//     missing or a regular file, or fails "map file is a link or not a regular file: " + it;
//     a regular one may have other names, since its replacement takes only its own;
//   - the layer files of the `mapDirs` (directory texts; two naming one directory,
//     SameDirectory, count once): one file under two of their names fails "layer file under
//     two names: " + the first + " and " + the second, in the order met; then a file with
//     more than one name fails "layer file has more than one name: " + it.
// Files are named by their paths in UTF-8, escaped as MessageUtf8 does.
MapFilesCheck CheckMapFiles(FileAccess& files, const std::vector<std::filesystem::path>& texts,
                            const std::vector<std::string>& mapDirs);

// The line that names an entry left out: "left out, a link or not a regular file: " + it.
std::string LeftOutText(const std::filesystem::path& entry);

}  // namespace quiltera
