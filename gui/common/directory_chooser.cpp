/*
 * Does the path work around the directory chooser. A caller opens the chooser at
 * ChooserStartDirectory, passes the chosen path to CreateChosenDirectory before accepting it, and
 * hands back the form that NativeDirectoryText gives.
 */
#include "gui/common/directory_chooser.h"

#include <QDir>
#include <QFileInfo>

#include "error/error.h"

namespace quiltera {

QString ChooserStartDirectory(const QString& path) {
    if (!path.isEmpty() && QFileInfo(path).isDir()) return path;
    return QDir::homePath();
}

namespace {

bool IsRoot(const QString& native) {
    const QChar sep = QDir::separator();
    if (native == sep) return true;
    // "C:\": a drive root.
    return native.size() == 3 && native[1] == u':' && native[2] == sep;
}

}  // namespace

// With "/" as the separator, "/maps//" becomes "/maps", while "/" and an empty path stay as they
// are.
QString NativeDirectoryText(const QString& path) {
    QString native = QDir::toNativeSeparators(path);
    const QChar sep = QDir::separator();
    while (native.size() > 1 && native.endsWith(sep) && !IsRoot(native)) native.chop(1);
    return native;
}

bool CreateChosenDirectory(const QString& path, const std::function<bool(const QString&)>& agree) {
    if (QFileInfo(path).isDir()) return true;
    const QString native = NativeDirectoryText(path);
    if (!agree(QStringLiteral("The directory \"%1\" doesn't exist.\nCreate it?").arg(native)))
        return false;
    // Looks at the disk again after mkpath, so that a true result means the directory is there.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        throw Error("Cannot create the directory " + native.toStdString());
    return true;
}

}  // namespace quiltera
