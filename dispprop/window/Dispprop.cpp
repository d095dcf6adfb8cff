/*
 * Runs the dialog that shows the layer lines in a list and edits the selected one in the boxes
 * below it. Each list item carries its line's bytes, and these are the data: showing reads them
 * into the boxes, and every accepted edit rebuilds them at once. OpenLayer is the common entry to
 * both paths; it moves CurrentLayer, clamps the detail setting and raises Updating, which keeps
 * the window's own changes to the boxes from being stored as edits. Texts that can't stand as one
 * field are marked and left in the box until the user leaves it, shows a line or closes the
 * dialog, when SettleRefusedTexts puts the earlier text back.
 */
#include "dispprop/window/Dispprop.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dispprop/layer_line.h"
#include "dispprop/layer_names.h"
#include "error/error.h"
#include "platform/accessibility.h"
#include "platform/dialogs.h"
#include "platform/error_display.h"
#include "platform/screen_fit.h"
#include "platform/text_codec.h"

namespace quiltera {

TForm2* Form2 = nullptr;

namespace {

// The bytes of a layer line ride along with its item so that they come back unchanged.
constexpr int kLineRole = Qt::UserRole;

const char* const kInvalidStyle = "QLineEdit, QComboBox { border: 2px solid red; }";

// The program's own ASCII texts (names, messages).
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList ToQStrings(std::span<const std::string_view> names) {
    QStringList list;
    for (std::string_view name : names) list << Latin1(name);
    return list;
}

// The visible text is decoded for display only. LineAt reads the bytes under kLineRole, so both
// have to be set together.
void SetItemLine(QListWidgetItem& item, const std::string& line) {
    item.setText(FromFileText(line));
    item.setData(kLineRole, QByteArray(line.data(), static_cast<qsizetype>(line.size())));
}

// Sets an editable list's text without picking an item of another text.
void SetComboText(QComboBox* box, const QString& text) {
    // The index goes first because changing it also changes the edit text. A text not in the list,
    // such as "red" beside "RED", gives -1, which clears the box before the text is put in.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(text);
}

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QComboBox* TextList(const char* name) {
    auto* box = Named(new QComboBox, name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Completion would change what the user typed; the text is taken as typed.
    box->setCompleter(nullptr);
    box->setEditText(QString::fromLatin1(name));
    // Sized to the panel, not to the longest style name, so the window keeps its size.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    return box;
}

QComboBox* LevelList(const char* name) {
    auto* box = Named(new QComboBox, name);
    box->addItems(ToQStrings(ZoomSteps));
    // Adding items to an empty list picks the first one; -1 takes that back, so that no level
    // shows before a layer does. The item's position is the level itself.
    box->setCurrentIndex(-1);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(7);
    return box;
}

// Tight spacing: the panels have to fit side by side in the window's 582 pixels.
void Tighten(QLayout* layout, int margin) {
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(4);
}

}  // namespace

// The handlers are connected last, so filling the lists while the window is built doesn't run
// them.
TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("disprop"));
    InstallAccessibleNames();
    BuildControls();
    ResizeToFit(*this, QSize(582, 366));
    FormCreate(this);
    ConnectHandlers();
}

void TForm2::BuildControls() {
    ListBox1 = Named(new QListWidget, "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setAccessibleName(QStringLiteral("Layers"));
    // Mouse presses in an item view arrive at its viewport, not at the list widget, so the filter
    // has to sit there.
    ListBox1->viewport()->installEventFilter(this);

    BuildPanel1();
    BuildPanel2();

    auto* below = new QHBoxLayout;
    below->addWidget(Panel1, 1);
    below->addWidget(Panel2, 1);
    NoteLine = Named(new QLabel, "NoteLine");
    NoteLine->setAccessibleName(QStringLiteral("Note"));
    // The controls are created without a parent; putting them into layouts installed on the dialog
    // and its panels gives them one, and with it an owner that deletes them.
    auto* window = new QVBoxLayout(this);
    window->addWidget(ListBox1, 1);
    window->addLayout(below);
    window->addWidget(NoteLine);
    Tighten(below, 0);
    Tighten(window, 4);
}

// The names, the colour, the style and the kind of the selected layer.
void TForm2::BuildPanel1() {
    Panel1 = Named(new QFrame, "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Label1 = Named(new QLabel(QStringLiteral("Name 1")), "Label1");
    Edit1 = Named(new QLineEdit(QStringLiteral("Edit1")), "Edit1");
    Label2 = Named(new QLabel(QStringLiteral("Name 2")), "Label2");
    Edit2 = Named(new QLineEdit(QStringLiteral("Edit2")), "Edit2");
    Label3 = Named(new QLabel(QStringLiteral("Colour")), "Label3");
    ComboBox1 = TextList("ComboBox1");
    Label4 = Named(new QLabel(QStringLiteral("Style")), "Label4");
    ComboBox2 = TextList("ComboBox2");
    RadioButton1 = Named(new QRadioButton(QStringLiteral("Line")), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("POI")), "RadioButton2");
    RadioButton3 = Named(new QRadioButton(QStringLiteral("Surface")), "RadioButton3");

    auto* names = new QGridLayout(Panel1);
    // The same order as TextBoxes, which SettleRefusedTexts relies on when it pairs Label1 to
    // Label4 with the boxes.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {Label1, Edit1}, {Label2, Edit2}, {Label3, ComboBox1}, {Label4, ComboBox2}};
    int row = 0;
    for (auto [label, box] : rows) {
        label->setBuddy(box);
        box->setAccessibleName(label->text());
        names->addWidget(label, row, 0);
        names->addWidget(box, row, 1);
        ++row;
    }
    auto* kinds = new QHBoxLayout;
    // Through the layout the three buttons become children of Panel1, and radio buttons with the
    // same parent exclude one another.
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3}) kinds->addWidget(radio);
    names->addLayout(kinds, row, 0, 1, 2);
    Tighten(names, 4);
}

// The detail setting and the three zoom ranges.
void TForm2::BuildPanel2() {
    BuildDetailControls();
    BuildRangeLists();
    LayOutPanel2();
}

void TForm2::BuildDetailControls() {
    Panel2 = Named(new QFrame, "Panel2");
    Panel2->setFrameShape(QFrame::StyledPanel);
    Label11 = Named(new QLabel(QStringLiteral("Detail setting")), "Label11");
    Label14 = Named(new QLabel(QStringLiteral("(highest)")), "Label14");
    Button1 = Named(new QPushButton(QStringLiteral("<<")), "Button1");
    Label13 = Named(new QLabel(QStringLiteral("1")), "Label13");
    Button2 = Named(new QPushButton(QStringLiteral(">>")), "Button2");
    Label12 = Named(new QLabel(QStringLiteral("(lowest)")), "Label12");
    Button1->setAccessibleName(QStringLiteral("Detail setting toward highest"));
    Button2->setAccessibleName(QStringLiteral("Detail setting toward lowest"));
    Label13->setAccessibleName(QStringLiteral("Detail setting"));
    MarkAsCounter(*Label13);
    Label13->setAlignment(Qt::AlignCenter);
    for (QPushButton* button : {Button1, Button2})
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 20);
}

// The lists are numbered in window order, while the line stores "Layer visible" first. LevelLists
// translates between the two.
void TForm2::BuildRangeLists() {
    Label5 = Named(new QLabel(QStringLiteral("Background invisible")), "Label5");
    ComboBox3 = LevelList("ComboBox3");
    Label6 = Named(new QLabel(QStringLiteral("to")), "Label6");
    ComboBox4 = LevelList("ComboBox4");
    Label7 = Named(new QLabel(QStringLiteral("Layer visible")), "Label7");
    ComboBox5 = LevelList("ComboBox5");
    Label8 = Named(new QLabel(QStringLiteral("to")), "Label8");
    ComboBox6 = LevelList("ComboBox6");
    Label9 = Named(new QLabel(QStringLiteral("Names visible")), "Label9");
    ComboBox7 = LevelList("ComboBox7");
    Label10 = Named(new QLabel(QStringLiteral("to")), "Label10");
    ComboBox8 = LevelList("ComboBox8");
}

void TForm2::LayOutPanel2() {
    auto* ranges = new QGridLayout(Panel2);
    auto* counter = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label11, Label14, Button1, Label13, Button2, Label12})
        counter->addWidget(w);
    ranges->addLayout(counter, 0, 0, 1, 4);
    struct RangeRow {
        QLabel* name;
        QComboBox* from;
        QLabel* to;
        QComboBox* toList;
    };
    const RangeRow rangeRows[] = {{Label5, ComboBox3, Label6, ComboBox4},
                                  {Label7, ComboBox5, Label8, ComboBox6},
                                  {Label9, ComboBox7, Label10, ComboBox8}};
    int row = 1;
    for (const RangeRow& r : rangeRows) {
        // The buddy is what a label's shortcut and assistive tools lead to. Three lists would
        // otherwise share the bare name "to", so the accessible names repeat the range's name.
        r.name->setBuddy(r.from);
        r.to->setBuddy(r.toList);
        r.from->setAccessibleName(r.name->text() + QStringLiteral(" from"));
        r.toList->setAccessibleName(r.name->text() + QStringLiteral(" to"));
        ranges->addWidget(r.name, row, 0);
        ranges->addWidget(r.from, row, 1);
        ranges->addWidget(r.to, row, 2);
        ranges->addWidget(r.toList, row, 3);
        ++row;
    }
    Tighten(ranges, 4);
    Tighten(counter, 0);
}

void TForm2::ConnectHandlers() {
    // Typing and the window's own setText both raise the change; Updating screens the latter.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { Guarded(&TForm2::ListBox1Click, ListBox1); });
    connect(ListBox1, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        // A click on the item already selected shows it afresh, as a click on another does.
        if (index.row() == pressedSelectedRow_) Guarded(&TForm2::ListBox1Click, ListBox1);
    });
    connect(Button1, &QPushButton::clicked, this,
            [this] { Guarded(&TForm2::Button1Click, Button1); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { Guarded(&TForm2::Button2Click, Button2); });
    for (QLineEdit* edit : {Edit1, Edit2})
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { Guarded(&TForm2::NameEditsChanged, edit); });
    for (QComboBox* box : {ComboBox1, ComboBox2})
        connect(box, &QComboBox::editTextChanged, this,
                [this, box] { Guarded(&TForm2::NameEditsChanged, box); });
    for (QComboBox* box : LevelLists())
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box] { Guarded(&TForm2::LevelComboBoxChange, box); });
    // Leaving a text box settles a text that wasn't taken.
    for (QWidget* box : TextBoxes()) box->installEventFilter(this);
    // Only a button that becomes selected runs its handler, whether the user or the window
    // selected it; a click on the selected one changes nothing.
    const std::pair<QRadioButton*, void (TForm2::*)(QObject*)> radios[] = {
        {RadioButton1, &TForm2::RadioButton1Click},
        {RadioButton2, &TForm2::RadioButton2Click},
        {RadioButton3, &TForm2::RadioButton3Click}};
    for (auto [radio, handler] : radios)
        connect(radio, &QRadioButton::toggled, this, [this, radio, handler](bool checked) {
            if (checked) Guarded(handler, radio);
        });
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A box's own drop-down, or another window for a while, is no leaving.
        const bool left = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        // The filter also watches the list's viewport, so the sender is looked up among the text
        // boxes before anything is settled.
        const auto boxes = TextBoxes();
        const auto box = std::find(boxes.begin(), boxes.end(), watched);
        if (left && box != boxes.end()) RunGuarded(this, [&] { LeaveTextBox(*box); });
    }
    if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex index =
            ListBox1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Read at the press, before the list handles it, because by the time `clicked` arrives the
        // row is selected in either case. -1 stands for a press on an unselected row or on empty
        // space, and matches no row.
        pressedSelectedRow_ =
            index.isValid() && ListBox1->item(index.row())->isSelected() ? index.row() : -1;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // A dialog presses its first button on Enter in any box; here Enter in a box is no click.
    // A focused button still takes Enter itself before this.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::Guarded(void (TForm2::*handler)(QObject*), QObject* sender) {
    RunGuarded(this, [&] { (this->*handler)(sender); });
}

// In the stored order of a block, so the position here is the field number for Level and SetLevel:
// 0 and 1 "Layer visible", 2 and 3 "Background invisible", 4 and 5 "Names visible".
std::array<QComboBox*, 6> TForm2::LevelLists() const {
    return {ComboBox5, ComboBox6, ComboBox3, ComboBox4, ComboBox7, ComboBox8};
}

void TForm2::done(int result) {
    // Has to come before the dialog ends: a box that still holds a refused text may have left a
    // half-typed text in the line, and this puts the earlier one back.
    RunGuarded(this, [this] { SettleRefusedTexts(); });
    QDialog::done(result);
}

void TForm2::SetLayerLines(const StringList& lines) {
    // What the last run left in the boxes is no edit of these lines.
    for (QWidget* box : TextBoxes()) MarkText(box, true, QString());
    NoteLine->clear();
    ListBox1->clear();
    for (const std::string& line : lines.Lines()) {
        auto* item = new QListWidgetItem;
        SetItemLine(*item, line);
        ListBox1->addItem(item);
    }
}

StringList TForm2::LayerLines() const {
    StringList lines;
    for (int i = 0; i < ListBox1->count(); ++i) lines.Add(LineAt(i));
    return lines;
}

std::string TForm2::LineAt(int i) const {
    return ListBox1->item(i)->data(kLineRole).toByteArray().toStdString();
}

void TForm2::PutLine(int i, const std::string& line) { SetItemLine(*ListBox1->item(i), line); }

// The counter label is itself the store of the detail setting, counted from 1: "3" gives 2. A text
// that isn't a number gives 0 - 1 = -1, which OpenLayer raises to 0.
int TForm2::ShownDetailIndex() const { return Label13->text().toInt() - 1; }

bool TForm2::FindName(std::span<const std::string_view> table, std::string_view name) {
    for (std::string_view entry : table)
        if (entry == name) return true;
    return false;
}

// Gives the record of line `i`, or nullopt after a message, or silently when `i` is no row. On
// success Updating is left true, and the caller has to clear it when done; on nullopt it is
// untouched. CurrentLayer moves to `i` even when the line can't be read.
std::optional<LayerLine> TForm2::OpenLayer(int i, int& p) {
    if (i < 0 || i >= ListBox1->count()) return std::nullopt;
    CurrentLayer = i;
    std::optional<LayerLine> record;
    try {
        record = LayerLine::Read(LineAt(i));
    } catch (const std::bad_alloc&) {
        AppDialogs().Message(this, Latin1(kNoFieldMemoryMessage));
        return std::nullopt;
    }
    if (!record) {
        AppDialogs().Message(this, Latin1(kNoDetailInfoMessage));
        return std::nullopt;
    }
    Updating = true;
    // This is what lets the buttons step without checking: with 3 blocks, p = 3 becomes 2 and p =
    // -1 becomes 0. It also lowers the setting when the next layer has fewer blocks.
    if (p >= record->DetailBlocks()) p = record->DetailBlocks() - 1;
    if (p < 0) p = 0;
    return record;
}

void TForm2::ShowLayer(int i, int& p) {
    // The boxes are about to show another line: a text not taken goes back first.
    SettleRefusedTexts();
    std::optional<LayerLine> record = OpenLayer(i, p);
    if (!record) return;
    // The texts to fall back to, in TextBoxes order, kept as file bytes.
    editStart_ = {record->Name1(), record->Name2(), record->Colour(), record->Style()};
    SetCounterText(*Label13, QString::number(p + 1));
    Edit1->setText(FromFileText(record->Name1()));
    Edit2->setText(FromFileText(record->Name2()));
    SetComboText(ComboBox1, FromFileText(record->Colour()));
    SetComboText(ComboBox2, FromFileText(record->Style()));
    for (QWidget* box : TextBoxes()) MarkText(box, true, QString());
    // Top to bottom as the window shows them; a level the scale lacks, or one that isn't a
    // number, picks no step.
    const std::array<QComboBox*, 6> lists = LevelLists();
    std::optional<std::string> bad;
    // These are stored field numbers: 2 and 3 are the top row, "Background invisible". Only the
    // first unreadable level is kept for the message, so the order decides which one the user
    // hears of.
    for (int j : {2, 3, 0, 1, 4, 5}) {
        int level = -1;
        try {
            level = record->Level(p, j);
        } catch (const ConversionError& error) {
            if (!bad) bad = error.In(record->LevelPlace(i, p, j)).what();
        }
        // 17 picks the last step; 18, a negative level or the -1 left by a failed conversion picks
        // none.
        lists[static_cast<std::size_t>(j)]->setCurrentIndex(
            level >= 0 && level < kZoomStepCount ? level : -1);
    }
    // Has to stay the last change to the boxes: a kind that becomes selected runs FillStyleList,
    // which clears Updating at its end, and any box set after that would be stored as an edit.
    SelectStyleKind(record->Style());
    Updating = false;
    if (bad) AppDialogs().ShowError(this, FromMessageText(*bad));
}

// Writes one change into line `i` and clears the Updating flag that OpenLayer raised, whether the
// change was made or refused. On a refusal the item keeps its bytes and the error is shown.
void TForm2::ChangeLine(int i, const LayerLine& record,
                        const std::function<void(LayerLine&)>& change) {
    const std::optional<std::string> line = record.Changed(i, change, [this](const auto& error) {
        Updating = false;
        AppDialogs().ShowError(this, ErrorText(error));
    });
    if (!line) return;
    PutLine(i, *line);
    Updating = false;
}

// All four texts are written whichever box changed, and each box is marked anew on the way. If a
// level field can't be read, Changed refuses before this callback runs, so the marks stay as they
// were too.
void TForm2::StoreTexts(int i, int& p) {
    const std::optional<LayerLine> record = OpenLayer(i, p);
    if (!record) return;
    ChangeLine(i, *record, [this](LayerLine& line) {
        // A text that can't stand as one field leaves the field as it was until it can.
        if (auto t = AcceptedText(Edit1, Edit1->text(), QStringLiteral("A name")))
            line.SetName1(*t);
        if (auto t = AcceptedText(Edit2, Edit2->text(), QStringLiteral("A name")))
            line.SetName2(*t);
        if (auto t = AcceptedText(ComboBox1, ComboBox1->currentText(), QStringLiteral("A colour")))
            line.SetColour(*t);
        if (auto t = AcceptedText(ComboBox2, ComboBox2->currentText(), QStringLiteral("A style")))
            line.SetStyle(*t);
    });
}

void TForm2::StoreLevel(int i, int& p, int j, int v) {
    const std::optional<LayerLine> record = OpenLayer(i, p);
    if (!record) return;
    // OpenLayer has already clamped `p`, and `j` is a position in LevelLists, so both pass
    // SetLevel's range check.
    ChangeLine(i, *record, [&](LayerLine& line) { line.SetLevel(p, j, v); });
}

std::array<QWidget*, 4> TForm2::TextBoxes() const { return {Edit1, Edit2, ComboBox1, ComboBox2}; }

std::optional<std::string> TForm2::AcceptedText(QWidget* box, const QString& text,
                                                const QString& what) {
    // Two tests have to pass: the text converts to file bytes, and those bytes are one field.
    // "Main Road" fails the second, and so does an empty box.
    std::optional<std::string> bytes = ToFileText(text);
    if (bytes && !IsSingleField(*bytes)) bytes.reset();
    MarkText(box, bytes.has_value(), what);
    return bytes;
}

void TForm2::MarkText(QWidget* box, bool accepted, const QString& what) {
    // The property is the state that TakenText and SettleRefusedTexts read back; the border and
    // tooltip only show it. `what` is used for a refusal only, so callers that accept may pass an
    // empty string.
    box->setProperty("textAccepted", accepted);
    box->setStyleSheet(accepted ? QString() : QString::fromLatin1(kInvalidStyle));
    box->setToolTip(accepted ? QString()
                             : what + QStringLiteral(" is one word without spaces, in letters "
                                                     "of Windows-1252: this text is not taken"));
}

namespace {

QString BoxText(const QWidget* box) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->text();
    // The cast relies on the widget coming from TextBoxes, which holds only line edits and combo
    // boxes.
    return static_cast<const QComboBox*>(box)->currentText();
}

void SetBoxText(QWidget* box, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->setText(text);
    else SetComboText(static_cast<QComboBox*>(box), text);
}

}  // namespace

std::optional<std::string> TForm2::TakenText(std::size_t box) const {
    QWidget* widget = TextBoxes()[box];
    // A box that was never marked has no such property, which reads as false, so it has no taken
    // text either.
    if (!widget->property("textAccepted").toBool()) return std::nullopt;
    return ToFileText(BoxText(widget));
}

void TForm2::LeaveTextBox(QWidget* box) {
    const auto boxes = TextBoxes();
    const auto k =
        static_cast<std::size_t>(std::find(boxes.begin(), boxes.end(), box) - boxes.begin());
    if (k >= boxes.size()) return;
    // A taken text becomes the new fallback: after "Roads" is changed to "Streets" and the box is
    // left, a later refused text goes back to "Streets", not to "Roads".
    if (auto taken = TakenText(k)) editStart_[k] = std::move(*taken);
    else SettleRefusedTexts();
}

// Puts every refused box back to its editStart_ text and tells the user. The line needs it as
// well, because each accepted keystroke was stored: typing "My " before "Roads" could store
// "MyRoads" and then be refused at the space, so the line has to be returned to "Roads".
void TForm2::SettleRefusedTexts() {
    if (CurrentLayer < 0 || CurrentLayer >= ListBox1->count()) return;
    const auto boxes = TextBoxes();
    const QString names[] = {Label1->text(), Label2->text(), Label3->text(), Label4->text()};
    QStringList notes;
    std::vector<std::pair<QWidget*, QString>> tips;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const QVariant accepted = boxes[k]->property("textAccepted");
        // An invalid value means the box was never marked, which isn't a refusal.
        if (!accepted.isValid() || accepted.toBool()) continue;
        const QString typed = BoxText(boxes[k]), back = FromFileText(editStart_[k]);
        const QString what =
            QStringLiteral("\"%1\" was not taken; back to \"%2\"").arg(typed, back);
        notes << names[k] + QStringLiteral(": ") + what;
        // Keeps the rule from the refusal tooltip up to ": this" and adds what happened. It has to
        // be read now, because StoreTexts clears the tooltip when it accepts the text.
        tips.emplace_back(boxes[k], boxes[k]->toolTip().section(QStringLiteral(": this"), 0, 0) +
                                        QStringLiteral(": ") + what);
        // Without the flag each restored box would start a store of its own while others still
        // hold refused texts; one StoreTexts below covers them all.
        Updating = true;
        SetBoxText(boxes[k], back);
        Updating = false;
    }
    if (notes.isEmpty()) return;
    int p = ShownDetailIndex();
    StoreTexts(CurrentLayer, p);
    // Only after StoreTexts, whose marking of accepted boxes would wipe these tips.
    for (const auto& [box, tip] : tips) box->setToolTip(tip);
    NoteLine->setText(notes.join(QStringLiteral("; ")));
}

// A button already selected doesn't toggle, so its list isn't refilled; it holds that kind's names
// already.
void TForm2::SelectStyleKind(const std::string& style) {
    if (FindName(LineStyleNames, style)) RadioButton1->setChecked(true);
    else if (FindName(PoiSymbolNames, style)) RadioButton2->setChecked(true);
    else if (FindName(FillNames, style)) RadioButton3->setChecked(true);
}

void TForm2::FillStyleList(std::span<const std::string_view> names) {
    Updating = true;
    // Replacing the items keeps the style text: the style changes only when its text does.
    const QString style = ComboBox2->currentText();
    ComboBox2->clear();
    ComboBox2->addItems(ToQStrings(names));
    SetComboText(ComboBox2, style);
    Updating = false;
}

void TForm2::FormCreate(QObject*) {
    ComboBox1->clear();
    ComboBox1->addItems(ToQStrings(ColourNames));
    // Filling the empty list picks its first colour, so the placeholder text is put back.
    SetComboText(ComboBox1, QStringLiteral("ComboBox1"));
}

void TForm2::ListBox1Click(QObject*) {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    // Clearing the list leaves nothing selected, and there is then no layer to show.
    if (selected.isEmpty()) return;
    int p = ShownDetailIndex();
    ShowLayer(ListBox1->row(selected.front()), p);
}

void TForm2::Button1Click(QObject*) {
    // May be -1 at the highest setting; OpenLayer brings it back to 0, so the same block is shown
    // again.
    int p = ShownDetailIndex() - 1;
    ShowLayer(CurrentLayer, p);
}

void TForm2::Button2Click(QObject*) {
    int p = ShownDetailIndex() + 1;
    ShowLayer(CurrentLayer, p);
}

void TForm2::NameEditsChanged(QObject*) {
    int p = ShownDetailIndex();
    // Runs at every keystroke, so the line follows the box while the user types; Updating holds
    // back texts the window sets.
    if (!Updating) StoreTexts(CurrentLayer, p);
}

void TForm2::LevelComboBoxChange(QObject* sender) {
    const std::array<QComboBox*, 6> lists = LevelLists();
    const auto it = std::find(lists.begin(), lists.end(), sender);
    if (it == lists.end()) return;
    // The list's position is the stored field number, so a pick in ComboBox3 gives j = 2, the
    // start of "Background invisible".
    const int j = static_cast<int>(it - lists.begin());
    int p = ShownDetailIndex();
    if (Updating) return;
    const int level = (*it)->currentIndex();
    // The window itself clears a list for a level the scale lacks; that is no pick.
    if (level < 0) return;
    StoreLevel(CurrentLayer, p, j, level);
}

// Changing the kind stores nothing by itself: it only offers other names, and the style text stays
// until the user picks or types one.
void TForm2::RadioButton1Click(QObject*) { FillStyleList(LineStyleNames); }
void TForm2::RadioButton2Click(QObject*) { FillStyleList(PoiSymbolNames); }
void TForm2::RadioButton3Click(QObject*) { FillStyleList(FillNames); }

}  // namespace quiltera
