/*
 * Turns a text box into a list of lines and back, and fills a box from file lines through one
 * string.
 */
#include "app/memo_lines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "app/text_codec.h"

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

void ShowFileLines(QPlainTextEdit& memo, const StringList& lines) {
    std::string text;
    // Counts a line break for every line, one more than is written: "ab" and "c" give 5 for the 4
    // bytes of "ab\nc".
    std::size_t size = 0;
    for (const std::string& line : lines.Lines()) size += line.size() + 1;
    text.reserve(size);
    for (const std::string& line : lines.Lines()) {
        // Compared by address, since a later line may hold the same text as the first.
        if (&line != &lines.Lines().front()) text += '\n';
        text += line;
    }
    memo.setPlainText(FromFileText(text));
}

}  // namespace quiltera
