// Fixture map directories for the safety tests, built in a fresh temporary folder that goes
// when the test ends: a main map directory and three source maps as a join takes them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/file_access.h"
#include "operations/outcome.h"
#include "tests/join/workspace.h"
#include "tests/support/local_disk.h"
#include "tests/temp_dir.h"

namespace quiltera::testing {

// maps/main and the source maps maps/a, maps/b and maps/c, each with map.ini, export.cfg (two
// layers, one group, one point-of-interest category, a colour line) and two layer files.
// Map a's map.ini and export.cfg end their lines in LF alone, map c has no basemap.ini yet,
// so restores must bring back other line ends and remove files the run made.
struct MapFixture {
    MapFixture();

    std::filesystem::path Root() const { return dir.path() / "maps"; }
    std::string Dir(std::string_view name) const { return PathUtf8(Root() / name); }  // maps/<name>
    std::vector<std::string> Sources() const { return {Dir("a"), Dir("b"), Dir("c")}; }
    // The join of these maps as every face runs it (RunWriting) through `disk`, its set in
    // `root`; throws what the run throws.
    Outcome JoinInBackupSet(FileAccess& disk, const std::filesystem::path& root) const;

    TempDir dir;
    std::string main;
};

// The disk, for a test that makes a backup set of its own beside a run.
inline FileAccess& TheDisk() {
    static LocalDisk disk;
    return disk;
}

}  // namespace quiltera::testing
