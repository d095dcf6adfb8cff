// The main window: the four tabs "Copy", "Join", "Display Properties" and "Utilities", the
// workspace settings (main map directory and source map list, kept in the settings store
// between runs), the editing of the source map list, the Join and Unjoin buttons that hand the
// list to the core, and the line-order reversal.
//
// Every button handler runs inside RunGuarded: an exception ends the handler, is shown in the
// error box, and the window stays open.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "gui/main_window/tools_menu.h"
#include "gui/main_window/working_list.h"
#include "initext/string_list.h"
#include "operations/outcome.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace quiltera {

class FileAccess;
class LayerWindow;

// What a join or an unjoin left out, as the run told it: the maps without map.ini and the
// layer-named entries that aren't regular files.
struct LeftOutLists {
    std::vector<std::string> dirs;
    std::vector<std::filesystem::path> entries;
};

// Where the directory chooser starts when the main map directory box is empty; in the settings
// store it is also the mark of an empty source map slot.
inline const QString kDefaultMapDir = QStringLiteral("\\Program Files\\MobileMapper Office\\MAP");

// The question the Join and Unjoin buttons ask first.
inline const QString kCloseMmoPrompt =
    QStringLiteral("You must close mobile mapper\noffice before continuing.\nOK to continue?");

class MainWindow : public QWidget, public ToolsWindow {
    Q_OBJECT

public:
    // Builds every component, then loads the settings (LoadSettings). Throws what LoadSettings
    // throws. The settings are also saved when the desktop session ends. Every file of the
    // window's operations goes through `disk` (the program's), which must outlive the window.
    explicit MainWindow(FileAccess& disk, QWidget* parent = nullptr);
    // Saves the settings (SaveSettings) first; a failure is shown in the error box.
    ~MainWindow() override;

    // Components, owned by the window, in declaration order; each one's objectName is its name.
    QTabWidget* pages_;
    QWidget* copyPage_;
    QWidget* joinPage_;
    QLineEdit* mainDirEdit_;
    QLabel* mainDirLabel_;
    QPushButton* chooseMainDirButton_;
    QLabel* sourceMapsLabel_;
    QPushButton* addSourceMapButton_;
    QPushButton* joinButton_;
    QTabWidget* resultPages_;
    QWidget* newMainIniPage_;
    QPlainTextEdit* newMainIniMemo_;
    QWidget* mainExportCfgPage_;
    QPlainTextEdit* mainExportCfgMemo_;
    QPushButton* unjoinButton_;
    QListWidget* sourceMapList_;
    QPushButton* deleteSourceMapButton_;
    QWidget* displayPage_;
    QPushButton* editLayersButton_;
    QLabel* gpsOrderHint_;
    QLabel* mmoOrderHint_;
    QWidget* utilitiesPage_;
    QPlainTextEdit* utilitiesMemo_;
    QPushButton* reverseOrderButton_;
    QPushButton* moveUpButton_;
    QPushButton* moveDownButton_;
    // What the last run did, at the bottom of the window.
    QStatusBar* statusBar_;

    // Handlers, fired by the button of the same number. They throw; the buttons run them
    // guarded.
    // "Join": confirm, SaveSettings, the working list without the main map directory, the join.
    void onJoinClicked(QObject* sender);
    // "[..]": choose the main map directory (from mainDirEdit_, or the default when it is empty).
    void onChooseMainDirClicked(QObject* sender);
    // "Add": choose a directory and append it; mapCount_ becomes the item count either way.
    void onAddSourceMapClicked(QObject* sender);
    // "Unjoin": confirm, SaveSettings, the working list of every item, the unjoin.
    void onUnjoinClicked(QObject* sender);
    // "Delete": remove the selected item, SaveSettings, nothing selected afterwards.
    void onDeleteSourceMapClicked(QObject* sender);
    // "Edit map layers display properties": EditMapLayers.
    void onEditLayersClicked(QObject* sender);
    // "Reverse order": the lines of utilitiesMemo_ in the opposite order.
    void onReverseOrderClicked(QObject* sender);
    // "Move up" / "Move down": swap the selected item with its neighbour, SaveSettings, keep the
    // moved item selected. Nothing happens (nothing is saved) when there is no neighbour.
    void onMoveUpClicked(QObject* sender);
    void onMoveDownClicked(QObject* sender);

    // The settings store into the window: mapCount_ from "NumMaps" (2 when missing), mainDirEdit_
    // from "MMOMapDir", sourceMapList_ from "Map1Dir".."Map<MapCount>Dir" leaving out values equal
    // to the default map directory (letter case counts). Throws quiltera::Error when the store
    // fails.
    void LoadSettings();
    // The window into the settings store: mapCount_ := item count, then "NumMaps", "MMOMapDir"
    // and one "Map%iDir" per item. Nothing is deleted. Throws quiltera::Error when the store
    // can't be written.
    void SaveSettings();

    // Run the core join / unjoin with this window as host (messages in a message box, the
    // settings saved and reloaded, newMainIniMemo_ and mainExportCfgMemo_ filled, and after the run
    // a box naming the maps left out for want of a map.ini). mainDir and the entries are directory
    // texts in UTF-8; the core may shorten workingList.
    void JoinSourceMaps(const std::string& mainDir, StringList& workingList);
    void UnjoinSourceMaps(const std::string& mainDir, StringList& workingList);

    // Edits the layer display properties of the map in mapDir in the layer window (see
    // SetLayerWindow). Throws quiltera::Error when there is none.
    void EditMapLayers(const QString& mapDir);

    // mapCount_ as last counted.
    int CurrentMapCount() const { return mapCount_; }

    // Appends `folders` to sourceMapList_ as "Add" appends a chosen one; mapCount_ becomes the
    // count.
    void AddSourceMaps(const QStringList& folders);
    // Puts `text` in the status bar, in place of what the run before told.
    void ShowStatus(const QString& text) override;

    // What the Tools menu takes: the main map directory, the items of the source map list, and
    // the Join (LeaveOutMainDir) or Unjoin (AllItems) button's caption and click.
    QWidget& Window() override { return *this; }
    QString MainDir() const override;
    QStringList SourceMaps() const override;
    QString RunCaption(WorkingListRule rule) const override;
    void StartRun(WorkingListRule rule) override;
    // The files the window's operations use: the disk unless SetFileAccess set others.
    FileAccess& Files() override;

    // The file access the join and the unjoin use: the disk unless `files` (not owned) is set;
    // nullptr puts the disk back.
    void SetFileAccess(FileAccess* files);
    // The layer window the layer edit opens (not owned; it must outlive this window's use of
    // it); nullptr takes it away.
    void SetLayerWindow(LayerWindow* window) { layerWindow_ = window; }

private:
    // The controls of each tab, in the order the tests and the tab order expect.
    void BuildForm();
    void BuildPages();
    void BuildJoinPage();
    void BuildJoinControls();
    void BuildInnerPages();
    void LabelJoinControls();
    void LayOutJoinPage();
    void BuildDisplayPage();
    void BuildUtilitiesPage();
    void SetTabOrder();
    void WireHandlers();
    // mainDirEdit_'s text, or the default map directory when it is empty.
    QString ChooserStartDir() const;
    // The Join button for LeaveOutMainDir, else the Unjoin button.
    QPushButton* RunButton(WorkingListRule rule) const;
    // The selected index of sourceMapList_, or -1.
    int SelectedSourceMap() const;
    // Both Move buttons: exchange items i and j, save, select j.
    void SwapSourceMaps(int i, int j);
    // Both Join and Unjoin buttons after the prompt.
    void RunOnSourceMaps(WorkingListRule rule,
                         void (MainWindow::*operation)(const std::string&, StringList&));
    // The join or the unjoin off the window's thread, behind the progress dialog; afterwards
    // the box of the maps it left out, whatever its outcome, with the check's findings.
    void RunInBackground(bool join, const std::string& mainDir, StringList& workingList);
    // RunInBackground's run and what the window says of its outcome, which it returns.
    Outcome RunTellingOutcome(bool join, const std::string& mainDir, const StringList& workingList,
                              LeftOutLists& leftOut);
    void SetToolTips();

    int mapCount_ = 0;
    FileAccess& disk_;
    FileAccess* files_ = nullptr;
    LayerWindow* layerWindow_ = nullptr;
};

}  // namespace quiltera
