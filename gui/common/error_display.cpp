#include "gui/common/error_display.h"

#include "gui/common/dialogs.h"
#include "gui/common/text_codec.h"

namespace quiltera {

QString ErrorText(const std::exception& error) { return FromMessageText(error.what()); }

bool RunGuarded(QWidget* parent, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        AppDialogs().ShowError(parent, ErrorText(error));
    } catch (...) {
        AppDialogs().ShowError(parent, QStringLiteral("Unknown error"));
    }
    return false;
}

}  // namespace quiltera
