// The window's side of a writing run (operations/writing_run.h): the question whether to put
// an unfinished set's files back first, asked in a box, and the boxes that tell a run that
// didn't start.
#pragma once

#include "gui/common/dialogs.h"
#include "operations/outcome.h"
#include "operations/writing_run.h"

class QWidget;

namespace quiltera {

// A run made from a window, in place; its questions are boxes over `parent`.
class WindowRunHost : public RunHost {
public:
    WindowRunHost(QWidget* parent, Dialogs& dialogs) : parent_(parent), dialogs_(dialogs) {}

    bool RestoreFirst(const std::string& question) override;

protected:
    QWidget* parent_;
    Dialogs& dialogs_;
};

// Tells a run that didn't start: a refusal's text in a message box (Declined shows nothing).
// True when `outcome` was one, so that the face has nothing more to show.
bool TellNotStarted(QWidget* parent, Dialogs& dialogs, const Outcome& outcome);

}  // namespace quiltera
