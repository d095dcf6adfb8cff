/*
 * The main window: it builds its pages in code, keeps the main map directory and the source map
 * list in the settings store, and starts joins, unjoins and layer editing. A join or unjoin goes
 * from the button through RunOnSourceMaps, which asks, saves and builds the working list, to
 * RunInBackground and RunTellingOutcome, where the operation reports back through the host classes
 * below. These hand work on widgets to the window's thread. The widgets hold the current state;
 * mapCount_ follows the list, and the store is written at a run, an edit of the list, a session's
 * end and destruction.
 */
#include "gui/main_window/main_window.h"

#include <algorithm>
#include <exception>
#include <limits>

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "backup/backup_location.h"
#include "error/error.h"
#include "gui/common/accessibility.h"
#include "gui/common/app_icon.h"
#include "gui/common/background_run.h"
#include "gui/common/busy_cursor.h"
#include "gui/common/dialogs.h"
#include "gui/common/error_display.h"
#include "gui/common/path_text.h"
#include "gui/common/screen_fit.h"
#include "gui/common/settings_store.h"
#include "gui/common/text_codec.h"
#include "gui/common/window_geometry.h"
#include "gui/common/window_run.h"
#include "gui/main_window/check_dialog.h"
#include "gui/main_window/folder_drop.h"
#include "gui/main_window/help_menu.h"
#include "gui/main_window/memo_lines.h"
#include "gui/main_window/run_prompt.h"
#include "gui/main_window/tools_menu.h"
#include "join/join_host.h"
#include "join/map_file_guard.h"
#include "operations/face_texts.h"
#include "operations/source_maps.h"
#include "run/cancellable_file_access.h"
#include "run/run_summary.h"

#include "gui/layer_window/layer_window.h"
#include "gui/layer_window/open_layer_window.h"

namespace quiltera {

namespace {

const QString kSection = QStringLiteral("join");
const QString kNumMaps = QStringLiteral("NumMaps");
const QString kMainDirValue = QStringLiteral("MMOMapDir");

// Slots count from 1 and list rows from 0, so "Map1Dir" belongs to row 0.
QString MapDirValue(int i) { return QStringLiteral("Map%1Dir").arg(i); }

// The highest i with a stored "Map%iDir" value (letter case ignored, as in the registry), or 0.
// Slots above it read as the default and are skipped anyway, so LoadSettings stops there
// instead of looping up to a "NumMaps" of, say, two thousand million.
int LastStoredMapSlot(SettingsStore& store) {
    // At most ten digits are matched, so the number fits a long long. Leading zeros don't match,
    // as MapDirValue never writes them.
    static const QRegularExpression slot(QStringLiteral("^Map([1-9][0-9]{0,9})Dir$"),
                                         QRegularExpression::CaseInsensitiveOption);
    long long last = 0;
    for (const QString& name : store.ValueNames(kSection)) {
        const QRegularExpressionMatch match = slot.match(name);
        if (match.hasMatch()) last = std::max(last, match.captured(1).toLongLong());
    }
    // With Map1Dir and map12dir stored the result is 12. Ten digits can exceed an int, so
    // 9999999999 is cut to the largest int rather than wrapping round to some other slot.
    return static_cast<int>(std::min<long long>(last, std::numeric_limits<int>::max()));
}

// The 14 lines utilitiesMemo_ starts with; several end in a space that belongs to them.
const QStringList kUtilitiesLines = {
    QStringLiteral("paste lines into here "),
    QStringLiteral("from mapedit etc"),
    QString(),
    QStringLiteral("press reverse order "),
    QStringLiteral("to swap the order of "),
    QStringLiteral("the lines"),
    QString(),
    QStringLiteral("then copy the lines "),
    QStringLiteral("back from here to"),
    QStringLiteral("mapedit"),
    QString(),
    QStringLiteral("useful for changing"),
    QStringLiteral("the order of points"),
    QStringLiteral("in objects"),
};

// A join or an unjoin on a thread of its own behind the progress dialog, cancellable until
// its first write.
class BackgroundRunHost : public WindowRunHost {
public:
    BackgroundRunHost(MainWindow& form, QString title)
        : WindowRunHost(&form, AppDialogs()), title_(std::move(title)) {}

    void Execute(const std::function<void()>& whole) override {
        // The dialog's request to cancel goes to cancel_, the same object the operation gets
        // through Cancel(). That is how the two threads meet.
        quiltera::RunInBackground(
            parent_, title_, [this] { return cancel_.Cancel(); },
            [&](BackgroundRun& run) {
                // Set before the work starts, because both MapDone and the callback of cancel_ go
                // through progress_ without testing it for null.
                progress_ = &run;
                whole();
            });
    }
    RunCancel* Cancel() override { return &cancel_; }
    // The progress of the run going on; only while Execute runs.
    BackgroundRun& Progress() { return *progress_; }

private:
    QString title_;
    BackgroundRun* progress_ = nullptr;
    // The callback tells the progress dialog that writing has begun. It reads progress_ when it is
    // called, not when it is made, so a null pointer at construction does no harm.
    RunCancel cancel_{[this] { progress_->WritingStarted(); }};
};

// The window as the core's host during a join or an unjoin, called on the run's thread: what
// touches the window is done on the window's thread, the run waiting for it. What it left out
// is kept for the one box after the run (LeftOutBox), also when the run ends in an error, so
// that a failure's message comes first.
class WindowJoinHost : public JoinHost {
public:
    // Keeps references only: the window, the run's host and the lists must all outlive this
    // object.
    WindowJoinHost(MainWindow& form, BackgroundRunHost& run, LeftOutLists& leftOut)
        : form_(form), run_(run), leftOut_(leftOut) {}

    // The outcome brings the failure.
    void ShowMessage(const std::string&) override {}
    // Each call replaces what was kept before; nothing is added up over several calls.
    void LeftOut(const std::vector<std::string>& dirs) override { leftOut_.dirs = dirs; }
    void ShowLeftOutEntries(const std::vector<std::filesystem::path>& entries) override {
        leftOut_.entries = entries;
    }
    void SaveAndReloadSettings() override {
        // Both steps go over in one call, so nothing else on the window's thread comes between
        // saving the fields and filling them again from the store. LoadSettings clears the source
        // map list, which doesn't disturb the run, since that works on a list of its own.
        CallOnGuiThread(&form_, [this] {
            form_.SaveSettings();
            form_.LoadSettings();
        });
    }
    // The texts are decoded here, on the run's thread; the window only lays them out.
    void ShowMapIni(const StringList& lines) override { Show(*form_.newMainIniMemo_, lines); }
    void ShowExportCfg(const StringList& lines) override { Show(*form_.mainExportCfgMemo_, lines); }
    void MapDone(int done, int count) override { run_.Progress().MapDone(done, count); }

private:
    void Show(QPlainTextEdit& memo, const StringList& lines) {
        std::vector<QString> slices = FileLineSlices(lines);
        // The slices are captured by reference and moved from, which relies on the call not
        // returning before the window's thread has finished with them.
        CallOnGuiThread(&form_, [&] { ShowFileSlices(memo, std::move(slices)); });
    }

    MainWindow& form_;
    BackgroundRunHost& run_;
    LeftOutLists& leftOut_;
};

// After a run that left maps or layer entries out, whatever its outcome, the one box that names
// them; after one whose result the check found faults in, the same box says what it found.
void LeftOutBox(QWidget* parent, const LeftOutLists& leftOut, const QString& findings) {
    // Each kind of news is one part, and the parts are set apart by a blank line. Two directories,
    // no entries and some findings give two parts: the heading with two lines under it, then the
    // findings.
    QStringList parts;
    if (!leftOut.dirs.empty()) {
        QString text = QStringLiteral("Left out, no map.ini:");
        for (const std::string& dir : leftOut.dirs)
            text += QLatin1Char('\n') + FromMessageText(dir);
        parts.append(text);
    }
    if (!leftOut.entries.empty()) {
        QStringList lines;
        for (const auto& entry : leftOut.entries) lines.append(FromMessageText(LeftOutText(entry)));
        parts.append(lines.join(QLatin1Char('\n')));
    }
    if (!findings.isEmpty()) parts.append(findings);
    // A run that left nothing out and has no findings shows no box at all.
    if (!parts.isEmpty()) AppDialogs().Message(parent, parts.join(QStringLiteral("\n\n")));
}

// Runs `run` from the window and then tells what it left out, also when it throws, and
// `findings`, as `run` has set them.
void RunTellingLeftOut(QWidget* parent, const std::function<void(LeftOutLists&)>& run,
                       const QString& findings) {
    // Lives here and not in `run`, so that what was gathered before an exception is still there to
    // be shown.
    LeftOutLists leftOut;
    try {
        run(leftOut);
    } catch (...) {
        // `findings` is a reference to the caller's string, which `run` fills while it works;
        // passed by value it would still be the empty string from before the run.
        LeftOutBox(parent, leftOut, findings);
        throw;
    }
    LeftOutBox(parent, leftOut, findings);
}

// Returns the widget in its own type, so that creating, naming and assigning fit in one
// expression.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPlainTextEdit* NewMemo(QWidget* page, const char* name, const QString& accessibleName) {
    auto* memo = Named(new QPlainTextEdit(page), name);
    // Long lines stay whole and are reached by the scroll bar; wrapping would make one line of a
    // file look like several.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setAccessibleName(accessibleName);
    // The memos are for reading and pasting: Tab moves on instead of typing a tab.
    memo->setTabChangesFocus(true);
    return memo;
}

}  // namespace

// The order matters. The widgets must exist before anything is connected to them or loaded into
// them, and AddHelpMenu needs the menu bar that AddToolsMenu makes. The geometry is restored last,
// over the size that BuildForm has set.
MainWindow::MainWindow(FileAccess& disk, QWidget* parent) : QWidget(parent), disk_(disk) {
    BuildForm();
    WireHandlers();
    AddToolsMenu(*this);
    AddHelpMenu(*this);
    AcceptFolderDrops(*this);
    SetToolTips();
    LoadSettings();
    RestoreWindowGeometry(*this);
    // A session that ends may not close the window first.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        // Saves the same things as the destructor does. When both run, the later one writes the
        // state of its own moment over the earlier.
        RunGuarded(this, [this] {
            SaveSettings();
            SaveWindowGeometry(*this);
        });
    });
}

// The child widgets are deleted only after this body, in the base class, so SaveSettings can still
// read the list and the field. An exception leaving a destructor would end the program, hence the
// guard.
MainWindow::~MainWindow() {
    RunGuarded(this, [this] {
        SaveSettings();
        SaveWindowGeometry(*this);
    });
}

// BuildPages comes first because the other builders put their widgets on its pages; SetTabOrder
// comes after them because it needs the widgets of two pages.
void MainWindow::BuildForm() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quiltera utilities V3r0"));
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif")))
        setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowIcon(AppIcon());
    ResizeToFit(*this, QSize(870, 870));
    BuildPages();
    BuildJoinPage();
    BuildDisplayPage();
    BuildUtilitiesPage();
    SetTabOrder();
    // "Copy" is the first tab and would be in front otherwise; the window is to open on "Join".
    pages_->setCurrentWidget(joinPage_);
    resultPages_->setCurrentWidget(newMainIniPage_);
}

// The outer tabs, filling the window.
void MainWindow::BuildPages() {
    pages_ = Named(new QTabWidget(this), "PageControl1");
    // The pages are made without a parent; addTab hands each of them to the tab widget, which then
    // owns it.
    copyPage_ = Named(new QWidget, "TabSheet1");
    joinPage_ = Named(new QWidget, "TabSheet2");
    displayPage_ = Named(new QWidget, "TabSheet4");
    utilitiesPage_ = Named(new QWidget, "TabSheet5");
    pages_->addTab(copyPage_, QStringLiteral("Copy"));
    pages_->addTab(joinPage_, QStringLiteral("Join"));
    pages_->addTab(displayPage_, QStringLiteral("Display Properties"));
    pages_->addTab(utilitiesPage_, QStringLiteral("Utilities"));
    statusBar_ = Named(new QStatusBar(this), "StatusBar1");
    statusBar_->setSizeGripEnabled(false);
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->addWidget(pages_);
    windowLayout->addWidget(statusBar_);
}

void MainWindow::SetToolTips() {
    const std::pair<QWidget*, const char*> tips[] = {
        {joinButton_, "Join the source maps into the main map"},
        {unjoinButton_, "Make the main map and each source map reference themselves alone again"},
        {mainDirEdit_, "The main map folder: type it, choose it with [..] or drop a folder here"},
        {chooseMainDirButton_, "Choose the main map folder"},
        {sourceMapList_, "The source maps, joined top first; drop folders here to add them"},
        {addSourceMapButton_, "Choose a source map folder and add it at the end of the list"},
        {deleteSourceMapButton_, "Remove the selected source map from the list"},
        {moveUpButton_, "Move the selected source map one place up"},
        {moveDownButton_, "Move the selected source map one place down"},
        {editLayersButton_, "Choose a map folder and edit its layers' display properties"},
        {reverseOrderButton_, "Put the lines of the box in the opposite order"},
    };
    for (auto [widget, tip] : tips) widget->setToolTip(QString::fromLatin1(tip));
}

void MainWindow::ShowStatus(const QString& text) { statusBar_->showMessage(text); }

// Adds the folders as they are, without looking for duplicates, and leaves the store alone; the
// next SaveSettings writes them.
void MainWindow::AddSourceMaps(const QStringList& folders) {
    sourceMapList_->addItems(folders);
    mapCount_ = sourceMapList_->count();
}

// "Join": the two buttons and the hints, the main map directory, the source map list with
// its buttons, and the inner tabs filling the rest.
void MainWindow::BuildJoinPage() {
    BuildJoinControls();
    BuildInnerPages();
    LabelJoinControls();
    LayOutJoinPage();
}

void MainWindow::BuildJoinControls() {
    QWidget* join = joinPage_;
    joinButton_ = Named(new QPushButton(QStringLiteral("&Join"), join), "Button6");
    unjoinButton_ = Named(new QPushButton(QStringLiteral("&Unjoin"), join), "Button4");
    gpsOrderHint_ = Named(
        new QLabel(
            QStringLiteral("Top of list is top on gps display but bottom on mmo software display"),
            join),
        "Label3");
    mmoOrderHint_ = Named(
        new QLabel(QStringLiteral("In mmo create maps, top of list is also top of gps display"),
                   join),
        "Label4");
    for (QLabel* hint : {gpsOrderHint_, mmoOrderHint_}) hint->setWordWrap(true);
    // The ampersand marks the letter M after the backslash, so the label reads "MMO\Map path" and
    // Alt+M goes to the field that LabelJoinControls makes its buddy.
    mainDirLabel_ = Named(new QLabel(QStringLiteral("MMO\\&Map path"), join), "Label1");
    mainDirEdit_ = Named(new QLineEdit(join), "Edit1");
    chooseMainDirButton_ = Named(new QPushButton(QStringLiteral("[..]"), join), "Button1");
    sourceMapsLabel_ = Named(new QLabel(QStringLiteral("&Source Files"), join), "Label2");
    sourceMapList_ = Named(new QListWidget(join), "ListBox1");
    addSourceMapButton_ = Named(new QPushButton(QStringLiteral("&Add"), join), "Button2");
    deleteSourceMapButton_ = Named(new QPushButton(QStringLiteral("&Delete"), join), "Button3");
    moveUpButton_ = Named(new QPushButton(QStringLiteral("Move u&p"), join), "Button8");
    moveDownButton_ = Named(new QPushButton(QStringLiteral("Move dow&n"), join), "Button9");
}

// "New Main Ini" and "Main ex cfg", each filled by its memo.
void MainWindow::BuildInnerPages() {
    QWidget* join = joinPage_;
    resultPages_ = Named(new QTabWidget(join), "PageControl2");
    newMainIniPage_ = Named(new QWidget, "TabSheet3");
    mainExportCfgPage_ = Named(new QWidget, "TabSheet6");
    resultPages_->addTab(newMainIniPage_, QStringLiteral("New Main Ini"));
    resultPages_->addTab(mainExportCfgPage_, QStringLiteral("Main ex cfg"));
    newMainIniMemo_ = NewMemo(newMainIniPage_, "Memo1", QStringLiteral("New Main Ini"));
    mainExportCfgMemo_ = NewMemo(mainExportCfgPage_, "Memo4", QStringLiteral("Main ex cfg"));
    // Each page gets a layout without margins, so its memo grows with the tab and reaches its
    // edges.
    for (auto [page, memo] : {std::pair{newMainIniPage_, newMainIniMemo_},
                              std::pair{mainExportCfgPage_, mainExportCfgMemo_}}) {
        auto* fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(memo);
    }
}

void MainWindow::LabelJoinControls() {
    for (auto [label, field] :
         {std::pair{mainDirLabel_, static_cast<QWidget*>(mainDirEdit_)},
          std::pair{sourceMapsLabel_, static_cast<QWidget*>(sourceMapList_)}}) {
        // Without a buddy the underlined letter of the label would lead nowhere.
        label->setBuddy(field);
        // A list view doesn't look up its buddy for screen readers; name both alike.
        field->setAccessibleName(WithoutMnemonic(label->text()));
    }
    sourceMapList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // About eleven items high.
    const int itemHeight = sourceMapList_->fontMetrics().height() + 2;
    // With a font 16 pixels high and a frame of 1, this is 11 * 18 + 2 * 1 = 200 pixels. Longer
    // lists scroll.
    sourceMapList_->setFixedHeight(11 * itemHeight + 2 * sourceMapList_->frameWidth());
    // As wide as its text plus 12 pixels and as high as the field it stands beside, so that the
    // two look like one control.
    chooseMainDirButton_->setFixedSize(
        chooseMainDirButton_->fontMetrics().horizontalAdvance(QStringLiteral("[..]")) + 12,
        mainDirEdit_->sizeHint().height());
}

void MainWindow::LayOutJoinPage() {
    QWidget* join = joinPage_;
    auto* top = new QHBoxLayout;
    top->addWidget(joinButton_);
    top->addWidget(unjoinButton_);
    auto* hints = new QVBoxLayout;
    hints->addWidget(gpsOrderHint_);
    hints->addWidget(mmoOrderHint_);
    top->addSpacing(12);
    // The hints take the rest of the row, so they wrap only where the window is too narrow.
    top->addLayout(hints, 1);

    auto* path = new QHBoxLayout;
    path->setSpacing(0);
    path->addWidget(mainDirEdit_, 1);
    path->addWidget(chooseMainDirButton_);

    auto* lists = new QGridLayout;
    lists->addWidget(mainDirLabel_, 0, 0);
    lists->addLayout(path, 0, 1);
    lists->addWidget(sourceMapsLabel_, 1, 0, Qt::AlignTop);
    // The list spans rows 1 to 6: the label's row, the four button rows 2 to 5, and row 6, which
    // stays empty.
    lists->addWidget(sourceMapList_, 1, 1, 6, 1);
    int row = 2;
    for (QPushButton* button :
         {addSourceMapButton_, deleteSourceMapButton_, moveUpButton_, moveDownButton_})
        lists->addWidget(button, row++, 0, Qt::AlignTop);
    // After the loop `row` is 6. That empty row takes the height the list needs beyond the
    // buttons, so the buttons stay close together under the label. Another button moves this row
    // down by one, and the list's span has to grow with it.
    lists->setRowStretch(row, 1);
    lists->setColumnStretch(1, 1);

    auto* joinLayout = new QVBoxLayout(join);
    joinLayout->addLayout(top);
    joinLayout->addLayout(lists);
    // The only stretch in this column: extra window height goes to the inner tabs, as the list has
    // a fixed height.
    joinLayout->addWidget(resultPages_, 1);
}

// "Display Properties": one button at the top left.
void MainWindow::BuildDisplayPage() {
    editLayersButton_ =
        Named(new QPushButton(QStringLiteral("&Edit map layers display properties"), displayPage_),
              "Button5");
    auto* display = new QVBoxLayout(displayPage_);
    display->addWidget(editLayersButton_, 0, Qt::AlignLeft | Qt::AlignTop);
    display->addStretch(1);
}

// "Utilities": a tall, narrow box at the left edge and the button beside it at the top.
void MainWindow::BuildUtilitiesPage() {
    utilitiesMemo_ = NewMemo(utilitiesPage_, "Memo2", QStringLiteral("Utilities"));
    utilitiesMemo_->setFixedWidth(260);
    SetMemoLines(*utilitiesMemo_, kUtilitiesLines);
    reverseOrderButton_ =
        Named(new QPushButton(QStringLiteral("&Reverse order"), utilitiesPage_), "Button7");
    auto* utilities = new QHBoxLayout(utilitiesPage_);
    utilities->addWidget(utilitiesMemo_);
    utilities->addWidget(reverseOrderButton_, 0, Qt::AlignTop);
    utilities->addStretch(1);
}

// Each call places its second widget right after its first, so the pairs form a chain and a new
// control must be linked in on both sides. The "Utilities" page has a short chain of its own.
void MainWindow::SetTabOrder() {
    setTabOrder(joinButton_, unjoinButton_);
    setTabOrder(unjoinButton_, mainDirEdit_);
    setTabOrder(mainDirEdit_, chooseMainDirButton_);
    setTabOrder(chooseMainDirButton_, sourceMapList_);
    setTabOrder(sourceMapList_, addSourceMapButton_);
    setTabOrder(addSourceMapButton_, deleteSourceMapButton_);
    setTabOrder(deleteSourceMapButton_, moveUpButton_);
    setTabOrder(moveUpButton_, moveDownButton_);
    setTabOrder(moveDownButton_, resultPages_);
    setTabOrder(utilitiesMemo_, reverseOrderButton_);
}

// The handlers share one signature, so a table can connect them all; a new button needs a row here
// and nothing else.
void MainWindow::WireHandlers() {
    const std::pair<QPushButton*, void (MainWindow::*)(QObject*)> handlers[] = {
        {joinButton_, &MainWindow::onJoinClicked},
        {chooseMainDirButton_, &MainWindow::onChooseMainDirClicked},
        {addSourceMapButton_, &MainWindow::onAddSourceMapClicked},
        {unjoinButton_, &MainWindow::onUnjoinClicked},
        {deleteSourceMapButton_, &MainWindow::onDeleteSourceMapClicked},
        {editLayersButton_, &MainWindow::onEditLayersClicked},
        {reverseOrderButton_, &MainWindow::onReverseOrderClicked},
        {moveUpButton_, &MainWindow::onMoveUpClicked},
        {moveDownButton_, &MainWindow::onMoveDownClicked},
    };
    for (const auto& entry : handlers) {
        QPushButton* button = entry.first;
        const auto handler = entry.second;
        // The button and the handler are captured by value because the table is gone when this
        // function returns. The guard is there since handlers may throw and Qt doesn't support
        // exceptions that leave a slot.
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { RunGuarded(this, [&] { (this->*handler)(button); }); });
    }
}

// The directory choosers start at whatever the main map field says, even if no such folder exists,
// and at the default directory when the field is empty.
QString MainWindow::ChooserStartDir() const {
    const QString text = mainDirEdit_->text();
    return text.isEmpty() ? kDefaultMapDir : text;
}

QString MainWindow::MainDir() const { return mainDirEdit_->text(); }

QString MainWindow::RunCaption(WorkingListRule rule) const { return RunButton(rule)->text(); }

// Clicks the real button, so a run started this way asks the same question and passes the same
// guard as one started by hand. A disabled button ignores the click.
void MainWindow::StartRun(WorkingListRule rule) { RunButton(rule)->click(); }

QPushButton* MainWindow::RunButton(WorkingListRule rule) const {
    // Every rule other than LeaveOutMainDir means the unjoin button, which matches the rules that
    // the two click handlers pass.
    return rule == WorkingListRule::LeaveOutMainDir ? joinButton_ : unjoinButton_;
}

QStringList MainWindow::SourceMaps() const {
    QStringList items;
    for (int i = 0; i < sourceMapList_->count(); ++i) items.append(sourceMapList_->item(i)->text());
    return items;
}

// The row goes by the selection and not by the current item, which can exist without being
// selected; -1 means none.
int MainWindow::SelectedSourceMap() const {
    const QList<QListWidgetItem*> selected = sourceMapList_->selectedItems();
    return selected.isEmpty() ? -1 : sourceMapList_->row(selected.first());
}

// The access set by SetFileAccess goes before the one given at construction. It is asked for at
// each use, so a change takes effect with the next operation.
FileAccess& MainWindow::Files() { return files_ ? *files_ : disk_; }

// The pointer isn't owned: it must stay valid as long as it is set, and null brings back disk_.
void MainWindow::SetFileAccess(FileAccess* files) { files_ = files; }

void MainWindow::LoadSettings() {
    SettingsStore store;
    // With nothing stored this is 2, but the highest slot found is then 0 and the list stays
    // empty.
    mapCount_ = store.ReadInteger(kSection, kNumMaps, 2);
    mainDirEdit_->setText(store.ReadString(kSection, kMainDirValue, kDefaultMapDir));
    sourceMapList_->clear();
    // The smaller of the two limits counts. With NumMaps 3 and slots up to 5, rows 4 and 5 are old
    // ones and stay out; with NumMaps 2000000000 and slots up to 5, the loop ends after 5.
    const int last = std::min(mapCount_, LastStoredMapSlot(store));
    for (int i = 1; i <= last; ++i) {
        const QString value = store.ReadString(kSection, MapDirValue(i), kDefaultMapDir);
        // The default directory stands for an empty slot here, so it adds no row. The list can
        // therefore be shorter than mapCount_, which keeps the stored number until the list is
        // next counted.
        if (value != kDefaultMapDir) sourceMapList_->addItem(value);
    }
    store.Close();
}

void MainWindow::SaveSettings() {
    // Counted afresh because the loop below takes item(i - 1) without a test: the count must be
    // that of the list at this moment.
    mapCount_ = sourceMapList_->count();
    SettingsStore store;
    // Slots above the count are not removed. After going from five maps to three, Map4Dir and
    // Map5Dir may still be stored, and it is this number that keeps LoadSettings from reading
    // them.
    store.WriteInteger(kSection, kNumMaps, mapCount_);
    store.WriteString(kSection, kMainDirValue, mainDirEdit_->text());
    for (int i = 1; i <= mapCount_; ++i)
        store.WriteString(kSection, MapDirValue(i), sourceMapList_->item(i - 1)->text());
    store.Close();
}

void MainWindow::RunOnSourceMaps(WorkingListRule rule,
                                 void (MainWindow::*operation)(const std::string&, StringList&)) {
    // Asked before anything else happens: a "No" leaves the store and the maps as they were.
    if (!AppDialogs().Confirm(this, kCloseMmoPrompt,
                              RunPromptNote(rule, mainDirEdit_->text(), SourceMaps())))
        return;
    BusyCursor busy(this);
    // Saved before the run, because the operation can have the settings reloaded through
    // SaveAndReloadSettings, which would otherwise put older values back into the fields.
    SaveSettings();
    const QString mainDir = mainDirEdit_->text();
    // A list apart from the widget's, so reloading the settings during the run doesn't change what
    // the operation works on. The rule decides whether the main directory may be in it.
    StringList workingList = BuildWorkingList(Files(), mainDir, SourceMaps(), rule);
    (this->*operation)(mainDir.toStdString(), workingList);
}

// A join leaves the main map out of the working list, as it is the target and not one of its own
// sources.
void MainWindow::onJoinClicked(QObject*) {
    RunOnSourceMaps(WorkingListRule::LeaveOutMainDir, &MainWindow::JoinSourceMaps);
}

// An unjoin takes every item, the main directory included if it is in the list.
void MainWindow::onUnjoinClicked(QObject*) {
    RunOnSourceMaps(WorkingListRule::AllItems, &MainWindow::UnjoinSourceMaps);
}

void MainWindow::JoinSourceMaps(const std::string& mainDir, StringList& workingList) {
    RunInBackground(true, mainDir, workingList);
}

void MainWindow::UnjoinSourceMaps(const std::string& mainDir, StringList& workingList) {
    RunInBackground(false, mainDir, workingList);
}

void MainWindow::RunInBackground(bool join, const std::string& mainDir, StringList& workingList) {
    // Declared out here because it is handed on by reference and filled inside the lambda. If the
    // run throws it stays empty, and the box then names only what was left out.
    QString findings;
    RunTellingLeftOut(
        this,
        [&](LeftOutLists& leftOut) {
            const Outcome outcome = RunTellingOutcome(join, mainDir, workingList, leftOut);
            if (outcome.findings) findings = ResultFindingsText(*outcome.findings);
        },
        findings);
}

// Returns the outcome for its findings; everything else about it is told here. An exception from
// the operation passes through to RunTellingLeftOut.
Outcome MainWindow::RunTellingOutcome(bool join, const std::string& mainDir,
                                      const StringList& workingList, LeftOutLists& leftOut) {
    BackgroundRunHost run(*this, join ? QStringLiteral("Join") : QStringLiteral("Unjoin"));
    // Declared after `run`, which it refers to, and so destroyed before it.
    WindowJoinHost host(*this, run, leftOut);
    SourceMapsRequest request{mainDir, workingList, {Face::Window, false, false, BackupRoot()}};
    Outcome outcome =
        join ? JoinMaps(request, Files(), host, run) : UnjoinMaps(request, Files(), host, run);
    // Cancelling counts as neither success nor failure: it gets a status line and no box.
    if (outcome.kind == OutcomeKind::Cancelled) {
        ShowStatus(join ? QStringLiteral("Join cancelled; nothing was written")
                        : QStringLiteral("Unjoin cancelled; nothing was written"));
    } else if (!TellNotStarted(this, AppDialogs(), outcome) && !outcome.message.empty()) {
        // Reached only when TellNotStarted returned false and there is a message. The status bar
        // shows the message for success and failure alike, and a failure gets the box as well.
        ShowStatus(FromMessageText(outcome.message));
        if (!outcome.Ok()) {
            // The note about a run that stopped part way is for a run that changed files. With
            // changedFiles 0 it stays empty, as there is nothing half done to tell of.
            const QString note =
                outcome.changedFiles == 0
                    ? QString()
                    : FromMessageText(StoppedNote(outcome.changedFiles, outcome.set, Face::Window));
            AppDialogs().Failure(this, FromMessageText(outcome.message), note);
        }
    }
    return outcome;
}

void MainWindow::onChooseMainDirClicked(QObject*) {
    QString path = ChooserStartDir();
    // `path` goes in as the place to start and comes back as the choice; after a cancel the field
    // keeps its text.
    if (AppDialogs().ChooseDirectory(this, path)) mainDirEdit_->setText(path);
}

void MainWindow::onAddSourceMapClicked(QObject*) {
    QString path = ChooserStartDir();
    // The new row isn't stored yet; that happens with the next SaveSettings, at the latest in the
    // destructor.
    if (AppDialogs().ChooseDirectory(this, path)) sourceMapList_->addItem(path);
    mapCount_ = sourceMapList_->count();
}

void MainWindow::onDeleteSourceMapClicked(QObject*) {
    const int i = SelectedSourceMap();
    if (i < 0) return;
    delete sourceMapList_->takeItem(i);  // the list gives up the item it took
    // Comes after the removal, so that the remaining maps move up into the lower slots and
    // mapCount_ drops by one.
    SaveSettings();
    // Qt makes a neighbour current when the current row goes. Clearing both selection and current
    // row means a second click on "Delete" does nothing instead of removing that neighbour.
    sourceMapList_->clearSelection();
    sourceMapList_->setCurrentRow(-1);
}

// Both rows must exist, as neither item is tested for null; the two callers check the range first.
// Only the texts change places, the items stay where they are.
void MainWindow::SwapSourceMaps(int i, int j) {
    QListWidgetItem* first = sourceMapList_->item(i);
    QListWidgetItem* second = sourceMapList_->item(j);
    const QString text = first->text();
    first->setText(second->text());
    second->setText(text);
    SaveSettings();
    // The selection follows the moved map, so repeated clicks carry it on. With A, B, C and "Move
    // up" on C, the list becomes A, C, B and row 1 is selected.
    sourceMapList_->setCurrentRow(j);
}

void MainWindow::onMoveUpClicked(QObject*) {
    const int i = SelectedSourceMap();
    // Covers both no selection (-1) and the top row (0), which has nowhere to go.
    if (i <= 0) return;
    SwapSourceMaps(i, i - 1);
}

void MainWindow::onMoveDownClicked(QObject*) {
    const int i = SelectedSourceMap();
    // The last row has nothing below it: with three maps, row 2 stops here.
    if (i < 0 || i >= sourceMapList_->count() - 1) return;
    SwapSourceMaps(i, i + 1);
}

// Reads all lines first and then replaces the text as a whole. Blank lines are lines too and
// change places with the rest; clicking twice restores the order.
void MainWindow::onReverseOrderClicked(QObject*) {
    const QStringList lines = MemoLines(*utilitiesMemo_);
    QStringList reversed;
    reversed.reserve(lines.size());
    for (qsizetype i = lines.size() - 1; i >= 0; --i) reversed.append(lines[i]);
    SetMemoLines(*utilitiesMemo_, reversed);
}

void MainWindow::onEditLayersClicked(QObject*) {
    QString path = ChooserStartDir();
    if (AppDialogs().ChooseDirectory(this, path)) EditMapLayers(path);
}

void MainWindow::EditMapLayers(const QString& mapDir) {
    // The layer window is made elsewhere and must be set before this is called, or the call ends
    // in an error instead of using a null pointer.
    if (!layerWindow_) throw Error("The display-properties window has not been created");
    // Without a result from the layer window the status bar keeps what it showed before.
    if (const auto set = OpenLayerWindow(this, mapDir, *layerWindow_, AppDialogs(), Files()))
        ShowStatus(FromMessageText(LayerSummary(mapDir.toStdString(), *set)));
}

}  // namespace quiltera
