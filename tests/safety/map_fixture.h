// Fixture map directories for the safety tests, built in a fresh temporary folder that goes
// when the test ends: a main map directory and three source maps as a join takes them, and a
// snapshot of every file's bytes to compare trees with.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "join/join_host.h"

namespace quiltera::testing {

// Every regular file under a folder (path relative to it, '/'-separated) with its bytes.
using Tree = std::map<std::string, std::string>;

class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& Path() const { return root_; }
    std::filesystem::path operator/(std::string_view relative) const { return root_ / relative; }

private:
    std::filesystem::path root_;
};

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);
// The bytes of a layer file holding `id` in bytes 8 and 9, the other bytes a pattern.
std::string LayerBytes(int id);
int LayerIdOf(const std::string& bytes);
void MakeReadOnly(const std::filesystem::path& file);

Tree TreeOf(const std::filesystem::path& root);
// Makes the folder hold exactly `tree`: the files it lists get their bytes back, others go.
void ResetTree(const std::filesystem::path& root, const Tree& tree);
// `file` as a key of TreeOf(root).
std::string RelativeKey(const std::filesystem::path& file, const std::filesystem::path& root);

// maps/main and the source maps maps/a, maps/b and maps/c, each with map.ini, export.cfg (two
// layers, one group, one point-of-interest category, a colour line) and two layer files.
// Map a's map.ini and export.cfg end their lines in LF alone, map c has no basemap.ini yet,
// so restores must bring back other line ends and remove files the run made.
struct MapFixture {
    MapFixture();

    std::filesystem::path Root() const { return dir.Path() / "maps"; }
    std::string Dir(std::string_view name) const;  // the directory text of maps/<name>
    std::vector<std::string> Sources() const { return {Dir("a"), Dir("b"), Dir("c")}; }

    TempDir dir;
    std::string main;
};

}  // namespace quiltera::testing
