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
// StrToInt (int_text.h) with the reason `"<text>" is not a valid integer value`; whoever knows
// where the text stands adds it: the reader of a list its line (OnLine), the operation that
// loaded the file the file and that line (In), e.g.
// `"x" is not a valid integer value in "/maps/Coast/export.cfg", line 12`.
class ConversionError : public Error {
public:
    explicit ConversionError(const std::string& reason) : Error(reason), reason_(reason) {}

    // The message without any place.
    const std::string& Reason() const { return reason_; }
    // The index of the text's line in its list, -1 when no reader has said.
    int Line() const { return line_; }
    // The same error, known to stand on line `index` of its list.
    ConversionError OnLine(int index) const {
        ConversionError located(*this);
        located.line_ = index;
        return located;
    }
    // The same error with the message Reason() + " in " + place.
    ConversionError In(const std::string& place) const {
        ConversionError placed(reason_ + " in " + place);
        placed.reason_ = reason_;
        placed.line_ = line_;
        return placed;
    }

private:
    std::string reason_;
    int line_ = -1;
};

}  // namespace quiltera
