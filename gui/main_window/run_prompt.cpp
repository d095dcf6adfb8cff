/*
 * Builds the sentence from path texts alone: the items are filtered by rule and counted, and the
 * first few are named through LastPart.
 */
#include "gui/main_window/run_prompt.h"

#include <QRegularExpression>

namespace quiltera {
namespace {

constexpr int kNamesShown = 3;

QString LastPart(const QString& path) {
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = path.split(separators, Qt::SkipEmptyParts);
    return parts.isEmpty() ? path : parts.last();
}

}  // namespace

QString RunPromptNote(WorkingListRule rule, const QString& mainDir, const QStringList& items) {
    QStringList maps;
    for (const QString& item : items) {
        if (rule == WorkingListRule::AllItems || item.compare(mainDir, Qt::CaseInsensitive) != 0)
            maps.append(item);
    }
    const bool join = rule == WorkingListRule::LeaveOutMainDir;
    // The four-argument arg() fills the places in one pass, so a "%1" inside mainDir stays as
    // typed.
    QString text = QStringLiteral("%1 %2 %3 the main map %4")
                       .arg(join ? QStringLiteral("Join") : QStringLiteral("Unjoin"),
                            maps.size() == 1 ? QStringLiteral("1 map")
                                             : QStringLiteral("%1 maps").arg(maps.size()),
                            join ? QStringLiteral("into") : QStringLiteral("of"), mainDir);
    if (!maps.isEmpty()) {
        QStringList names;
        for (qsizetype i = 0; i < maps.size() && i < kNamesShown; ++i)
            names.append(LastPart(maps[i]));
        text += QStringLiteral(": ") + names.join(QStringLiteral(", "));
        // Five maps A to E end as ": A, B, C and 2 more".
        if (maps.size() > kNamesShown)
            text += QStringLiteral(" and %1 more").arg(maps.size() - kNamesShown);
    }
    return text + u'.';
}

}  // namespace quiltera
