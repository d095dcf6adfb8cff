/*
 * Converts between 8-bit texts and QString by way of UTF-8.
 */
#include "gui/common/text_codec.h"

#include <QStringDecoder>

#include "initext/cp1252.h"

namespace quiltera {

QString FromFileText(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

std::optional<std::string> ToFileText(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

QString FromMessageText(const std::string& bytes) {
    // Stateless makes a sequence cut off at the end an error instead of waiting for more bytes, so
    // a lone E4 byte falls through to the Windows-1252 reading.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    return FromFileText(bytes);
}

QStringList FromFileLines(const StringList& lines) {
    QStringList result;
    result.reserve(lines.Count());
    for (const std::string& line : lines.Lines()) result.append(FromFileText(line));
    return result;
}

}  // namespace quiltera
