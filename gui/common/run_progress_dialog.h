// The modal box a long join or unjoin runs behind: what it does, how many maps of how many are
// through, and Cancel, which asks the run to stop until the run has begun to write and is
// disabled from then on. Closing the box (Escape, the title bar) is the same as Cancel; the box
// goes only when the run has ended (Finish).
#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quiltera {

class RunProgressDialog : public QDialog {
    Q_OBJECT

public:
    // `cancel` is asked when the user cancels: true when the run will stop, false when it has
    // begun to write and goes to its end.
    RunProgressDialog(QWidget* parent, const QString& title, std::function<bool()> cancel);

    // `done` of `count` maps are through.
    void ShowProgress(int done, int count);
    // The run has begun to write: no Cancel from here on.
    void WritingStarted();
    // The run has ended: the box closes (ends its exec()).
    void Finish();

    QLabel* stepLabel_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;

public slots:
    // Cancel, Escape and the title bar's close: the run is asked to stop; the box stays until
    // it has.
    void reject() override;

private:
    std::function<bool()> cancel_;
    bool finished_ = false;
};

}  // namespace quiltera
