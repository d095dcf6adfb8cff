// A multi-line text box seen as a list of lines, as the window's operations use it: one line a
// text block, so an empty box has one empty line and a trailing line break makes one more.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "initext/string_list.h"

class QPlainTextEdit;

namespace quiltera {

// The lines of `memo`, top first, each exactly as the box holds it (no line break in a line).
QStringList MemoLines(const QPlainTextEdit& memo);

// Replaces the whole content of `memo` with `lines`, in their order.
void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines);

// Shows a file's lines (Windows-1252) in `memo`, replacing what it held: in the end the same
// text as SetMemoLines(memo, FromFileLines(lines)). A long file (a 10 MB export.cfg has some
// 150,000 lines) would block the window for most of a second, so the first 20,000 lines are
// shown at once and the rest is appended slice by slice while the message loop runs; a later
// call stops a fill still going.
void ShowFileLines(QPlainTextEdit& memo, const StringList& lines);

// The same in two steps, for a run off the window's thread: the lines decoded into slices of
// text (no Qt object touched, so on any thread), then shown on the window's thread.
std::vector<QString> FileLineSlices(const StringList& lines);
void ShowFileSlices(QPlainTextEdit& memo, std::vector<QString> slices);

}  // namespace quiltera
