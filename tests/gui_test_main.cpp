// The main of every window test: GoogleTest with a QApplication. The tests never need a display,
// and the user's own settings store and backup sets are out of reach: both point into
// temporary folders.
#include <QApplication>
#include <QFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
