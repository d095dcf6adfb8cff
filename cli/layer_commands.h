// The editing of a map's layer properties from the command line, through the same core as the
// display-properties window:
//   layers DIR                 prints the layer list as the window holds it, one "k=value" a
//                              line, k counting the entry lines of "[LAYERS]" from 0
//   layer DIR INDEX [--name1 T] [--name2 T] [--colour T] [--style T]
//                   [--level SETTING FIELD LEVEL]... [--dry-run]
//                              changes layer INDEX (the k that `layers` prints) through the
//                              window's rebuild and saves
//                              export.cfg as a Yes would, with a backup set; --dry-run
//                              previews the change and writes nothing (safety_commands.h).
// Exit statuses as for every command (commands.h): a text, index, setting, field or level that
// the window wouldn't take is a UsageError (2) and nothing is written; the window's and the
// edit's messages ("no detail info found", a level field that isn't a number, "Edit Map Layer
// Properties: ...") give 1.
#pragma once

#include <string>
#include <vector>

#include "fileaccess/file_access.h"

namespace quiltera::cli {

int RunLayers(const std::vector<std::string>& args, FileAccess& disk);
int RunLayer(const std::vector<std::string>& args, FileAccess& disk);

}  // namespace quiltera::cli
