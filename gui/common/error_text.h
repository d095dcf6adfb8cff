// What an error box says of an exception, apart from the box itself so that the dialogs can
// say it too.
#pragma once

#include <exception>

#include <QString>

namespace quiltera {

// The text the error box shows for `error`: its what(), decoded with FromMessageText.
QString ErrorText(const std::exception& error);

// The text for the exception being handled (call it inside a catch block only): ErrorText of a
// std::exception, "Unknown error" for anything else.
QString CurrentErrorText();

}  // namespace quiltera
