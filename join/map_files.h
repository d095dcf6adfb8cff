// The files of a map directory as the join and the unjoin name them, and the map references
// of the main map.ini's "[ADD_MAPS_REF]" section, built and cleared by one function each for
// both operations.
//
// A directory text is a map directory as the user gave it, UTF-8 (the window and the command
// line convert to it); it is kept as it is for messages and turned into a path only here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/file_access.h"
#include "initext/string_list.h"

namespace quiltera {

// The directory named by a directory text.
std::filesystem::path MapDirPath(const std::string& dirText);

// The file `fileName` ("map.ini", "export.cfg" ...) inside the directory named by `dirText`,
// joined with the platform's separator.
std::filesystem::path MapFilePath(const std::string& dirText, std::string_view fileName);

// The map reference of the directory as entry `number`: "<number>=\<name>\map.ini", where
// <name> is the directory's last name component ('\' and '/' both separate, trailing
// separators are ignored, "." and "name/.." steps are taken out first, so "Maps/M0/sub/.."
// gives "\M0\map.ini") in Windows-1252. Nullopt when the text has no component before its
// last one ("Coast", "\Coast", "/Coast", "C:\", "Maps/.."), its last one is still ".."
// ("../.."), or the name isn't UTF-8 with a Windows-1252 form or holds a control character
// (0x00-0x1F, 0x7F: a line break, a tab).
std::optional<std::string> MapReference(const std::string& dirText, int number);

// Readies the reference list of a main map.ini: adds an empty line and "[ADD_MAPS_REF]" when
// the header is missing (after the key/value lines of "[VERSION]" (KeyValueLinesEnd), so two
// lines below it for the usual one key line, at the end when "[VERSION]" is the last line, at
// the top when there is no "[VERSION]"), then deletes the run of entry lines directly below the
// header. Returns the index of the line below the header, where references go.
int ClearMapReferences(StringList& mapIni);

// The message of a failed copy: `text`, then ": " and the reason when there is one
// ("error copying basemap.ini name for map D:\Maps\Coast: No space left on device").
std::string CopyFailureText(const std::string& text, const CopyResult& copy);

// Deletes every entry whose directory holds no map.ini (an empty text names no directory);
// the others keep their order. Returns the deleted entries, in list order.
std::vector<std::string> DropMapsWithoutIni(StringList& list, FileAccess& files);

// The join's working list: the sources in order, duplicates kept, without those equal to
// mainDir with letter case ignored (compared as Windows-1252 when both texts have that form,
// byte for byte otherwise) and without those naming mainDir's directory under another
// spelling ("Main/", "./Main", a link; SameDirectory).
StringList JoinWorkingList(FileAccess& files, const std::string& mainDir,
                           const std::vector<std::string>& sources);

// The position of the first entry that names the directory of an earlier one (SameDirectory),
// or nullopt.
std::optional<int> FirstRepeatedMap(FileAccess& files, const StringList& list);

}  // namespace quiltera
