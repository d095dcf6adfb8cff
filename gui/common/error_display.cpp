/*
 * Runs a handler's work and turns whatever it throws into an error box and a false result.
 */
#include "gui/common/error_display.h"

#include "gui/common/dialogs.h"

namespace quiltera {

bool RunGuarded(QWidget* parent, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        AppDialogs().ShowError(parent, CurrentErrorText());
    }
    return false;
}

}  // namespace quiltera
