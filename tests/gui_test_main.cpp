// The main of every window test: GoogleTest with a QApplication. The tests never need a display,
// and the user's own settings store and backup sets are out of reach: both point into
// temporary folders.
//
// The offscreen platform gets one screen of QUILTERA_TEST_SCREEN ("WIDTHxHEIGHT" device
// pixels; a desktop's 1920x1200 by default, where every window has its designed size), so that
// a run with QT_SCALE_FACTOR set shows the windows on a small screen.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void UseOffscreenScreen(const QTemporaryDir& dir) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;
    QByteArray size = qgetenv("QUILTERA_TEST_SCREEN");
    if (size.isEmpty()) size = "1920x1200";
    const QList<QByteArray> sides = size.split('x');
    const QString file = dir.filePath(QStringLiteral("screen.json"));
    QFile out(file);
    if (sides.size() != 2 || !out.open(QIODevice::WriteOnly)) return;
    out.write("{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": " + sides[0] +
              ", \"height\": " + sides[1] + ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96}]}");
    out.close();
    // The platform's options are split at ":", so a drive letter can't stand in the path: the
    // file is named relative to the working folder (on Windows the temporary folder is there).
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + QDir::current().relativeFilePath(file).toLocal8Bit());
}

}  // namespace

int main(int argc, char* argv[]) {
#ifdef _WIN32
    QTemporaryDir screen(QDir::current().filePath(QStringLiteral("screen-XXXXXX")));
#else
    QTemporaryDir screen;
#endif
    UseOffscreenScreen(screen);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QTemporaryDir backups;
    qputenv("QUILTERA_BACKUP_DIR", backups.path().toLocal8Bit());
    QApplication application(argc, argv);
#ifdef _WIN32
    // Offscreen on Windows knows only the fonts in $QT_QPA_FONTDIR and asks for MS Shell Dlg,
    // which none of them is: the Linux runs' font is set, so the windows keep their sizes.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
