// Map directories for the Join and Unjoin tests, built in a temporary folder.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tests/files.h"
#include "tests/support/map_builder.h"

namespace quiltera::testing {

// The byte-file helpers of tests/files.h for the paths and bytes the window's tests hold.
inline std::filesystem::path FilePath(const QString& file) {
    return std::filesystem::path(file.toStdU16String());
}

inline void WriteBytes(const QString& file, const QByteArray& bytes) {
    testing::WriteBytes(FilePath(file), std::string_view(bytes.constData(), bytes.size()));
}

// The whole file, or an empty array when it doesn't exist.
inline QByteArray ReadBytes(const QString& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FilePath(file), ec)) return QByteArray();
    return QByteArray::fromStdString(testing::ReadBytes(FilePath(file)));
}

// The file's lines as a text box shows them (CR LF after every line).
inline QStringList FileLines(const QString& file) {
    QStringList lines = QString::fromLatin1(ReadBytes(file)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

inline const QByteArray kMainMapIni =
    "[VERSION]\r\nVERSION=3\r\n\r\n[ADD_MAPS_REF]\r\n0=\\Old\\map.ini\r\n\r\n[OTHER]\r\nX=1\r\n";

// export.cfg of a map with one layer called `layer`.
inline QByteArray ExportCfg(const QByteArray& layer) {
    return "[LAYERS]\r\nNUMBER=1\r\n0=" + layer + ".lay " + layer +
           " 1 2\r\n[GROUPS]\r\nNUMBER=0\r\n[POI]\r\nFILE=x\r\nICON=y\r\nCAT_NUMBER=0\r\n";
}

// A map directory `name` below `root` with map.ini and export.cfg; returns its path.
inline QString MakeMap(const QString& root, const QString& name, const QByteArray& mapIni) {
    const QString path = root + u'/' + name;
    WriteMapFolder(
        FilePath(path),
        {mapIni.toStdString(), std::nullopt, ExportCfg(name.toLatin1()).toStdString(), {}});
    return path;
}

}  // namespace quiltera::testing
