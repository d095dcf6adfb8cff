// The window's side of the text rule: file and message texts are 8-bit Windows-1252 strings,
// Qt widgets hold QString. Every conversion between the two goes through these functions.
#pragma once

#include <optional>
#include <string>

#include <QString>
#include <QStringList>

#include "initext/string_list.h"

namespace quiltera {

// A Windows-1252 text as Qt shows it. Every byte has a character, so the result converts back
// to the same bytes with ToFileText.
QString FromFileText(const std::string& bytes);

// The Windows-1252 bytes of `text`, or nullopt when it holds a character that Windows-1252
// lacks.
std::optional<std::string> ToFileText(const QString& text);

// A text made by the program for the user (a failure message, an exception's what()): it joins
// fixed ASCII words with directory texts in the platform's encoding (UTF-8) and sometimes quotes
// file text. Read as UTF-8 when it is valid UTF-8, otherwise as Windows-1252.
QString FromMessageText(const std::string& bytes);

// The lines of a file as text-box lines, each decoded with FromFileText.
QStringList FromFileLines(const StringList& lines);

}  // namespace quiltera
