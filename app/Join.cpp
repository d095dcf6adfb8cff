/*
 * Builds the main window, keeps its main map directory and source map list in the settings, and
 * starts joins and unjoins on them. The constructor makes the controls, wires them and only then
 * loads the settings into them. A run passes from its button through RunOnSourceMaps, which asks,
 * saves and builds the working list, to RunTellingOutcome, which hands the operation two hosts:
 * BackgroundRunHost puts the work on another thread, and WindowJoinHost brings its results back to
 * the window's thread. What a run left out gathers in a LeftOutLists and is told in one box after
 * it.
 */
#include "app/Join.h"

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

#include "app/CheckDialog.h"
#include "app/HelpMenu.h"
#include "app/ToolsMenu.h"
#include "app/folder_drop.h"
#include "app/memo_lines.h"
#include "app/run_prompt.h"
#include "backup/backup_location.h"
#include "error/error.h"
#include "fileaccess/disk_file_access.h"
#include "join/join_host.h"
#include "join/map_file_guard.h"
#include "operations/face_texts.h"
#include "operations/source_maps.h"
#include "platform/accessibility.h"
#include "platform/app_icon.h"
#include "platform/background_run.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "platform/error_display.h"
#include "platform/path_text.h"
#include "platform/screen_fit.h"
#include "platform/settings_store.h"
#include "platform/text_codec.h"
#include "platform/window_geometry.h"
#include "platform/window_run.h"
#include "run/cancellable_file_access.h"
#include "run/run_summary.h"

#include "dispprop/window/Dispprop.h"
#include "dispprop/window/EditLayerProperties.h"

namespace quiltera {

TForm1* Form1 = nullptr;

namespace {

// The names under which the settings are stored. After a change to one, LoadSettings would find
// nothing under the new name and fall back to the default.
const QString kSection = QStringLiteral("join");
const QString kNumMaps = QStringLiteral("NumMaps");
const QString kMainDirValue = QStringLiteral("MMOMapDir");

// Slots count from 1 and list rows from 0, so row 0 of ListBox1 is stored as "Map1Dir".
QString MapDirValue(int i) { return QStringLiteral("Map%1Dir").arg(i); }

// The highest i with a stored "Map%iDir" value (letter case ignored, as in the registry), or 0.
// Slots above it read as the default and are skipped anyway, so LoadSettings stops there
// instead of looping up to a "NumMaps" of, say, two thousand million.
int LastStoredMapSlot(SettingsStore& store) {
    // Takes no leading zero, so "Map0Dir" and "Map01Dir" don't count. Ten digits at most keep the
    // number well within a long long, so the conversion below can't overflow.
    static const QRegularExpression slot(QStringLiteral("^Map([1-9][0-9]{0,9})Dir$"),
                                         QRegularExpression::CaseInsensitiveOption);
    long long last = 0;
    for (const QString& name : store.ValueNames(kSection)) {
        const QRegularExpressionMatch match = slot.match(name);
        if (match.hasMatch()) last = std::max(last, match.captured(1).toLongLong());
    }
    // Ten digits can still exceed an int: "Map9999999999Dir" is cut to the largest int here, where
    // a plain cast would give some other number.
    return static_cast<int>(std::min<long long>(last, std::numeric_limits<int>::max()));
}

// The 14 lines Memo2 starts with; several end in a space that belongs to them.
const QStringList kMemo2Lines = {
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
    BackgroundRunHost(TForm1& form, QString title)
        : WindowRunHost(&form, AppDialogs()), title_(std::move(title)) {}

    // progress_ is set before `whole` starts, so that Progress() and the cancel callback find it
    // during the run. Both `whole` and this object are captured by reference, so the call must not
    // return before the run has ended.
    void Execute(const std::function<void()>& whole) override {
        quiltera::RunInBackground(
            parent_, title_, [this] { return cancel_.Cancel(); },
            [&](BackgroundRun& run) {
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
    // The callback reads progress_ when it is called, not when cancel_ is made, so the null it
    // starts with does no harm as long as writing begins inside Execute.
    RunCancel cancel_{[this] { progress_->WritingStarted(); }};
};

// The window as the core's host during a join or an unjoin, called on the run's thread: what
// touches the window is done on the window's thread, the run waiting for it. What it left out
// is kept for the one box after the run (LeftOutBox), also when the run ends in an error, so
// that a failure's message comes first.
class WindowJoinHost : public JoinHost {
public:
    // Keeps references only: the form, the run host and the lists must all outlive this object.
    // RunTellingOutcome therefore declares the run host before it.
    WindowJoinHost(TForm1& form, BackgroundRunHost& run, LeftOutLists& leftOut)
        : form_(form), run_(run), leftOut_(leftOut) {}

    // The outcome brings the failure.
    void ShowMessage(const std::string&) override {}
    // Written on the run's thread without a lock. That works because LeftOutBox reads the lists
    // only after RunTellingOutcome has returned or thrown.
    void LeftOut(const std::vector<std::string>& dirs) override { leftOut_.dirs = dirs; }
    void ShowLeftOutEntries(const std::vector<std::filesystem::path>& entries) override {
        leftOut_.entries = entries;
    }
    // Saving must come first, since LoadSettings clears the list and refills it from the store;
    // the other way round, unsaved rows would be lost. The reload also drops rows that equal
    // kDefaultMapDir.
    void SaveAndReloadSettings() override {
        CallOnGuiThread(&form_, [this] {
            form_.SaveSettings();
            form_.LoadSettings();
        });
    }
    // The texts are decoded here, on the run's thread; the window only lays them out.
    void ShowMapIni(const StringList& lines) override { Show(*form_.Memo1, lines); }
    void ShowExportCfg(const StringList& lines) override { Show(*form_.Memo4, lines); }
    // Usable only while Execute runs, as Progress() dereferences the pointer set there.
    void MapDone(int done, int count) override { run_.Progress().MapDone(done, count); }

private:
    // The lambda moves from the local `slices` by reference, which relies on the run's thread
    // waiting until the window has taken them.
    void Show(QPlainTextEdit& memo, const StringList& lines) {
        std::vector<QString> slices = FileLineSlices(lines);
        CallOnGuiThread(&form_, [&] { ShowFileSlices(memo, std::move(slices)); });
    }

    TForm1& form_;
    BackgroundRunHost& run_;
    LeftOutLists& leftOut_;
};

// After a run that left maps or layer entries out, whatever its outcome, the one box that names
// them; after one whose result the check found faults in, the same box says what it found.
void LeftOutBox(QWidget* parent, const LeftOutLists& leftOut, const QString& findings) {
    // Up to three parts in a fixed order, with a blank line between them: directories without a
    // map.ini, left-out layer entries, findings. With two directories and findings, the box has a
    // heading, two lines, a blank line and the findings. When all are empty, no box appears.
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
    if (!parts.isEmpty()) AppDialogs().Message(parent, parts.join(QStringLiteral("\n\n")));
}

// Runs `run` from the window and then tells what it left out, also when it throws, and
// `findings`, as `run` has set them.
void RunTellingLeftOut(QWidget* parent, const std::function<void(LeftOutLists&)>& run,
                       const QString& findings) {
    // Declared outside the try so that the handler can still read what was gathered before the
    // error. `findings` is a reference to the caller's variable, which `run` fills; a copy taken
    // at the call would still be empty here.
    LeftOutLists leftOut;
    try {
        run(leftOut);
    } catch (...) {
        LeftOutBox(parent, leftOut, findings);
        // The error goes on after the box, up to the RunGuarded that WireHandlers puts around the
        // click.
        throw;
    }
    LeftOutBox(parent, leftOut, findings);
}

// Returns the widget with its own type, so that making, naming and assigning it to a typed member
// fit in one expression.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPlainTextEdit* NewMemo(QWidget* page, const char* name, const QString& accessibleName) {
    auto* memo = Named(new QPlainTextEdit(page), name);
    // Without wrapping, one line of a file stays one line on the screen, however long it is.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setAccessibleName(accessibleName);
    // The memos are for reading and pasting: Tab moves on instead of typing a tab.
    memo->setTabChangesFocus(true);
    return memo;
}

}  // namespace

// The order matters: BuildForm makes the controls that the later steps use, AddToolsMenu makes the
// menu bar that AddHelpMenu adds to, and LoadSettings fills Edit1 and ListBox1. The window's
// geometry is restored last, over the default size set in BuildForm.
TForm1::TForm1(QWidget* parent) : QWidget(parent), disk_(std::make_unique<DiskFileAccess>()) {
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
        RunGuarded(this, [this] {
            SaveSettings();
            SaveWindowGeometry(*this);
        });
    });
}

// The child widgets are deleted later, by QWidget's destructor, so Edit1 and ListBox1 can still be
// read here. An exception leaving a destructor would end the program, hence the guard.
TForm1::~TForm1() {
    RunGuarded(this, [this] {
        SaveSettings();
        SaveWindowGeometry(*this);
    });
}

void TForm1::BuildForm() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quiltera utilities V3r0"));
    // Set before the pages are built, because LabelJoinControls computes sizes from the font in
    // force. Where the family isn't installed, the application's font stays.
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif")))
        setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowIcon(AppIcon());
    ResizeToFit(*this, QSize(870, 870));
    BuildPages();
    BuildJoinPage();
    BuildDisplayPage();
    BuildUtilitiesPage();
    // Needs the widgets of all the pages, so it follows the three page builders.
    SetTabOrder();
    // Without these two calls the window would open on "Copy", the tab added first.
    PageControl1->setCurrentWidget(TabSheet2);
    PageControl2->setCurrentWidget(TabSheet3);
}

// The outer tabs, filling the window.
void TForm1::BuildPages() {
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    // The pages are made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    TabSheet1 = Named(new QWidget, "TabSheet1");
    TabSheet2 = Named(new QWidget, "TabSheet2");
    TabSheet4 = Named(new QWidget, "TabSheet4");
    TabSheet5 = Named(new QWidget, "TabSheet5");
    PageControl1->addTab(TabSheet1, QStringLiteral("Copy"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Join"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Display Properties"));
    PageControl1->addTab(TabSheet5, QStringLiteral("Utilities"));
    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->addWidget(PageControl1);
    windowLayout->addWidget(StatusBar1);
}

// Reads the widget members, so BuildForm must have run. The tips are decoded as Latin-1, so
// characters outside it would come out wrong.
void TForm1::SetToolTips() {
    const std::pair<QWidget*, const char*> tips[] = {
        {Button6, "Join the source maps into the main map"},
        {Button4, "Make the main map and each source map reference themselves alone again"},
        {Edit1, "The main map folder: type it, choose it with [..] or drop a folder here"},
        {Button1, "Choose the main map folder"},
        {ListBox1, "The source maps, joined top first; drop folders here to add them"},
        {Button2, "Choose a source map folder and add it at the end of the list"},
        {Button3, "Remove the selected source map from the list"},
        {Button8, "Move the selected source map one place up"},
        {Button9, "Move the selected source map one place down"},
        {Button5, "Choose a map folder and edit its layers' display properties"},
        {Button7, "Put the lines of the box in the opposite order"},
    };
    for (auto [widget, tip] : tips) widget->setToolTip(QString::fromLatin1(tip));
}

// No timeout is given, so the text stays until another message replaces or clears it.
void TForm1::ShowStatus(const QString& text) { StatusBar1->showMessage(text); }

// Appends in the order given, below the maps already there. Nothing is stored yet; the next
// SaveSettings does that.
void TForm1::AddSourceMaps(const QStringList& folders) {
    ListBox1->addItems(folders);
    MapCount = ListBox1->count();
}

// "Join": the two buttons and the hints, the main map directory, the source map list with
// its buttons, and the inner tabs filling the rest.
void TForm1::BuildJoinPage() {
    BuildJoinControls();
    BuildInnerPages();
    LabelJoinControls();
    LayOutJoinPage();
}

// The letters after & (J, U, M, S, A, D, P, N) all differ. Two alike would make Alt with that
// letter move between the controls instead of pressing one. M and S belong to labels and work
// through the buddies set in LabelJoinControls.
void TForm1::BuildJoinControls() {
    QWidget* join = TabSheet2;
    Button6 = Named(new QPushButton(QStringLiteral("&Join"), join), "Button6");
    Button4 = Named(new QPushButton(QStringLiteral("&Unjoin"), join), "Button4");
    Label3 = Named(
        new QLabel(
            QStringLiteral("Top of list is top on gps display but bottom on mmo software display"),
            join),
        "Label3");
    Label4 = Named(
        new QLabel(QStringLiteral("In mmo create maps, top of list is also top of gps display"),
                   join),
        "Label4");
    for (QLabel* hint : {Label3, Label4}) hint->setWordWrap(true);
    Label1 = Named(new QLabel(QStringLiteral("MMO\\&Map path"), join), "Label1");
    Edit1 = Named(new QLineEdit(join), "Edit1");
    Button1 = Named(new QPushButton(QStringLiteral("[..]"), join), "Button1");
    Label2 = Named(new QLabel(QStringLiteral("&Source Files"), join), "Label2");
    ListBox1 = Named(new QListWidget(join), "ListBox1");
    Button2 = Named(new QPushButton(QStringLiteral("&Add"), join), "Button2");
    Button3 = Named(new QPushButton(QStringLiteral("&Delete"), join), "Button3");
    Button8 = Named(new QPushButton(QStringLiteral("Move u&p"), join), "Button8");
    Button9 = Named(new QPushButton(QStringLiteral("Move dow&n"), join), "Button9");
}

// "New Main Ini" and "Main ex cfg", each filled by its memo.
void TForm1::BuildInnerPages() {
    QWidget* join = TabSheet2;
    PageControl2 = Named(new QTabWidget(join), "PageControl2");
    TabSheet3 = Named(new QWidget, "TabSheet3");
    TabSheet6 = Named(new QWidget, "TabSheet6");
    PageControl2->addTab(TabSheet3, QStringLiteral("New Main Ini"));
    PageControl2->addTab(TabSheet6, QStringLiteral("Main ex cfg"));
    // Memo1 takes the lines WindowJoinHost gets through ShowMapIni, Memo4 those from
    // ShowExportCfg.
    Memo1 = NewMemo(TabSheet3, "Memo1", QStringLiteral("New Main Ini"));
    Memo4 = NewMemo(TabSheet6, "Memo4", QStringLiteral("Main ex cfg"));
    for (auto [page, memo] : {std::pair{TabSheet3, Memo1}, std::pair{TabSheet6, Memo4}}) {
        auto* fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(memo);
    }
}

void TForm1::LabelJoinControls() {
    // The casts give both pairs the same type, without which the braced list wouldn't compile.
    for (auto [label, field] : {std::pair{Label1, static_cast<QWidget*>(Edit1)},
                                std::pair{Label2, static_cast<QWidget*>(ListBox1)}}) {
        label->setBuddy(field);
        // A list view doesn't look up its buddy for screen readers; name both alike.
        field->setAccessibleName(WithoutMnemonic(label->text()));
    }
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // About eleven items high.
    const int itemHeight = ListBox1->fontMetrics().height() + 2;
    // With a font 13 pixels high an item counts as 15, so the list is 11 * 15 = 165 pixels high
    // plus the frame above and below.
    ListBox1->setFixedHeight(11 * itemHeight + 2 * ListBox1->frameWidth());
    // As high as the edit field's size hint, so that the two look like one control in the row
    // without spacing that LayOutJoinPage makes.
    Button1->setFixedSize(Button1->fontMetrics().horizontalAdvance(QStringLiteral("[..]")) + 12,
                          Edit1->sizeHint().height());
}

void TForm1::LayOutJoinPage() {
    QWidget* join = TabSheet2;
    auto* top = new QHBoxLayout;
    top->addWidget(Button6);
    top->addWidget(Button4);
    auto* hints = new QVBoxLayout;
    hints->addWidget(Label3);
    hints->addWidget(Label4);
    top->addSpacing(12);
    // The hints take the rest of the row, so they wrap only where the window is too narrow.
    top->addLayout(hints, 1);

    auto* path = new QHBoxLayout;
    path->setSpacing(0);
    path->addWidget(Edit1, 1);
    path->addWidget(Button1);

    auto* lists = new QGridLayout;
    lists->addWidget(Label1, 0, 0);
    lists->addLayout(path, 0, 1);
    lists->addWidget(Label2, 1, 0, Qt::AlignTop);
    // The list spans rows 1 to 6 beside its label in row 1 and the four buttons in rows 2 to 5.
    lists->addWidget(ListBox1, 1, 1, 6, 1);
    int row = 2;
    for (QPushButton* button : {Button2, Button3, Button8, Button9})
        lists->addWidget(button, row++, 0, Qt::AlignTop);
    // `row` is 6 here, the last row of the list's span. It takes the spare height, so the label
    // and buttons stay together at the top.
    lists->setRowStretch(row, 1);
    lists->setColumnStretch(1, 1);

    auto* joinLayout = new QVBoxLayout(join);
    joinLayout->addLayout(top);
    joinLayout->addLayout(lists);
    // The inner tabs alone have a stretch factor, so they get the height gained when the window
    // grows.
    joinLayout->addWidget(PageControl2, 1);
}

// "Display Properties": one button at the top left.
void TForm1::BuildDisplayPage() {
    Button5 =
        Named(new QPushButton(QStringLiteral("&Edit map layers display properties"), TabSheet4),
              "Button5");
    auto* display = new QVBoxLayout(TabSheet4);
    display->addWidget(Button5, 0, Qt::AlignLeft | Qt::AlignTop);
    display->addStretch(1);
}

// "Utilities": a tall, narrow box at the left edge and the button beside it at the top.
void TForm1::BuildUtilitiesPage() {
    Memo2 = NewMemo(TabSheet5, "Memo2", QStringLiteral("Utilities"));
    Memo2->setFixedWidth(260);
    SetMemoLines(*Memo2, kMemo2Lines);
    Button7 = Named(new QPushButton(QStringLiteral("&Reverse order"), TabSheet5), "Button7");
    auto* utilities = new QHBoxLayout(TabSheet5);
    utilities->addWidget(Memo2);
    utilities->addWidget(Button7, 0, Qt::AlignTop);
    // Takes the remaining width, which keeps the box and its button at the left edge.
    utilities->addStretch(1);
}

// Each call puts its second widget directly after its first, so the calls follow the chain from
// front to back. Memo2 and Button7 are on another outer tab and form a pair of their own.
void TForm1::SetTabOrder() {
    setTabOrder(Button6, Button4);
    setTabOrder(Button4, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, ListBox1);
    setTabOrder(ListBox1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button8);
    setTabOrder(Button8, Button9);
    setTabOrder(Button9, PageControl2);
    setTabOrder(Memo2, Button7);
}

void TForm1::WireHandlers() {
    const std::pair<QPushButton*, void (TForm1::*)(QObject*)> handlers[] = {
        {Button6, &TForm1::Button6Click}, {Button1, &TForm1::Button1Click},
        {Button2, &TForm1::Button2Click}, {Button4, &TForm1::Button4Click},
        {Button3, &TForm1::Button3Click}, {Button5, &TForm1::Button5Click},
        {Button7, &TForm1::Button7Click}, {Button8, &TForm1::Button8Click},
        {Button9, &TForm1::Button9Click},
    };
    // The button and the handler are copied into the slot, as the loop's variables are gone by the
    // time of a click. The handler gets its button as the sender.
    for (auto [button, handler] : handlers) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { RunGuarded(this, [&] { (this->*handler)(button); }); });
    }
}

QString TForm1::ChooserStartDir() const {
    const QString text = Edit1->text();
    return text.isEmpty() ? kDefaultMapDir : text;
}

// Top to bottom, the order in which the maps are joined.
QStringList TForm1::SourceMapItems() const {
    QStringList items;
    for (int i = 0; i < ListBox1->count(); ++i) items.append(ListBox1->item(i)->text());
    return items;
}

// Asks for the selection and not for the current row, since a row can be current without being
// selected. Returns -1 when nothing is selected, which the callers test for.
int TForm1::SelectedSourceMap() const {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

FileAccess& TForm1::Files() { return files_ ? *files_ : *disk_; }

// The object isn't owned and must live as long as the form may use it. Null makes Files() return
// the form's own disk_ again.
void TForm1::SetFileAccess(FileAccess* files) { files_ = files; }

void TForm1::LoadSettings() {
    SettingsStore store;
    MapCount = store.ReadInteger(kSection, kNumMaps, 2);
    Edit1->setText(store.ReadString(kSection, kMainDirValue, kDefaultMapDir));
    ListBox1->clear();
    // With a "NumMaps" of 5 and only Map1Dir and Map3Dir stored, the loop ends at 3 and slot 2 is
    // skipped as a default. MapCount stays 5 until it is next counted from the list. On a first
    // start no slot is stored, so the list stays empty.
    const int last = std::min(MapCount, LastStoredMapSlot(store));
    for (int i = 1; i <= last; ++i) {
        const QString value = store.ReadString(kSection, MapDirValue(i), kDefaultMapDir);
        // The default directory marks an empty slot, so a slot that holds exactly that text isn't
        // listed either.
        if (value != kDefaultMapDir) ListBox1->addItem(value);
    }
    store.Close();
}

// Rows become slots 1 to MapCount without gaps. Higher slots from a longer list stay in the store
// but aren't read: after one of three maps is deleted, "NumMaps" is 2 and LoadSettings stops there
// although Map3Dir still exists.
void TForm1::SaveSettings() {
    MapCount = ListBox1->count();
    SettingsStore store;
    store.WriteInteger(kSection, kNumMaps, MapCount);
    store.WriteString(kSection, kMainDirValue, Edit1->text());
    for (int i = 1; i <= MapCount; ++i)
        store.WriteString(kSection, MapDirValue(i), ListBox1->item(i - 1)->text());
    store.Close();
}

// Declining the prompt leaves everything as it was, the settings included. The same rule goes to
// the prompt's note and to the working list, so that the note speaks of the list the run will use.
// The settings are saved before the run and stay saved if it fails.
void TForm1::RunOnSourceMaps(WorkingListRule rule,
                             void (TForm1::*operation)(const std::string&, StringList&)) {
    if (!AppDialogs().Confirm(this, kCloseMmoPrompt,
                              RunPromptNote(rule, Edit1->text(), SourceMapItems())))
        return;
    BusyCursor busy(this);
    SaveSettings();
    const QString mainDir = Edit1->text();
    StringList workingList = BuildWorkingList(mainDir, SourceMapItems(), rule);
    (this->*operation)(mainDir.toStdString(), workingList);
}

void TForm1::Button6Click(QObject*) {
    RunOnSourceMaps(WorkingListRule::LeaveOutMainDir, &TForm1::JoinSourceMaps);
}

void TForm1::Button4Click(QObject*) {
    RunOnSourceMaps(WorkingListRule::AllItems, &TForm1::UnjoinSourceMaps);
}

void TForm1::JoinSourceMaps(const std::string& mainDir, StringList& workingList) {
    RunInBackground(true, mainDir, workingList);
}

void TForm1::UnjoinSourceMaps(const std::string& mainDir, StringList& workingList) {
    RunInBackground(false, mainDir, workingList);
}

// The failure box comes from RunTellingOutcome, inside the lambda, and so before the box with
// left-out maps and findings. `findings` is passed by reference and filled by the lambda; if the
// run throws, it is still empty. The free function of the same name is the one BackgroundRunHost
// calls, qualified with the namespace.
void TForm1::RunInBackground(bool join, const std::string& mainDir, StringList& workingList) {
    QString findings;
    RunTellingLeftOut(
        this,
        [&](LeftOutLists& leftOut) {
            const Outcome outcome = RunTellingOutcome(join, mainDir, workingList, leftOut);
            if (outcome.findings) findings = ResultFindingsText(*outcome.findings);
        },
        findings);
}

// Called on the window's thread; the operation itself goes through `run` to a thread of its own.
// The outcome is returned after it has been told, so that the caller can add the findings.
Outcome TForm1::RunTellingOutcome(bool join, const std::string& mainDir,
                                  const StringList& workingList, LeftOutLists& leftOut) {
    BackgroundRunHost run(*this, join ? QStringLiteral("Join") : QStringLiteral("Unjoin"));
    WindowJoinHost host(*this, run, leftOut);
    SourceMapsRequest request{mainDir, workingList, {Face::Window, false, false, BackupRoot()}};
    const Outcome outcome =
        join ? JoinMaps(request, Files(), host, run) : UnjoinMaps(request, Files(), host, run);
    // A cancelled run gets a status line and no box. Otherwise TellNotStarted is asked first, and
    // when it returns true nothing more is said here.
    if (outcome.kind == OutcomeKind::Cancelled) {
        ShowStatus(join ? QStringLiteral("Join cancelled; nothing was written")
                        : QStringLiteral("Unjoin cancelled; nothing was written"));
    } else if (!TellNotStarted(this, AppDialogs(), outcome) && !outcome.message.empty()) {
        // Success and failure both show their message in the status bar; a failure gets a box as
        // well.
        ShowStatus(FromMessageText(outcome.message));
        if (!outcome.Ok()) {
            // The note about a run stopped midway is added only when files were changed; with
            // changedFiles at 0 the box carries the message alone.
            const QString note =
                outcome.changedFiles == 0
                    ? QString()
                    : FromMessageText(StoppedNote(outcome.changedFiles, outcome.set, Face::Window));
            AppDialogs().Failure(this, FromMessageText(outcome.message), note);
        }
    }
    return outcome;
}

// `path` goes in as the folder to start from and comes back as the choice. If the chooser returns
// false, Edit1 keeps its text.
void TForm1::Button1Click(QObject*) {
    QString path = ChooserStartDir();
    if (AppDialogs().ChooseDirectory(this, path)) Edit1->setText(path);
}

void TForm1::Button2Click(QObject*) {
    QString path = ChooserStartDir();
    if (AppDialogs().ChooseDirectory(this, path)) ListBox1->addItem(path);
    MapCount = ListBox1->count();
}

void TForm1::Button3Click(QObject*) {
    const int i = SelectedSourceMap();
    if (i < 0) return;
    // takeItem hands the item over to the caller, so the temporary unique_ptr deletes it at the
    // end of this statement.
    std::unique_ptr<QListWidgetItem>(ListBox1->takeItem(i));
    SaveSettings();
    // With nothing selected, a second press of Delete does nothing until the user picks another
    // map.
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
}

// Both rows must exist; the two callers check that. Only the texts change places, and row j is
// then made current, so that repeated presses carry the same map further.
void TForm1::SwapSourceMaps(int i, int j) {
    QListWidgetItem* first = ListBox1->item(i);
    QListWidgetItem* second = ListBox1->item(j);
    const QString text = first->text();
    first->setText(second->text());
    second->setText(text);
    SaveSettings();
    ListBox1->setCurrentRow(j);
}

void TForm1::Button8Click(QObject*) {
    const int i = SelectedSourceMap();
    // Covers both no selection (-1) and the top row (0), which can't move up.
    if (i <= 0) return;
    SwapSourceMaps(i, i - 1);
}

void TForm1::Button9Click(QObject*) {
    const int i = SelectedSourceMap();
    // With three maps, row 2 is the last and 2 >= 3 - 1 ends it here.
    if (i < 0 || i >= ListBox1->count() - 1) return;
    SwapSourceMaps(i, i + 1);
}

void TForm1::Button7Click(QObject*) {
    const QStringList lines = MemoLines(*Memo2);
    QStringList reversed;
    reversed.reserve(lines.size());
    // The index is signed, so it can reach -1 and end the loop, also when there are no lines.
    // Lines A, B, C become C, B, A, and blank lines are mirrored along with the rest.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) reversed.append(lines[i]);
    SetMemoLines(*Memo2, reversed);
}

void TForm1::Button5Click(QObject*) {
    QString path = ChooserStartDir();
    if (AppDialogs().ChooseDirectory(this, path)) EditLayerProperties(path);
}

// Form2 must have been created before this is called. When the editing returns no set, the status
// bar keeps its text.
void TForm1::EditLayerProperties(const QString& mapDir) {
    if (!Form2) throw Error("The display-properties window has not been created");
    if (const auto set = EditMapLayerProperties(this, mapDir, *Form2, AppDialogs(), Files()))
        ShowStatus(FromMessageText(LayerSummary(mapDir.toStdString(), *set)));
}

}  // namespace quiltera
