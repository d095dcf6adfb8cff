/*
 * Shows a finished check report in a dialog and turns one into text for a message box. The
 * constructor takes the report over, builds one row per finding and keeps the report in report_,
 * from which CopyClick later writes the text, so what is copied doesn't depend on how the rows are
 * sorted. Rows carry their line number as data beside the displayed text, and FindingRow compares
 * by it. ResultFindingsText needs no dialog and works on the report alone.
 */
#include "gui/main_window/check_dialog.h"

#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "check/check_report.h"
#include "gui/common/screen_fit.h"
#include "gui/common/text_codec.h"

namespace quiltera {
namespace {

// A row whose line column sorts as a number.
class FindingRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        // A row that isn't in a tree yet has no sort column; it then compares by column 0, as
        // text.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column != kLineColumn) return QTreeWidgetItem::operator<(other);
        return data(kLineColumn, Qt::UserRole).toInt() <
               other.data(kLineColumn, Qt::UserRole).toInt();
    }
};

QTreeWidgetItem* Row(const Finding& finding) {
    // The texts must stand in the order of CheckColumn, since sorting and the header labels go by
    // position.
    auto* item = new FindingRow(
        QStringList{FromMessageText(finding.map), QString::fromStdString(finding.kind),
                    QString::fromStdString(finding.severity), FromMessageText(finding.file),
                    finding.line > 0 ? QString::number(finding.line) : QString(),
                    FromMessageText(finding.message), FromMessageText(finding.remedy)});
    // Set also when the cell is left blank, because operator< reads this value and never the
    // cell's text.
    item->setData(kLineColumn, Qt::UserRole, finding.line);
    return item;
}

}  // namespace

CheckDialog::CheckDialog(QWidget* parent, CheckReport report)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("CheckDialog"));
    setWindowTitle(QStringLiteral("Check maps"));
    ResizeToFit(*this, QSize(900, 420));

    // Only the label depends on Sound(); the list below gets every finding of the report either
    // way.
    summaryLabel_ = new QLabel(report_.Sound() ? QStringLiteral("No problems found")
                                               : FromMessageText(SummaryLine(report_)),
                               this);
    summaryLabel_->setObjectName(QStringLiteral("SummaryLabel"));
    summaryLabel_->setWordWrap(true);
    auto* capacity =
        new QLabel(QStringLiteral("%1 maps (%2); identifiers used: %3 of %4")
                       .arg(report_.maps.size())
                       .arg(report_.joined ? QStringLiteral("joined") : QStringLiteral("unjoined"))
                       .arg(report_.identifiersUsed)
                       .arg(kIdentifierCapacity),
                   this);
    findingList_ = new QTreeWidget(this);
    findingList_->setObjectName(QStringLiteral("FindingList"));
    findingList_->setRootIsDecorated(false);
    findingList_->setHeaderLabels({QStringLiteral("Map"), QStringLiteral("Kind"),
                                   QStringLiteral("Severity"), QStringLiteral("File"),
                                   QStringLiteral("Line"), QStringLiteral("Problem"),
                                   QStringLiteral("What to do")});
    findingList_->setAccessibleName(QStringLiteral("Findings"));
    for (const Finding& finding : report_.findings) findingList_->addTopLevelItem(Row(finding));
    // Sorting goes on after the rows are in, so that the tree doesn't have to place each one as it
    // is added.
    findingList_->setSortingEnabled(true);
    findingList_->sortByColumn(kMapColumn, Qt::AscendingOrder);
    findingList_->header()->setSectionsClickable(true);

    auto* buttons = new QDialogButtonBox(this);
    copyButton_ = buttons->addButton(QStringLiteral("Co&py"), QDialogButtonBox::ActionRole);
    copyButton_->setObjectName(QStringLiteral("CopyButton"));
    // Push buttons in a dialog are auto-default, so without this Enter would copy instead of
    // closing while "Copy" has the focus.
    copyButton_->setAutoDefault(false);
    closeButton_ = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    closeButton_->setDefault(true);
    // "Close" has the reject role and arrives through the box's rejected signal; "Copy" has the
    // action role, which neither accepts nor rejects, and so needs a connection of its own.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(copyButton_, &QPushButton::clicked, this, [this] { CopyClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel_);
    layout->addWidget(capacity);
    layout->addWidget(findingList_, 1);
    layout->addWidget(buttons);
    findingList_->setFocus();
}

void CheckDialog::CopyClick() const {
    QApplication::clipboard()->setText(FromMessageText(ReportText(report_)));
}

QString ResultFindingsText(const CheckReport& report) {
    if (report.Sound()) return {};
    QString text = QStringLiteral("The check of the result found:\n");
    // Notes are left out. The heading ends in a line break and each finding starts with one, which
    // puts a blank line between the heading and the first finding.
    for (const Finding& finding : report.findings)
        if (finding.severity != "note") text += "\n" + FromMessageText(FindingLine(finding));
    return text + "\n\n" + FromMessageText(SummaryLine(report));
}

}  // namespace quiltera
