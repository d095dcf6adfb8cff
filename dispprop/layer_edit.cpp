/*
 * Loads a map's export.cfg, lets a host edit its layer list and saves the file if the host agrees.
 * LoadLayerFile fills a LayerFile, whose count and lines are needed again when the list is written
 * back. All edits stay in memory until the answer is Yes.
 */
#include "dispprop/layer_edit.h"

#include <new>

#include "error/error.h"
#include "initext/message_text.h"
#include "initext/section_toolkit.h"
#include "join/map_files.h"
#include "os/path_utf8.h"

namespace quiltera {
namespace {

constexpr std::string_view kHeader = "[LAYERS]";
constexpr std::string_view kCountKey = "NUMBER";
constexpr int kCountOffset = 1;

}  // namespace

std::filesystem::path ExportCfgPath(const std::string& mapDir) {
    return MapFilePath(mapDir, "export.cfg");
}

bool LoadLayerFile(const std::string& mapDir, LayerEditHost& host, FileAccess& files,
                   LayerFile& file) {
    file.path = ExportCfgPath(mapDir);
    if (!files.FileExists(file.path)) {
        host.ShowMessage(std::string(kNoExportCfgMessage) + PathUtf8(file.path));
        return false;
    }
    // Tested before reading, so a link is refused before any editing starts.
    if (files.Examine(file.path).kind != FileFacts::Kind::Regular) {
        host.ShowMessage(std::string(kLinkedExportCfgMessage) + MessageUtf8(PathUtf8(file.path)));
        return false;
    }
    try {
        // Only running out of memory becomes a message here; other read errors pass to the caller.
        file.lines = files.ReadText(file.path);
    } catch (const std::bad_alloc&) {
        host.ShowMessage(std::string(kNoMemoryMessage));
        return false;
    }
    file.count = 0;
    try {
        ReadNumberedBlock(kHeader, kCountKey, kCountOffset, file.layers, file.lines, file.count);
    } catch (const ConversionError& error) {
        // The error knows only its line, so the file's path is added before it goes on.
        throw error.In(FileLinePlace(file.path, error.Line()));
    }
    return true;
}

bool EditLayerProperties(const std::string& mapDir, LayerEditHost& host, FileAccess& files) {
    LayerFile file;
    if (!LoadLayerFile(mapDir, host, files, file)) return false;
    if (!host.EditLayers(file.layers)) return false;
    for (;;) {
        // Again after every round of editing: the lines' places don't change.
        WriteNumberedBlock(kHeader, kCountKey, kCountOffset, file.layers, file.lines, file.count);
        // Yes and No leave the loop. Cancel resumes editing on the same list, and the next round
        // writes it into file.lines before asking again.
        switch (host.AskSave(kSaveQuestion)) {
            case LayerEditHost::SaveAnswer::Yes:
                files.WriteText(file.path, file.lines);
                return true;
            case LayerEditHost::SaveAnswer::No:
                return false;
            case LayerEditHost::SaveAnswer::Cancel:
                if (!host.ResumeEditing(file.layers)) return false;
                break;
        }
    }
}

}  // namespace quiltera
