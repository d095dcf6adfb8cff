// The main window's menu bar: "Tools" with "Preview Join...", "Preview Unjoin...", "Backups..."
// and "Check maps...". Each runs guarded, as the buttons do.
#pragma once

#include <QString>
#include <QStringList>

#include "fileaccess/file_access.h"
#include "gui/main_window/working_list.h"

class QWidget;

namespace quiltera {

// What the tools take from the window they sit in; the window's widgets stay its own.
class ToolsWindow {
public:
    virtual ~ToolsWindow() = default;
    // The window the menu bar goes on top of and the dialogs open over.
    virtual QWidget& Window() = 0;
    // The main map directory and the source map list, as the window shows them.
    virtual QString MainDir() const = 0;
    virtual QStringList SourceMaps() const = 0;
    // The caption of the button that runs the join (LeaveOutMainDir) or the unjoin (AllItems),
    // and that run started as its button starts it.
    virtual QString RunCaption(WorkingListRule rule) const = 0;
    virtual void StartRun(WorkingListRule rule) = 0;
    // Puts `text` in the window's status line.
    virtual void ShowStatus(const QString& text) = 0;
    // The files the menu's operations go through.
    virtual FileAccess& Files() = 0;
};

// Puts the menu bar on top of the window's layout.
void AddToolsMenu(ToolsWindow& window);

// "Preview Join..." / "Preview Unjoin...": the join or the unjoin on the inputs its button takes
// (MainDir, SourceMaps and the button's working-list rule), without the prompt and the settings
// round trip, recorded, in a PreviewDialog; its run button starts the window's Join / Unjoin.
void PreviewJoinClick(ToolsWindow& window);
void PreviewUnjoinClick(ToolsWindow& window);
// "Backups...": the BackupsDialog on BackupRoot().
void BackupsClick(ToolsWindow& window);
// "Check maps...": the check of MainDir and the maps of SourceMaps the join would take, in a
// CheckDialog.
void CheckMapsClick(ToolsWindow& window);

}  // namespace quiltera
