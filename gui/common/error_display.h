// The standard error display: every event handler of the windows runs its work through
// RunGuarded, so an exception ends the handler, is shown in an error box, and never crosses Qt's
// event loop.
#pragma once

#include <exception>
#include <functional>

#include <QString>

class QWidget;

namespace quiltera {

// The text the error box shows for `error`: its what(), decoded with FromMessageText.
QString ErrorText(const std::exception& error);

// Runs `work`. An exception that escapes it is shown with AppDialogs().ShowError(parent, ...)
// (an unknown exception as "Unknown error") and swallowed. True when `work` returned normally.
bool RunGuarded(QWidget* parent, const std::function<void()>& work);

}  // namespace quiltera
