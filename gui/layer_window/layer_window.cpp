/*
 * Shows the fields of one layer line in boxes and writes the user's changes straight back into
 * that line. Selecting a layer or stepping the detail setting goes through ShowLayer, which reads
 * the line into a LayerLine and fills the boxes. Typing or picking a level goes through StoreTexts
 * or StoreLevel, which read the line afresh, change it and put it back with PutLine. Both ways
 * start in OpenLayer. updating_ tells the window's own changes from the user's, and a refused text
 * stays marked in its box until it is corrected or SettleRefusedTexts puts the earlier one back.
 */
#include "gui/layer_window/layer_window.h"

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
#include "gui/common/accessibility.h"
#include "gui/common/dialogs.h"
#include "gui/common/error_display.h"
#include "gui/common/screen_fit.h"
#include "gui/common/text_codec.h"

namespace quiltera {

namespace {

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

// Sets an editable list's text without picking an item of another text.
void SetComboText(QComboBox* box, const QString& text) {
    // A text that is no item gives -1, which empties the edit field, so the text has to be set
    // after the index. Both calls can raise editTextChanged; once the handlers are connected,
    // callers hold an UpdatingScope.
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
    // Adding items to an empty list selects the first one; -1 leaves the list blank until a layer
    // is shown.
    box->setCurrentIndex(-1);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(7);
    return box;
}

// Raises the window's updating flag for its lifetime and lowers it when the scope ends, also
// by an exception: the change handlers ignore the window's own changes, and only those.
class UpdatingScope {
public:
    explicit UpdatingScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Lowers the flag rather than restoring its earlier value, so after an inner scope ends the
    // rest of an outer one runs with the flag down.
    ~UpdatingScope() { flag_ = false; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& flag_;
};

// Tight spacing: the panels have to fit side by side in the window's 582 pixels.
void Tighten(QLayout* layout, int margin) {
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(4);
}

}  // namespace

LayerWindow::LayerWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("disprop"));
    InstallAccessibleNames();
    BuildControls();
    ResizeToFit(*this, QSize(582, 366));
    // Needs the colour box, so it follows BuildControls. It comes before ConnectHandlers, so
    // filling the list runs no handler.
    onCreated(this);
    ConnectHandlers();
}

void LayerWindow::BuildControls() {
    layerList_ = Named(new QListWidget, "ListBox1");
    layerList_->setSelectionMode(QAbstractItemView::SingleSelection);
    layerList_->setAccessibleName(QStringLiteral("Layers"));
    // Mouse presses in a list go to its viewport, not to the list widget, so the filter sits
    // there.
    layerList_->viewport()->installEventFilter(this);

    BuildPanel1();
    BuildPanel2();

    auto* below = new QHBoxLayout;
    below->addWidget(namesPanel_, 1);
    below->addWidget(levelsPanel_, 1);
    noteLine_ = Named(new QLabel, "NoteLine");
    noteLine_->setAccessibleName(QStringLiteral("Note"));
    auto* window = new QVBoxLayout(this);
    window->addWidget(layerList_, 1);
    window->addLayout(below);
    window->addWidget(noteLine_);
    Tighten(below, 0);
    Tighten(window, 4);
}

// The names, the colour, the style and the kind of the selected layer.
void LayerWindow::BuildPanel1() {
    namesPanel_ = Named(new QFrame, "Panel1");
    namesPanel_->setFrameShape(QFrame::StyledPanel);
    name1Label_ = Named(new QLabel(QStringLiteral("Name 1")), "Label1");
    name1Edit_ = Named(new QLineEdit(QStringLiteral("Edit1")), "Edit1");
    name2Label_ = Named(new QLabel(QStringLiteral("Name 2")), "Label2");
    name2Edit_ = Named(new QLineEdit(QStringLiteral("Edit2")), "Edit2");
    colourLabel_ = Named(new QLabel(QStringLiteral("Colour")), "Label3");
    colourBox_ = TextList("ComboBox1");
    styleLabel_ = Named(new QLabel(QStringLiteral("Style")), "Label4");
    styleBox_ = TextList("ComboBox2");
    lineKindRadio_ = Named(new QRadioButton(QStringLiteral("Line")), "RadioButton1");
    poiKindRadio_ = Named(new QRadioButton(QStringLiteral("POI")), "RadioButton2");
    surfaceKindRadio_ = Named(new QRadioButton(QStringLiteral("Surface")), "RadioButton3");

    auto* names = new QGridLayout(namesPanel_);
    const std::pair<QLabel*, QWidget*> rows[] = {{name1Label_, name1Edit_},
                                                 {name2Label_, name2Edit_},
                                                 {colourLabel_, colourBox_},
                                                 {styleLabel_, styleBox_}};
    int row = 0;
    for (auto [label, box] : rows) {
        label->setBuddy(box);
        box->setAccessibleName(label->text());
        names->addWidget(label, row, 0);
        names->addWidget(box, row, 1);
        ++row;
    }
    auto* kinds = new QHBoxLayout;
    for (QRadioButton* radio : {lineKindRadio_, poiKindRadio_, surfaceKindRadio_})
        kinds->addWidget(radio);
    // The loop above leaves row at 4, the first row below the four boxes. Joining this layout
    // gives the three buttons the panel as their common parent, which is what makes them exclude
    // each other.
    names->addLayout(kinds, row, 0, 1, 2);
    Tighten(names, 4);
}

// The detail setting and the three zoom ranges.
void LayerWindow::BuildPanel2() {
    BuildDetailControls();
    BuildRangeLists();
    LayOutPanel2();
}

void LayerWindow::BuildDetailControls() {
    levelsPanel_ = Named(new QFrame, "Panel2");
    levelsPanel_->setFrameShape(QFrame::StyledPanel);
    detailCaption_ = Named(new QLabel(QStringLiteral("Detail setting")), "Label11");
    highestLabel_ = Named(new QLabel(QStringLiteral("(highest)")), "Label14");
    towardHighestButton_ = Named(new QPushButton(QStringLiteral("<<")), "Button1");
    detailCounter_ = Named(new QLabel(QStringLiteral("1")), "Label13");
    towardLowestButton_ = Named(new QPushButton(QStringLiteral(">>")), "Button2");
    lowestLabel_ = Named(new QLabel(QStringLiteral("(lowest)")), "Label12");
    towardHighestButton_->setAccessibleName(QStringLiteral("Detail setting toward highest"));
    towardLowestButton_->setAccessibleName(QStringLiteral("Detail setting toward lowest"));
    detailCounter_->setAccessibleName(QStringLiteral("Detail setting"));
    MarkAsCounter(*detailCounter_);
    detailCounter_->setAlignment(Qt::AlignCenter);
    for (QPushButton* button : {towardHighestButton_, towardLowestButton_})
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 20);
}

void LayerWindow::BuildRangeLists() {
    backgroundLabel_ = Named(new QLabel(QStringLiteral("Background invisible")), "Label5");
    backgroundFromList_ = LevelList("ComboBox3");
    backgroundToLabel_ = Named(new QLabel(QStringLiteral("to")), "Label6");
    backgroundToList_ = LevelList("ComboBox4");
    layerVisibleLabel_ = Named(new QLabel(QStringLiteral("Layer visible")), "Label7");
    layerFromList_ = LevelList("ComboBox5");
    layerToLabel_ = Named(new QLabel(QStringLiteral("to")), "Label8");
    layerToList_ = LevelList("ComboBox6");
    namesVisibleLabel_ = Named(new QLabel(QStringLiteral("Names visible")), "Label9");
    namesFromList_ = LevelList("ComboBox7");
    namesToLabel_ = Named(new QLabel(QStringLiteral("to")), "Label10");
    namesToList_ = LevelList("ComboBox8");
}

void LayerWindow::LayOutPanel2() {
    auto* ranges = new QGridLayout(levelsPanel_);
    auto* counter = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{detailCaption_, highestLabel_, towardHighestButton_,
                                         detailCounter_, towardLowestButton_, lowestLabel_})
        counter->addWidget(w);
    ranges->addLayout(counter, 0, 0, 1, 4);
    struct RangeRow {
        QLabel* name;
        QComboBox* from;
        QLabel* to;
        QComboBox* toList;
    };
    const RangeRow rangeRows[] = {
        {backgroundLabel_, backgroundFromList_, backgroundToLabel_, backgroundToList_},
        {layerVisibleLabel_, layerFromList_, layerToLabel_, layerToList_},
        {namesVisibleLabel_, namesFromList_, namesToLabel_, namesToList_}};
    int row = 1;
    // The rows stand in the order background, layer, names, which isn't the order of LevelLists();
    // the position in this table is no level index.
    for (const RangeRow& r : rangeRows) {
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

void LayerWindow::ConnectHandlers() {
    // Typing and the window's own setText both raise the change; updating_ screens the latter.
    connect(layerList_, &QListWidget::itemSelectionChanged, this,
            [this] { Guarded(&LayerWindow::onLayerSelected, layerList_); });
    // A click on another item has already run the handler through the selection change;
    // pressedSelectedRow_ is then -1, which matches no clicked row, so the layer isn't shown
    // twice.
    connect(layerList_, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        // A click on the item already selected shows it afresh, as a click on another does.
        if (index.row() == pressedSelectedRow_) Guarded(&LayerWindow::onLayerSelected, layerList_);
    });
    connect(towardHighestButton_, &QPushButton::clicked, this,
            [this] { Guarded(&LayerWindow::onTowardHighestClicked, towardHighestButton_); });
    connect(towardLowestButton_, &QPushButton::clicked, this,
            [this] { Guarded(&LayerWindow::onTowardLowestClicked, towardLowestButton_); });
    for (QLineEdit* edit : {name1Edit_, name2Edit_})
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { Guarded(&LayerWindow::onTextEdited, edit); });
    for (QComboBox* box : {colourBox_, styleBox_})
        connect(box, &QComboBox::editTextChanged, this,
                [this, box] { Guarded(&LayerWindow::onTextEdited, box); });
    for (QComboBox* box : LevelLists())
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box] { Guarded(&LayerWindow::onLevelPicked, box); });
    // Leaving a text box settles a text that wasn't taken.
    for (QWidget* box : TextBoxes()) box->installEventFilter(this);
    // Only a button that becomes selected runs its handler, whether the user or the window
    // selected it; a click on the selected one changes nothing.
    const std::pair<QRadioButton*, void (LayerWindow::*)(QObject*)> radios[] = {
        {lineKindRadio_, &LayerWindow::onLineKindPicked},
        {poiKindRadio_, &LayerWindow::onPoiKindPicked},
        {surfaceKindRadio_, &LayerWindow::onSurfaceKindPicked}};
    for (const auto& entry : radios) {
        QRadioButton* radio = entry.first;
        const auto handler = entry.second;
        connect(radio, &QRadioButton::toggled, this, [this, radio, handler](bool checked) {
            if (checked) Guarded(handler, radio);
        });
    }
}

// Watches the four text boxes for loss of focus and the layer list for presses. It takes no event
// away: what it sees goes on to the base class.
bool LayerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A box's own drop-down, or another window for a while, is no leaving.
        const bool left = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        const auto boxes = TextBoxes();
        const auto box = std::find(boxes.begin(), boxes.end(), watched);
        if (left && box != boxes.end()) RunGuarded(this, [&] { LeaveTextBox(*box); });
    }
    if (watched == layerList_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex index =
            layerList_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The filter runs before the list handles the press, so isSelected() still tells the state
        // before the click. With row 2 selected, a press on row 2 stores 2 and a press on row 5
        // stores -1.
        pressedSelectedRow_ =
            index.isValid() && layerList_->item(index.row())->isSelected() ? index.row() : -1;
    }
    return QDialog::eventFilter(watched, event);
}

void LayerWindow::keyPressEvent(QKeyEvent* event) {
    // A dialog presses its first button on Enter in any box; here Enter in a box is no click.
    // A focused button still takes Enter itself before this.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Hands the widget on as `sender`; onLevelPicked needs it to tell its six lists apart, while the
// other handlers ignore it.
void LayerWindow::Guarded(void (LayerWindow::*handler)(QObject*), QObject* sender) {
    RunGuarded(this, [&] { (this->*handler)(sender); });
}

// The position in this array is the level index j that LayerLine takes: 0 and 1 for the layer, 2
// and 3 for the background, 4 and 5 for the names, "from" before "to". ShowRecord and
// onLevelPicked both rely on it, so reordering the array would store levels in the wrong fields.
std::array<QComboBox*, 6> LayerWindow::LevelLists() const {
    return {layerFromList_,    layerToList_,   backgroundFromList_,
            backgroundToList_, namesFromList_, namesToList_};
}

// accept() and reject() of QDialog both end here, so a text still refused is put back however the
// dialog is closed through them.
void LayerWindow::done(int result) {
    RunGuarded(this, [this] { SettleRefusedTexts(); });
    QDialog::done(result);
}

void LayerWindow::SetLayerLines(const StringList& lines) {
    // What the last run left in the boxes is no edit of these lines.
    for (QWidget* box : TextBoxes()) MarkText(box, true, QString());
    noteLine_->clear();
    layers_.SetLines(lines);
    layerList_->clear();
    // Items are added in the order of the lines, so a list row is also the index into layers_.
    // onLayerSelected and PutLine depend on that, and the list must not be sorted.
    for (const std::string& line : lines.Lines()) layerList_->addItem(FromFileText(line));
}

StringList LayerWindow::LayerLines() const { return layers_.Lines(); }

// Changes the list item and the stored line together, so that the two keep showing the same bytes.
// The index must be held.
void LayerWindow::PutLine(int i, const std::string& line) {
    layerList_->item(i)->setText(FromFileText(line));
    layers_.SetLine(i, line);
}

int LayerWindow::ShownDetailIndex() const { return layers_.Detail(); }

bool LayerWindow::FindName(std::span<const std::string_view> table, std::string_view name) {
    for (std::string_view entry : table)
        if (entry == name) return true;
    return false;
}

// Reads line i for showing or storing and makes it the current layer. Nothing comes back when the
// index isn't held, as with -1 before the first selection, or when the line can't be read, which
// the user is told in a box.
std::optional<LayerLine> LayerWindow::OpenLayer(int i, int& p) {
    if (!layers_.Holds(i)) return std::nullopt;
    // The index becomes current even when the read below fails. Later edits then meet the same
    // failure here instead of changing the line shown before.
    layers_.SetCurrent(i);
    std::optional<LayerLine> record;
    try {
        record = LayerLine::Read(layers_.Line(i));
    } catch (const std::bad_alloc&) {
        AppDialogs().Message(this, Latin1(kNoFieldMemoryMessage));
        return std::nullopt;
    }
    if (!record) {
        AppDialogs().Message(this, Latin1(kNoDetailInfoMessage));
        return std::nullopt;
    }
    // Clamps the caller's own variable. With 3 blocks, 3 becomes 2 and -1 becomes 0, so the
    // handlers of the two buttons can step past either end without checking.
    if (p >= record->DetailBlocks()) p = record->DetailBlocks() - 1;
    if (p < 0) p = 0;
    return record;
}

// Refused texts have to be settled before OpenLayer, because settling writes to the current layer
// and OpenLayer changes which one that is. `p` comes back clamped to the detail settings this line
// has.
void LayerWindow::ShowLayer(int i, int& p) {
    // The boxes are about to show another line: a text not taken goes back first.
    SettleRefusedTexts();
    std::optional<LayerLine> record = OpenLayer(i, p);
    if (!record) return;
    std::optional<std::string> bad;
    {
        const UpdatingScope updating(updating_);
        bad = ShowRecord(*record, i, p);
    }
    // Shown after the scope has ended, with the boxes filled and the handlers listening again.
    if (bad) AppDialogs().ShowError(this, FromMessageText(*bad));
}

std::optional<std::string> LayerWindow::ShowRecord(const LayerLine& record, int i, int p) {
    // The texts SettleRefusedTexts goes back to, in the order of TextBoxes(). LeaveTextBox
    // replaces an entry once a new text is taken.
    editStart_ = {record.Name1(), record.Name2(), record.Colour(), record.Style()};
    layers_.SetDetail(p);
    SetCounterText(*detailCounter_, QString::number(p + 1));
    name1Edit_->setText(FromFileText(record.Name1()));
    name2Edit_->setText(FromFileText(record.Name2()));
    SetComboText(colourBox_, FromFileText(record.Colour()));
    SetComboText(styleBox_, FromFileText(record.Style()));
    for (QWidget* box : TextBoxes()) MarkText(box, true, QString());
    // Top to bottom as the window shows them; a level the scale lacks, or one that isn't a
    // number, picks no step.
    const std::array<QComboBox*, 6> lists = LevelLists();
    std::optional<std::string> bad;
    // These are positions in LevelLists(). Since the background comes first here, its error is the
    // one reported when several levels are bad.
    for (int j : {2, 3, 0, 1, 4, 5}) {
        int level = -1;
        try {
            level = record.Level(p, j);
        } catch (const ConversionError& error) {
            // Only the first error is kept, for a single box. The loop goes on, and the bad level
            // leaves its list blank instead of showing the previous layer's step.
            if (!bad) bad = error.In(record.LevelPlace(i, p, j)).what();
        }
        lists[static_cast<std::size_t>(j)]->setCurrentIndex(
            level >= 0 && level < kZoomStepCount ? level : -1);
    }
    // Has to come last. The style text must already be in its box, because FillStyleList carries
    // it over, and the UpdatingScope in there lowers the flag when it ends, so a box changed after
    // this would count as typed by the user.
    SelectStyleKind(record.Style());
    return bad;
}

// Applies `change` by way of LayerLine::Changed, which gives the new line or nothing. With
// nothing, the list and the stored line both stay as they were; errors are shown through the
// callback.
void LayerWindow::ChangeLine(int i, const LayerLine& record,
                             const std::function<void(LayerLine&)>& change) {
    const UpdatingScope updating(updating_);
    const std::optional<std::string> line = record.Changed(
        i, change, [this](const auto& error) { AppDialogs().ShowError(this, ErrorText(error)); });
    if (!line) return;
    PutLine(i, *line);
}

// Runs on every change of a text and takes all four boxes, not just the edited one. The record is
// read afresh from the stored line, so the levels and any field whose text is refused keep their
// stored values. AcceptedText also updates the marks on the way.
void LayerWindow::StoreTexts(int i, int& p) {
    const std::optional<LayerLine> record = OpenLayer(i, p);
    if (!record) return;
    ChangeLine(i, *record, [this](LayerLine& line) {
        // A text that can't stand as one field leaves the field as it was until it can.
        if (auto t = AcceptedText(name1Edit_, name1Edit_->text(), QStringLiteral("A name")))
            line.SetName1(*t);
        if (auto t = AcceptedText(name2Edit_, name2Edit_->text(), QStringLiteral("A name")))
            line.SetName2(*t);
        if (auto t =
                AcceptedText(colourBox_, colourBox_->currentText(), QStringLiteral("A colour")))
            line.SetColour(*t);
        if (auto t = AcceptedText(styleBox_, styleBox_->currentText(), QStringLiteral("A style")))
            line.SetStyle(*t);
    });
}

void LayerWindow::StoreLevel(int i, int& p, int j, int v) {
    const std::optional<LayerLine> record = OpenLayer(i, p);
    if (!record) return;
    // `p` is captured by reference and OpenLayer has clamped it by now, so the level goes into a
    // detail block the line has.
    ChangeLine(i, *record, [&](LayerLine& line) { line.SetLevel(p, j, v); });
}

// Position k here also indexes editStart_ and the label names in SettleRefusedTexts; the three
// orders must stay the same.
std::array<QWidget*, 4> LayerWindow::TextBoxes() const {
    return {name1Edit_, name2Edit_, colourBox_, styleBox_};
}

std::optional<std::string> LayerWindow::AcceptedText(QWidget* box, const QString& text,
                                                     const QString& what) {
    // Two tests in turn: a Greek omega has no Windows-1252 byte and fails here, while a text that
    // converts must still pass IsSingleField. The box is marked either way, so a corrected text
    // loses its red border at once.
    std::optional<std::string> bytes = ToFileText(text);
    if (bytes && !IsSingleField(*bytes)) bytes.reset();
    MarkText(box, bytes.has_value(), what);
    return bytes;
}

void LayerWindow::MarkText(QWidget* box, bool accepted, const QString& what) {
    // This property is the state that TakenText and SettleRefusedTexts read; the border and the
    // tool tip only show it.
    box->setProperty("textAccepted", accepted);
    box->setStyleSheet(accepted ? QString() : QString::fromLatin1(kInvalidStyle));
    // SettleRefusedTexts cuts this tip at ": this" to put its own ending there, so the two
    // wordings have to change together.
    box->setToolTip(accepted ? QString()
                             : what + QStringLiteral(" is one word without spaces, in letters "
                                                     "of Windows-1252: this text is not taken"));
}

namespace {

QString BoxText(const QWidget* box) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->text();
    // The cast is unchecked: a box that isn't a QLineEdit must be a QComboBox, as holds for the
    // four in TextBoxes().
    return static_cast<const QComboBox*>(box)->currentText();
}

void SetBoxText(QWidget* box, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->setText(text);
    else SetComboText(static_cast<QComboBox*>(box), text);
}

}  // namespace

std::optional<std::string> LayerWindow::TakenText(std::size_t box) const {
    QWidget* widget = TextBoxes()[box];
    // A box never marked has no such property and reads as false, so it counts as not taken here,
    // whereas SettleRefusedTexts passes over it.
    if (!widget->property("textAccepted").toBool()) return std::nullopt;
    return ToFileText(BoxText(widget));
}

void LayerWindow::LeaveTextBox(QWidget* box) {
    const auto boxes = TextBoxes();
    const auto k =
        static_cast<std::size_t>(std::find(boxes.begin(), boxes.end(), box) - boxes.begin());
    if (k >= boxes.size()) return;
    // A taken text becomes the one to go back to. If "A" was changed to "B" and the box left, a
    // later refused "B C" goes back to "B", not to "A".
    if (auto taken = TakenText(k)) editStart_[k] = std::move(*taken);
    else SettleRefusedTexts();
}

// Puts the earlier text back into each box whose text is marked as refused, stores the result in
// the current line and tells the user in the note line and the box's tool tip. Before a layer is
// current there is nothing to go back to.
void LayerWindow::SettleRefusedTexts() {
    if (!layers_.Holds(layers_.Current())) return;
    const auto boxes = TextBoxes();
    const QString names[] = {name1Label_->text(), name2Label_->text(), colourLabel_->text(),
                             styleLabel_->text()};
    QStringList notes;
    std::vector<std::pair<QWidget*, QString>> tips;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const QVariant accepted = boxes[k]->property("textAccepted");
        if (!accepted.isValid() || accepted.toBool()) continue;
        // The typed text is read now, since SetBoxText overwrites it below and the note quotes
        // both.
        const QString typed = BoxText(boxes[k]), back = FromFileText(editStart_[k]);
        const QString what =
            QStringLiteral("\"%1\" was not taken; back to \"%2\"").arg(typed, back);
        notes << names[k] + QStringLiteral(": ") + what;
        tips.emplace_back(boxes[k], boxes[k]->toolTip().section(QStringLiteral(": this"), 0, 0) +
                                        QStringLiteral(": ") + what);
        // Keeps the text put back from being stored box by box; StoreTexts takes them together
        // after the loop.
        const UpdatingScope updating(updating_);
        SetBoxText(boxes[k], back);
    }
    if (notes.isEmpty()) return;
    int p = ShownDetailIndex();
    // Needed because typing stores as it goes. From "A", typing "AB C" stores "AB" before the
    // space is refused, so the line holds "AB" while the box goes back to "A"; this call makes the
    // line "A" again.
    StoreTexts(layers_.Current(), p);
    // Has to follow StoreTexts, which clears the tool tip of each text it accepts. That is why the
    // tips were collected beforehand.
    for (const auto& [box, tip] : tips) box->setToolTip(tip);
    noteLine_->setText(notes.join(QStringLiteral("; ")));
}

// The first table that holds the style decides. A style in none of them leaves the kind, and with
// it the items of the style list, as they were. Names must match exactly, case included.
void LayerWindow::SelectStyleKind(const std::string& style) {
    if (FindName(LineStyleNames, style)) lineKindRadio_->setChecked(true);
    else if (FindName(PoiSymbolNames, style)) poiKindRadio_->setChecked(true);
    else if (FindName(FillNames, style)) surfaceKindRadio_->setChecked(true);
}

void LayerWindow::FillStyleList(std::span<const std::string_view> names) {
    const UpdatingScope updating(updating_);
    // Replacing the items keeps the style text: the style changes only when its text does.
    const QString style = styleBox_->currentText();
    // Emptying and refilling the list changes the edit text too, hence the copy taken above. The
    // raised flag keeps these passing texts out of the layer line.
    styleBox_->clear();
    styleBox_->addItems(ToQStrings(names));
    SetComboText(styleBox_, style);
}

// Gives the colour list its items. The style list gets none here; they come when a kind is first
// selected.
void LayerWindow::onCreated(QObject*) {
    colourBox_->clear();
    colourBox_->addItems(ToQStrings(ColourNames));
    SetComboText(colourBox_, QStringLiteral("ComboBox1"));
}

void LayerWindow::onLayerSelected(QObject*) {
    const QList<QListWidgetItem*> selected = layerList_->selectedItems();
    if (selected.isEmpty()) return;
    // The detail setting carries over from layer to layer. From index 2, a layer with 2 blocks
    // shows index 1, and the next layer then starts from 1, as ShowRecord stores the clamped
    // value.
    int p = ShownDetailIndex();
    ShowLayer(layerList_->row(selected.front()), p);
}

void LayerWindow::onTowardHighestClicked(QObject*) {
    // At index 0 this passes -1, which is clamped back to 0, so the same setting is shown again.
    int p = ShownDetailIndex() - 1;
    ShowLayer(layers_.Current(), p);
}

void LayerWindow::onTowardLowestClicked(QObject*) {
    int p = ShownDetailIndex() + 1;
    ShowLayer(layers_.Current(), p);
}

void LayerWindow::onTextEdited(QObject*) {
    int p = ShownDetailIndex();
    // Without this test, filling the boxes for a newly shown layer would store a mix of its texts
    // and the previous layer's, since the boxes change one after another.
    if (!updating_) StoreTexts(layers_.Current(), p);
}

void LayerWindow::onLevelPicked(QObject* sender) {
    const std::array<QComboBox*, 6> lists = LevelLists();
    const auto it = std::find(lists.begin(), lists.end(), sender);
    if (it == lists.end()) return;
    // The position in LevelLists() is the level index, and the item's position in its list is the
    // value stored, as both follow the order of ZoomSteps.
    const int j = static_cast<int>(it - lists.begin());
    int p = ShownDetailIndex();
    if (updating_) return;
    const int level = (*it)->currentIndex();
    // The window itself clears a list for a level the scale lacks; that is no pick.
    if (level < 0) return;
    StoreLevel(layers_.Current(), p, j, level);
}

// These three also run when ShowRecord selects a button. They exchange the items offered for the
// style and leave the layer line alone; it changes once the style text does.
void LayerWindow::onLineKindPicked(QObject*) { FillStyleList(LineStyleNames); }
void LayerWindow::onPoiKindPicked(QObject*) { FillStyleList(PoiSymbolNames); }
void LayerWindow::onSurfaceKindPicked(QObject*) { FillStyleList(FillNames); }

}  // namespace quiltera
