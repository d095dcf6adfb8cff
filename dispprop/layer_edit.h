// Editing the layer properties of one map: export.cfg is loaded whole, the entry lines of its
// "[LAYERS]" section (count key "NUMBER", offset 1) are handed to an editor (the display-
// properties window or the command line), written back over the lines they came from, and the
// file is saved when the user confirms. Standard library only; every file access goes through
// FileAccess.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "fileaccess/file_access.h"
#include "initext/string_list.h"

namespace quiltera {

inline constexpr std::string_view kNoExportCfgMessage =
    "Edit Map Layer Properties: export.cfg doesn't exist for map ";
inline constexpr std::string_view kLinkedExportCfgMessage =
    "Edit Map Layer Properties: export.cfg is a link or not a regular file: ";
inline constexpr std::string_view kNoMemoryMessage =
    "Edit Map Layer Properties: error allocating memory";
inline constexpr std::string_view kSaveQuestion = "Save changes?";

// What the edit needs of whoever runs it.
class LayerEditHost {
public:
    virtual ~LayerEditHost() = default;
    // An expected failure ("Edit Map Layer Properties: ..."): shown once, then the edit stops.
    virtual void ShowMessage(const std::string& text) = 0;
    // Edits the layer list in place (each item "i=value"). False abandons the edit: nothing is
    // written and no question is asked.
    virtual bool EditLayers(StringList& layers) = 0;
    // "Save changes?": true only for Yes.
    virtual bool ConfirmSave(std::string_view question) = 0;

    // The answers to "Save changes?" where the editor can be gone back to: Cancel keeps every
    // edit and edits on (ResumeEditing) before the question comes again.
    enum class SaveAnswer { Yes, No, Cancel };
    // By default ConfirmSave's two answers.
    virtual SaveAnswer AskSave(std::string_view question) {
        return ConfirmSave(question) ? SaveAnswer::Yes : SaveAnswer::No;
    }
    // After Cancel: edits the list on from where the editor left it, every edit as it was.
    // False abandons the edit as EditLayers's false does. By default EditLayers again.
    virtual bool ResumeEditing(StringList& layers) { return EditLayers(layers); }
};

// The map's export.cfg in memory with its layer list.
struct LayerFile {
    std::filesystem::path path;
    StringList lines;   // the whole file
    StringList layers;  // the "[LAYERS]" entries, "k=value", k counting the entry lines from 0
    int count = 0;      // the count line's value, -1 when it isn't a count line
};

// The configuration path of a map directory text (UTF-8, as map_files.h takes it).
std::filesystem::path ExportCfgPath(const std::string& mapDir);

// Loads mapDir's export.cfg and reads its layer list. False, after host.ShowMessage with
// kNoExportCfgMessage + the file's full path in UTF-8 (or kNoMemoryMessage), when there is no
// file or no memory for it, and with kLinkedExportCfgMessage + the path when the file is a link
// or not a regular file (it would be written elsewhere, or replaced). Throws quiltera::Error when
// the file can't be read, and ConversionError naming the file and line when the count value isn't
// an integer.
bool LoadLayerFile(const std::string& mapDir, LayerEditHost& host, FileAccess& files,
                   LayerFile& file);

// The whole edit: LoadLayerFile, host.EditLayers, the layer list written back over the lines it
// came from (a block line without "=" keeps its place), host.AskSave (on Cancel
// host.ResumeEditing, the list written back again and the question asked again), and on Yes the
// file saved whole with CR LF line ends. Nothing is written otherwise. True when the file was
// saved. Throws quiltera::Error as LoadLayerFile does, and when the file can't be written.
bool EditLayerProperties(const std::string& mapDir, LayerEditHost& host, FileAccess& files);

}  // namespace quiltera
