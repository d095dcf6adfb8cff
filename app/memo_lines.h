// A multi-line text box seen as a list of lines, as the window's operations use it: one line a
// text block, so an empty box has one empty line and a trailing line break makes one more.
#pragma once

#include <QStringList>

#include "initext/string_list.h"

class QPlainTextEdit;

namespace quiltera {

// The lines of `memo`, top first, each exactly as the box holds it (no line break in a line).
QStringList MemoLines(const QPlainTextEdit& memo);

// Replaces the whole content of `memo` with `lines`, in their order.
void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines);

// Shows a file's lines (Windows-1252) in `memo`, replacing what it held: the same text as
// SetMemoLines(memo, FromFileLines(lines)), built as one plain text so that a 10 MB export.cfg
// fills in a fraction of a second.
void ShowFileLines(QPlainTextEdit& memo, const StringList& lines);

}  // namespace quiltera
