/*
 * Moves the box through three states, cancellable, past cancelling and ended, kept in the Cancel
 * button's enabled flag and finished_. Cancel, Escape and the title bar meet in reject(), which
 * passes the wish to the callback and closes the box only after Finish().
 */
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
    stepLabel_ = new QLabel(QStringLiteral("Reading the maps..."), this);
    stepLabel_->setObjectName(QStringLiteral("StepLabel"));
    stepLabel_->setMinimumWidth(360);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setRange(0, 0);  // busy until the first map is through
    bar_->setAccessibleName(title);
    auto* buttons = new QDialogButtonBox(this);
    cancelButton_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    cancelButton_->setToolTip(QStringLiteral("Stop the run; possible until it begins to write"));
    connect(buttons, &QDialogButtonBox::rejected, this, &RunProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stepLabel_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
}

void RunProgressDialog::ShowProgress(int done, int count) {
    // A count of 0 makes the range 0 to 0, which Qt draws as the busy bar again.
    bar_->setRange(0, count);
    bar_->setValue(done);
    stepLabel_->setText(QStringLiteral("%1 of %2 maps done").arg(done).arg(count));
}

void RunProgressDialog::WritingStarted() {
    cancelButton_->setEnabled(false);
    cancelButton_->setToolTip(QStringLiteral("The run has begun to write and goes to its end"));
}

void RunProgressDialog::Finish() {
    // Set for a hidden box too, so that one shown later can still be closed through reject().
    finished_ = true;
    if (isVisible()) QDialog::accept();
}

void RunProgressDialog::reject() {
    if (finished_) {
        QDialog::reject();
        return;
    }
    // Escape and the title bar still arrive here with the button disabled; the callback isn't
    // asked a second time.
    if (!cancelButton_->isEnabled()) return;
    if (cancel_ && cancel_()) {
        cancelButton_->setEnabled(false);
        stepLabel_->setText(QStringLiteral("Cancelling..."));
    } else {
        // An empty callback counts as a refusal too.
        WritingStarted();
    }
}

}  // namespace quiltera
