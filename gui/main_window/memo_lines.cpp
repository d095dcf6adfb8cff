#include "gui/main_window/memo_lines.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "gui/common/text_codec.h"

namespace quiltera {

// Read block by block: toPlainText() would turn non-breaking spaces into plain ones.
QStringList MemoLines(const QPlainTextEdit& memo) {
    QStringList lines;
    const QTextDocument* document = memo.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines) {
    memo.setPlainText(lines.join(u'\n'));
}

namespace {

// A text box lays out about 250,000 lines a second: a slice of this many lines keeps each step
// of a fill below a tenth of a second.
constexpr std::size_t kSliceLines = 20000;
constexpr char kFillProperty[] = "quilteraFill";

// The text of lines [from, to) of `lines`, one line break between lines.
QString Slice(const StringList& lines, std::size_t from, std::size_t to) {
    std::string text;
    std::size_t size = 0;
    const auto line = [&lines](std::size_t i) { return lines.Get(static_cast<int>(i)); };
    for (std::size_t i = from; i < to; ++i) size += line(i).size() + 1;
    text.reserve(size);
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) text += '\n';
        text += line(i);
    }
    return FromFileText(text);
}

// Appends the slices one per turn of the message loop, unless a newer fill has begun.
void AppendSlices(const QPointer<QPlainTextEdit>& memo,
                  const std::shared_ptr<std::vector<QString>>& slices, std::size_t next, int fill) {
    if (!memo || memo->property(kFillProperty).toInt() != fill) return;
    QTextCursor end(memo->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\n") + (*slices)[next]);
    if (++next < slices->size()) {
        QTimer::singleShot(0, memo, [=] { AppendSlices(memo, slices, next, fill); });
    } else {
        memo->document()->setUndoRedoEnabled(true);
    }
}

}  // namespace

std::vector<QString> FileLineSlices(const StringList& lines) {
    const auto count = static_cast<std::size_t>(lines.Count());
    std::vector<QString> slices;
    for (std::size_t from = 0; from == 0 || from < count; from += kSliceLines)
        slices.push_back(Slice(lines, from, std::min(count, from + kSliceLines)));
    return slices;
}

void ShowFileSlices(QPlainTextEdit& memo, std::vector<QString> slices) {
    const int fill = memo.property(kFillProperty).toInt() + 1;
    memo.setProperty(kFillProperty, fill);
    memo.document()->setUndoRedoEnabled(true);
    memo.setPlainText(slices.front());
    if (slices.size() == 1) return;
    // The rest follows while the window handles its events; no undo step per slice.
    auto rest = std::make_shared<std::vector<QString>>(std::make_move_iterator(slices.begin() + 1),
                                                       std::make_move_iterator(slices.end()));
    memo.document()->setUndoRedoEnabled(false);
    QPointer<QPlainTextEdit> target(&memo);
    QTimer::singleShot(0, &memo, [=] { AppendSlices(target, rest, 0, fill); });
}

void ShowFileLines(QPlainTextEdit& memo, const StringList& lines) {
    ShowFileSlices(memo, FileLineSlices(lines));
}

}  // namespace quiltera
