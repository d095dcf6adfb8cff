// The project's own exception type: every unexpected failure (a file that can't be read or
// written, a count that isn't a number) is raised as one, with a message that names the file
// or the text and the reason. The window's error display and the command-line tool show it.
// Messages are UTF-8: paths as the platform gives them, map-file texts converted from
// Windows-1252.
#pragma once

#include <stdexcept>
#include <string>

namespace quiltera {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A text that should be an integer and isn't (a count line's value, a level field). Raised by
// StrToInt (int_text.h) with the message `"<text>" is not a valid integer value`.
class ConversionError : public Error {
public:
    explicit ConversionError(const std::string& message) : Error(message) {}
};

}  // namespace quiltera
