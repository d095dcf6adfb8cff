// The standard error display: every event handler of the windows runs its work through
// RunGuarded, so an exception ends the handler, is shown in an error box, and never crosses Qt's
// event loop.
#pragma once

#include <exception>
#include <functional>

#include <QString>

#include "gui/common/error_text.h"

class QWidget;

namespace quiltera {

// Runs `work`. An exception that escapes it is shown with AppDialogs().ShowError(parent, ...)
// (its CurrentErrorText) and swallowed. True when `work` returned normally.
bool RunGuarded(QWidget* parent, const std::function<void()>& work);

}  // namespace quiltera
