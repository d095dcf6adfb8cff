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

#include "app/working_list.h"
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

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds every component, then loads the settings (LoadSettings). Throws what LoadSettings
    // throws. The settings are also saved when the desktop session ends.
    explicit TForm1(QWidget* parent = nullptr);
    // Saves the settings (SaveSettings) first; a failure is shown in the error box.
    ~TForm1() override;

    // Components, owned by the window, in declaration order; each one's objectName is its name.
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLineEdit* Edit1;
    QLabel* Label1;
    QPushButton* Button1;
    QLabel* Label2;
    QPushButton* Button2;
    QPushButton* Button6;
    QTabWidget* PageControl2;
    QWidget* TabSheet3;
    QPlainTextEdit* Memo1;
    QWidget* TabSheet6;
    QPlainTextEdit* Memo4;
    QPushButton* Button4;
    QListWidget* ListBox1;
    QPushButton* Button3;
    QWidget* TabSheet4;
    QPushButton* Button5;
    QLabel* Label3;
    QLabel* Label4;
    QWidget* TabSheet5;
    QPlainTextEdit* Memo2;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button9;
    // What the last run did, at the bottom of the window.
    QStatusBar* StatusBar1;

    // Handlers, fired by the button of the same number. They throw; the buttons run them
    // guarded.
    // "Join": confirm, SaveSettings, the working list without the main map directory, the join.
    void Button6Click(QObject* Sender);
    // "[..]": choose the main map directory (from Edit1, or the default when it is empty).
    void Button1Click(QObject* Sender);
    // "Add": choose a directory and append it; MapCount becomes the item count either way.
    void Button2Click(QObject* Sender);
    // "Unjoin": confirm, SaveSettings, the working list of every item, the unjoin.
    void Button4Click(QObject* Sender);
    // "Delete": remove the selected item, SaveSettings, nothing selected afterwards.
    void Button3Click(QObject* Sender);
    // "Edit map layers display properties": EditLayerProperties.
    void Button5Click(QObject* Sender);
    // "Reverse order": the lines of Memo2 in the opposite order.
    void Button7Click(QObject* Sender);
    // "Move up" / "Move down": swap the selected item with its neighbour, SaveSettings, keep the
    // moved item selected. Nothing happens (nothing is saved) when there is no neighbour.
    void Button8Click(QObject* Sender);
    void Button9Click(QObject* Sender);

    // The settings store into the window: MapCount from "NumMaps" (2 when missing), Edit1 from
    // "MMOMapDir", ListBox1 from "Map1Dir".."Map<MapCount>Dir" leaving out values equal to the
    // default map directory (letter case counts). Throws quiltera::Error when the store fails.
    void LoadSettings();
    // The window into the settings store: MapCount := item count, then "NumMaps", "MMOMapDir"
    // and one "Map%iDir" per item. Nothing is deleted. Throws quiltera::Error when the store
    // can't be written.
    void SaveSettings();

    // Run the core join / unjoin with this window as host (messages in a message box, the
    // settings saved and reloaded, Memo1 and Memo4 filled, and after the run a box naming the
    // maps left out for want of a map.ini). mainDir and the entries are directory texts in
    // UTF-8; the core may shorten workingList.
    void JoinSourceMaps(const std::string& mainDir, StringList& workingList);
    void UnjoinSourceMaps(const std::string& mainDir, StringList& workingList);

    // Edits the layer display properties of the map in mapDir in Form2.
    void EditLayerProperties(const QString& mapDir);

    // MapCount as last counted.
    int CurrentMapCount() const { return MapCount; }

    // Appends `folders` to ListBox1 as "Add" appends a chosen one; MapCount becomes the count.
    void AddSourceMaps(const QStringList& folders);
    // Puts `text` in the status bar, in place of what the run before told.
    void ShowStatus(const QString& text);

    // The file access the join and the unjoin use: the disk unless `files` (not owned) is set;
    // nullptr puts the disk back.
    void SetFileAccess(FileAccess* files);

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
    // Edit1's text, or the default map directory when it is empty.
    QString ChooserStartDir() const;
    QStringList SourceMapItems() const;
    // The selected index of ListBox1, or -1.
    int SelectedSourceMap() const;
    // Both Move buttons: exchange items i and j, save, select j.
    void SwapSourceMaps(int i, int j);
    // Both Join and Unjoin buttons after the prompt.
    void RunOnSourceMaps(WorkingListRule rule,
                         void (TForm1::*operation)(const std::string&, StringList&));
    // The join or the unjoin off the window's thread, behind the progress dialog; afterwards
    // the box of the maps it left out, whatever its outcome, with the check's findings.
    void RunInBackground(bool join, const std::string& mainDir, StringList& workingList);
    // RunInBackground's run and what the window says of its outcome, which it returns.
    Outcome RunTellingOutcome(bool join, const std::string& mainDir, const StringList& workingList,
                              LeftOutLists& leftOut);
    void SetToolTips();
    FileAccess& Files();

    int MapCount = 0;
    std::unique_ptr<FileAccess> disk_;
    FileAccess* files_ = nullptr;
};

// The main window, created at start-up; lives until the program ends.
extern TForm1* Form1;

}  // namespace quiltera
