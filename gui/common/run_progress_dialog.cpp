#include "gui/common/run_progress_dialog.h"

#include <utility>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quiltera {

RunProgressDialog::RunProgressDialog(QWidget* parent, const QString& title,
                                     std::function<bool()> cancel)
    : QDialog(parent), cancel_(std::move(cancel)) {
    setObjectName(QStringLiteral("RunProgressDialog"));
    setWindowTitle(title);
    setModal(true);
    StepLabel = new QLabel(QStringLiteral("Reading the maps..."), this);
    StepLabel->setObjectName(QStringLiteral("StepLabel"));
    StepLabel->setMinimumWidth(360);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("ProgressBar"));
    Bar->setRange(0, 0);  // busy until the first map is through
    Bar->setAccessibleName(title);
    auto* buttons = new QDialogButtonBox(this);
    CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setToolTip(QStringLiteral("Stop the run; possible until it begins to write"));
    connect(buttons, &QDialogButtonBox::rejected, this, &RunProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StepLabel);
    layout->addWidget(Bar);
    layout->addWidget(buttons);
}

void RunProgressDialog::ShowProgress(int done, int count) {
    Bar->setRange(0, count);
    Bar->setValue(done);
    StepLabel->setText(QStringLiteral("%1 of %2 maps done").arg(done).arg(count));
}

void RunProgressDialog::WritingStarted() {
    CancelButton->setEnabled(false);
    CancelButton->setToolTip(QStringLiteral("The run has begun to write and goes to its end"));
}

void RunProgressDialog::Finish() {
    finished_ = true;
    if (isVisible()) QDialog::accept();
}

void RunProgressDialog::reject() {
    if (finished_) {
        QDialog::reject();
        return;
    }
    if (!CancelButton->isEnabled()) return;
    if (cancel_ && cancel_()) {
        CancelButton->setEnabled(false);
        StepLabel->setText(QStringLiteral("Cancelling..."));
    } else {
        WritingStarted();
    }
}

}  // namespace quiltera
