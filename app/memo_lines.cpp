#include "app/memo_lines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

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

}  // namespace quiltera
