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
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column != kLineColumn) return QTreeWidgetItem::operator<(other);
        return data(kLineColumn, Qt::UserRole).toInt() <
               other.data(kLineColumn, Qt::UserRole).toInt();
    }
};

QTreeWidgetItem* Row(const Finding& finding) {
    auto* item = new FindingRow(
        QStringList{FromMessageText(finding.map), QString::fromStdString(finding.kind),
                    QString::fromStdString(finding.severity), FromMessageText(finding.file),
                    finding.line > 0 ? QString::number(finding.line) : QString(),
                    FromMessageText(finding.message), FromMessageText(finding.remedy)});
    item->setData(kLineColumn, Qt::UserRole, finding.line);
    return item;
}

}  // namespace

CheckDialog::CheckDialog(QWidget* parent, CheckReport report)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("CheckDialog"));
    setWindowTitle(QStringLiteral("Check maps"));
    ResizeToFit(*this, QSize(900, 420));

    SummaryLabel = new QLabel(report_.Sound() ? QStringLiteral("No problems found")
                                              : FromMessageText(SummaryLine(report_)),
                              this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    SummaryLabel->setWordWrap(true);
    auto* capacity =
        new QLabel(QStringLiteral("%1 maps (%2); identifiers used: %3 of %4")
                       .arg(report_.maps.size())
                       .arg(report_.joined ? QStringLiteral("joined") : QStringLiteral("unjoined"))
                       .arg(report_.identifiersUsed)
                       .arg(kIdentifierCapacity),
                   this);
    FindingList = new QTreeWidget(this);
    FindingList->setObjectName(QStringLiteral("FindingList"));
    FindingList->setRootIsDecorated(false);
    FindingList->setHeaderLabels({QStringLiteral("Map"), QStringLiteral("Kind"),
                                  QStringLiteral("Severity"), QStringLiteral("File"),
                                  QStringLiteral("Line"), QStringLiteral("Problem"),
                                  QStringLiteral("What to do")});
    FindingList->setAccessibleName(QStringLiteral("Findings"));
    for (const Finding& finding : report_.findings) FindingList->addTopLevelItem(Row(finding));
    FindingList->setSortingEnabled(true);
    FindingList->sortByColumn(kMapColumn, Qt::AscendingOrder);
    FindingList->header()->setSectionsClickable(true);

    auto* buttons = new QDialogButtonBox(this);
    CopyButton = buttons->addButton(QStringLiteral("Co&py"), QDialogButtonBox::ActionRole);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CopyButton->setAutoDefault(false);
    CloseButton = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(CopyButton, &QPushButton::clicked, this, [this] { CopyClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SummaryLabel);
    layout->addWidget(capacity);
    layout->addWidget(FindingList, 1);
    layout->addWidget(buttons);
    FindingList->setFocus();
}

void CheckDialog::CopyClick() const {
    QApplication::clipboard()->setText(FromMessageText(ReportText(report_)));
}

QString ResultFindingsText(const CheckReport& report) {
    if (report.Sound()) return {};
    QString text = QStringLiteral("The check of the result found:\n");
    for (const Finding& finding : report.findings)
        if (finding.severity != "note") text += "\n" + FromMessageText(FindingLine(finding));
    return text + "\n\n" + FromMessageText(SummaryLine(report));
}

}  // namespace quiltera
