/*
 * Turns exceptions into text for display; CurrentErrorText throws the handled one again to sort it
 * by type.
 */
#include "gui/common/error_text.h"

#include "gui/common/text_codec.h"

namespace quiltera {

QString ErrorText(const std::exception& error) { return FromMessageText(error.what()); }

QString CurrentErrorText() {
    try {
        // With no exception being handled, this would end the program.
        throw;
    } catch (const std::exception& error) {
        return ErrorText(error);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace quiltera
