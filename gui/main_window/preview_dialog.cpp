/*
 * Shows what a run would do before it is started: a coloured diff for each text file that would
 * change, a table of changed layer identifiers, what would be left out and how the run would end.
 * The constructor creates the widgets, sorts the changes into the two lists, then lays everything
 * out, an order that matters because each step uses widgets made before it. Text changes are
 * copied into texts_, and selecting a file row sends its index to ShowDiff, which builds that one
 * diff on demand. Nothing here starts the run: the dialog closes as accepted or rejected.
 */
#include "gui/main_window/preview_dialog.h"

#include <variant>

#include <QColor>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/common/busy_cursor.h"
#include "gui/common/path_text.h"
#include "gui/common/screen_fit.h"
#include "gui/common/text_codec.h"
#include "join/map_file_guard.h"
#include "run/line_diff.h"

namespace quiltera {
namespace {

// Each case returns, so the empty text after the switch is reached just for a value outside the
// three kinds.
QString OutcomeText(const RunOutcome& outcome) {
    switch (outcome.kind) {
        case RunOutcome::Kind::Success:
            return QStringLiteral("The run would go to its end.");
        case RunOutcome::Kind::Failure:
            return QStringLiteral("The run would stop with: ") + FromMessageText(outcome.message);
        case RunOutcome::Kind::Error:
            return QStringLiteral("The run would stop with the error: ") +
                   FromMessageText(outcome.message);
    }
    return {};
}

// `tint` a quarter over `base`: a light red or green on a light palette, a dark one on a dark
// palette, so the palette's text stays readable on it.
QColor Tinted(const QColor& base, const QColor& tint) {
    // Works per channel, in whole numbers: a white base of 255 with a tint of 40 gives (765 + 40)
    // / 4 = 201, and a dark base of 30 with a tint of 230 gives (90 + 230) / 4 = 80.
    const auto mix = [](int a, int b) { return (3 * a + b) / 4; };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                  mix(base.blue(), tint.blue()));
}

// One line of the diff as HTML: the mark first, so the change reads without colour too.
QString DiffLineHtml(const DiffLine& line, const QPalette& palette) {
    // The numeric value of line.kind indexes both this array and backgrounds, so the two must keep
    // the same order as the enumerators of the kind: unchanged, removed, added.
    static const char* const kMarks[] = {"  ", "- ", "+ "};
    const QColor base = palette.color(QPalette::Base);
    const QColor backgrounds[] = {base, Tinted(base, QColor(230, 40, 40)),
                                  Tinted(base, QColor(40, 190, 40))};
    const auto kind = static_cast<int>(line.kind);
    // One arg call with all four texts fills the places in a single pass, so a "%1" inside the
    // file's line stays as it is; chained calls would replace it. The escaping keeps "<" and "&"
    // from being read as markup, and white-space:pre keeps indentation and the blanks of the mark.
    return QStringLiteral("<div style=\"white-space:pre;background:%1;color:%2\">%3%4</div>")
        .arg(backgrounds[kind].name(), palette.color(QPalette::Text).name(),
             QLatin1String(kMarks[kind]), FromFileText(line.text).toHtmlEscaped());
}

}  // namespace

PreviewDialog::PreviewDialog(QWidget* parent, const QString& title, const QString& runCaption,
                             const Preview& preview)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(title);
    ResizeToFit(*this, QSize(820, 600));

    const auto [filesLabel, layersLabel] = BuildLists();
    QDialogButtonBox* buttons = BuildOutcome(runCaption, preview.outcome);
    QStringList leftOut;
    for (const auto& entry : preview.leftOut) leftOut << FromMessageText(LeftOutText(entry));
    leftOutLabel_ = new QLabel(leftOut.join(QLatin1Char('\n')), this);
    leftOutLabel_->setObjectName(QStringLiteral("LeftOutLabel"));
    // Plain text, so that names holding markup characters are shown literally and the joined line
    // breaks hold.
    leftOutLabel_->setTextFormat(Qt::PlainText);
    leftOutLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden when nothing was left out, so the layout reserves no room for an empty label.
    leftOutLabel_->setVisible(!leftOut.isEmpty());
    FillLists(preview.changes);
    LayOut(filesLabel, layersLabel, buttons);
}

// fileList_, diffView_ and layerList_, and the labels of the two lists.
std::pair<QLabel*, QLabel*> PreviewDialog::BuildLists() {
    auto* filesLabel = new QLabel(QStringLiteral("Files that would change"), this);
    fileList_ = new QListWidget(this);
    fileList_->setObjectName(QStringLiteral("FileList"));
    filesLabel->setBuddy(fileList_);
    fileList_->setAccessibleName(filesLabel->text());

    diffView_ = new QTextEdit(this);
    diffView_->setObjectName(QStringLiteral("DiffView"));
    diffView_->setReadOnly(true);
    // Without wrapping, each diff line stays on one row with its mark at the left edge; long lines
    // are reached by scrolling sideways.
    diffView_->setLineWrapMode(QTextEdit::NoWrap);
    diffView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    diffView_->setAccessibleName(QStringLiteral("Changes of the selected file"));

    auto* layersLabel = new QLabel(QStringLiteral("Layer files"), this);
    layerList_ = new QTreeWidget(this);
    layerList_->setObjectName(QStringLiteral("LayerList"));
    layerList_->setRootIsDecorated(false);
    layerList_->setHeaderLabels({QStringLiteral("Layer file"), QStringLiteral("Old identifier"),
                                 QStringLiteral("New identifier")});
    layersLabel->setBuddy(layerList_);
    layerList_->setAccessibleName(layersLabel->text());
    return {filesLabel, layersLabel};
}

// outcomeLabel_ and the buttons, the run button disabled when the run would stop.
QDialogButtonBox* PreviewDialog::BuildOutcome(const QString& runCaption,
                                              const RunOutcome& outcome) {
    outcomeLabel_ = new QLabel(OutcomeText(outcome), this);
    outcomeLabel_->setObjectName(QStringLiteral("OutcomeLabel"));
    outcomeLabel_->setWordWrap(true);
    outcomeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (outcome.kind != RunOutcome::Kind::Success)
        outcomeLabel_->setStyleSheet(QStringLiteral("color:#b00000; font-weight:bold"));

    auto* buttons = new QDialogButtonBox(this);
    runButton_ = buttons->addButton(runCaption, QDialogButtonBox::AcceptRole);
    runButton_->setObjectName(QStringLiteral("RunButton"));
    closeButton_ = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    // Enter closes the preview by default; starting the run takes a deliberate choice of the other
    // button.
    closeButton_->setDefault(true);
    if (outcome.kind != RunOutcome::Kind::Success) {
        // Started from here it would stop, as shown above.
        runButton_->setEnabled(false);
        runButton_->setToolTip(
            QStringLiteral("The preview shows that the run would stop (see the message above), "
                           "so it can't be started from here."));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

// Sorts the changes by type and drops those that change nothing. A row of fileList_ and an entry
// of texts_ are added together, so the row number is also the index into texts_; sorting or
// filtering one alone would show the wrong diff. With an unchanged text, a layer and a changed
// text, the last gets row 0 and texts_[0].
void PreviewDialog::FillLists(const std::vector<FileChange>& changes) {
    for (const FileChange& change : changes) {
        if (const auto* text = std::get_if<TextFileChange>(&change)) {
            if (!text->Changed()) continue;
            texts_.push_back(*text);
            fileList_->addItem(PathText(text->file) +
                               (text->oldBytes ? QString() : QStringLiteral("  (new file)")));
        } else if (const auto& layer = std::get<LayerIdChange>(change); layer.Changed()) {
            layerList_->addTopLevelItem(
                new QTreeWidgetItem({PathText(layer.file), QString::number(layer.oldId),
                                     QString::number(layer.newId)}));
        }
    }
    // Done after the rows are in, so the width fits the longest layer path.
    layerList_->resizeColumnToContents(0);
    // Connected before the first row is selected: setCurrentRow(0) then emits the signal that
    // draws the first diff.
    connect(fileList_, &QListWidget::currentRowChanged, this, &PreviewDialog::ShowDiff);
    if (!texts_.empty()) {
        fileList_->setCurrentRow(0);
    } else {
        diffView_->setPlainText(QStringLiteral("No text file would change."));
    }
}

// Needs leftOutLabel_ and outcomeLabel_ to exist already. Each list shares a borderless widget
// with its label, so the two move as one when a splitter handle is dragged.
void PreviewDialog::LayOut(QLabel* filesLabel, QLabel* layersLabel, QDialogButtonBox* buttons) {
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(filesLabel);
    topLayout->addWidget(fileList_);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(layersLabel);
    bottomLayout->addWidget(layerList_);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(diffView_);
    split->addWidget(bottom);
    // The sizes act as proportions: 330 of 550 gives the diff three fifths of the height, whatever
    // the dialog's real size.
    split->setSizes({110, 330, 110});  // the diff gets most of the room

    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives extra height to the splitter rather than to the labels and buttons
    // below.
    layout->addWidget(split, 1);
    layout->addWidget(leftOutLabel_);
    layout->addWidget(outcomeLabel_);
    layout->addWidget(buttons);
}

// Rebuilds the whole diff at each selection; nothing is cached. The row is -1 when no file is
// selected, which empties the view.
void PreviewDialog::ShowDiff(int row) {
    if (row < 0 || row >= static_cast<int>(texts_.size())) {
        diffView_->clear();
        return;
    }
    // A file of many thousand lines takes a second or two.
    WaitCursor wait;
    const TextFileChange& change = texts_[static_cast<std::size_t>(row)];
    // A new file has no old bytes and is compared with an empty text.
    const std::string oldText = change.oldBytes.value_or(std::string());
    QString html;
    // The note compares old and new line ends, so it is skipped for a new file, which has no old
    // ones.
    if (change.oldBytes) {
        if (auto note = LineEndNote(oldText, change.newBytes)) {
            html += QStringLiteral("<div><i>%1</i></div>")
                        .arg(QString::fromStdString(*note).toHtmlEscaped());
        }
    }
    // Read at each call, so a diff drawn after a change of palette uses the new colours.
    const QPalette palette = diffView_->palette();
    for (const DiffLine& line : DiffLines(oldText, change.newBytes))
        html += DiffLineHtml(line, palette);
    diffView_->setHtml(html);
}

}  // namespace quiltera
