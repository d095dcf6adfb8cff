// The facts of a map directory at a glance: its references, its sections' counts, its layer
// identifiers and its colour line, and which of the other maps looked at joins it. Reads
// through the file-access seam, never writes.
#pragma once

#include <string>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera {

struct MapInfo {
    std::string dir;  // directory text, as given
    bool hasMapIni = false;
    // A main map: its map.ini references a folder other than its own.
    bool mainMap = false;
    std::vector<std::string> references;  // folder names, UTF-8, in reference order
    // Entries of "[LAYERS]", "[GROUPS]", "[POI]" by their count lines; -1: no export.cfg, no
    // such section or no number.
    int layers = -1, groups = -1, poiCategories = -1;
    int layerFiles = 0;
    int unreadableLayerFiles = 0;
    int lowestId = -1, highestId = -1;  // -1: no readable layer file
    int idGaps = 0;                     // identifiers between lowest and highest held by none
    int colourEntries = -1;             // the LAY_COLOR count; -1: no colour line
    std::string joinedInto;             // the main map among the others that references it
};

// The facts of each of `dirs`, in that order. Throws quiltera::Error when a file that exists
// can't be read.
std::vector<MapInfo> ReadMapInfos(const std::vector<std::string>& dirs, FileAccess& files);

// The facts as text: a "map <dir>" line and indented lines under it, per map, "\n" after each.
std::string MapInfoText(const std::vector<MapInfo>& infos);

// The facts as one JSON document: an array of objects with the fields of MapInfo ("dir",
// "mainMap", "references", "layers", "groups", "poiCategories", "layerFiles",
// "unreadableLayerFiles", "lowestId", "highestId", "idGaps", "colourEntries", "joinedInto";
// -1 and empty texts as null).
std::string MapInfoJson(const std::vector<MapInfo>& infos);

}  // namespace quiltera
