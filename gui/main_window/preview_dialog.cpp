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
    const auto mix = [](int a, int b) { return (3 * a + b) / 4; };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                  mix(base.blue(), tint.blue()));
}

// One line of the diff as HTML: the mark first, so the change reads without colour too.
QString DiffLineHtml(const DiffLine& line, const QPalette& palette) {
    static const char* const kMarks[] = {"  ", "- ", "+ "};
    const QColor base = palette.color(QPalette::Base);
    const QColor backgrounds[] = {base, Tinted(base, QColor(230, 40, 40)),
                                  Tinted(base, QColor(40, 190, 40))};
    const auto kind = static_cast<int>(line.kind);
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
    LeftOutLabel = new QLabel(leftOut.join(QLatin1Char('\n')), this);
    LeftOutLabel->setObjectName(QStringLiteral("LeftOutLabel"));
    LeftOutLabel->setTextFormat(Qt::PlainText);
    LeftOutLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LeftOutLabel->setVisible(!leftOut.isEmpty());
    FillLists(preview.changes);
    LayOut(filesLabel, layersLabel, buttons);
}

// FileList, DiffView and LayerList, and the labels of the two lists.
std::pair<QLabel*, QLabel*> PreviewDialog::BuildLists() {
    auto* filesLabel = new QLabel(QStringLiteral("Files that would change"), this);
    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    filesLabel->setBuddy(FileList);
    FileList->setAccessibleName(filesLabel->text());

    DiffView = new QTextEdit(this);
    DiffView->setObjectName(QStringLiteral("DiffView"));
    DiffView->setReadOnly(true);
    DiffView->setLineWrapMode(QTextEdit::NoWrap);
    DiffView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    DiffView->setAccessibleName(QStringLiteral("Changes of the selected file"));

    auto* layersLabel = new QLabel(QStringLiteral("Layer files"), this);
    LayerList = new QTreeWidget(this);
    LayerList->setObjectName(QStringLiteral("LayerList"));
    LayerList->setRootIsDecorated(false);
    LayerList->setHeaderLabels({QStringLiteral("Layer file"), QStringLiteral("Old identifier"),
                                QStringLiteral("New identifier")});
    layersLabel->setBuddy(LayerList);
    LayerList->setAccessibleName(layersLabel->text());
    return {filesLabel, layersLabel};
}

// OutcomeLabel and the buttons, the run button disabled when the run would stop.
QDialogButtonBox* PreviewDialog::BuildOutcome(const QString& runCaption,
                                              const RunOutcome& outcome) {
    OutcomeLabel = new QLabel(OutcomeText(outcome), this);
    OutcomeLabel->setObjectName(QStringLiteral("OutcomeLabel"));
    OutcomeLabel->setWordWrap(true);
    OutcomeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (outcome.kind != RunOutcome::Kind::Success)
        OutcomeLabel->setStyleSheet(QStringLiteral("color:#b00000; font-weight:bold"));

    auto* buttons = new QDialogButtonBox(this);
    RunButton = buttons->addButton(runCaption, QDialogButtonBox::AcceptRole);
    RunButton->setObjectName(QStringLiteral("RunButton"));
    CloseButton = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    if (outcome.kind != RunOutcome::Kind::Success) {
        // Started from here it would stop, as shown above.
        RunButton->setEnabled(false);
        RunButton->setToolTip(
            QStringLiteral("The preview shows that the run would stop (see the message above), "
                           "so it can't be started from here."));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

void PreviewDialog::FillLists(const std::vector<FileChange>& changes) {
    for (const FileChange& change : changes) {
        if (const auto* text = std::get_if<TextFileChange>(&change)) {
            if (!text->Changed()) continue;
            texts_.push_back(*text);
            FileList->addItem(PathText(text->file) +
                              (text->oldBytes ? QString() : QStringLiteral("  (new file)")));
        } else if (const auto& layer = std::get<LayerIdChange>(change); layer.Changed()) {
            LayerList->addTopLevelItem(
                new QTreeWidgetItem({PathText(layer.file), QString::number(layer.oldId),
                                     QString::number(layer.newId)}));
        }
    }
    LayerList->resizeColumnToContents(0);
    connect(FileList, &QListWidget::currentRowChanged, this, &PreviewDialog::ShowDiff);
    if (!texts_.empty()) {
        FileList->setCurrentRow(0);
    } else {
        DiffView->setPlainText(QStringLiteral("No text file would change."));
    }
}

void PreviewDialog::LayOut(QLabel* filesLabel, QLabel* layersLabel, QDialogButtonBox* buttons) {
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(filesLabel);
    topLayout->addWidget(FileList);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(layersLabel);
    bottomLayout->addWidget(LayerList);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(DiffView);
    split->addWidget(bottom);
    split->setSizes({110, 330, 110});  // the diff gets most of the room

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(LeftOutLabel);
    layout->addWidget(OutcomeLabel);
    layout->addWidget(buttons);
}

void PreviewDialog::ShowDiff(int row) {
    if (row < 0 || row >= static_cast<int>(texts_.size())) {
        DiffView->clear();
        return;
    }
    // A file of many thousand lines takes a second or two.
    WaitCursor wait;
    const TextFileChange& change = texts_[static_cast<std::size_t>(row)];
    const std::string oldText = change.oldBytes.value_or(std::string());
    QString html;
    if (change.oldBytes) {
        if (auto note = LineEndNote(oldText, change.newBytes)) {
            html += QStringLiteral("<div><i>%1</i></div>")
                        .arg(QString::fromStdString(*note).toHtmlEscaped());
        }
    }
    const QPalette palette = DiffView->palette();
    for (const DiffLine& line : DiffLines(oldText, change.newBytes))
        html += DiffLineHtml(line, palette);
    DiffView->setHtml(html);
}

}  // namespace quiltera
