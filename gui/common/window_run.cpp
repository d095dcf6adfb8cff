/*
 * Shows a run's question or refusal in boxes over a window, decoded with FromMessageText.
 */
#include "gui/common/window_run.h"

#include "gui/common/text_codec.h"

namespace quiltera {

bool WindowRunHost::RestoreFirst(const std::string& question) {
    return dialogs_.Confirm(parent_, FromMessageText(question));
}

bool TellNotStarted(QWidget* parent, Dialogs& dialogs, const Outcome& outcome) {
    if (outcome.kind == OutcomeKind::Declined) return true;
    // Other kinds are left for the caller to show.
    if (outcome.kind != OutcomeKind::Refused) return false;
    dialogs.Message(parent, FromMessageText(outcome.message));
    return true;
}

}  // namespace quiltera
