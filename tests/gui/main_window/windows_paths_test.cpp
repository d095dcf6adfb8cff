// Paths in the window on Windows: a main directory with drive letter and backslashes, a source
// map named Côte (Windows-1252) and one named Łąka (outside it). The window's join must end as
// quiltera-cli's on a copy of the same maps: the same failure and the same bytes in every file.
#include <map>

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "map_fixture.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

class WindowsPaths : public WindowTest {
protected:
    // The maps below `root`; returns the main directory and the source maps as native paths.
    static QStringList MakeMaps(const QString& root) {
        QStringList dirs;
        for (const QString& name :
             {QStringLiteral("Main"), QStringLiteral("Côte"), QStringLiteral("Łąka")})
            dirs.append(QDir::toNativeSeparators(MakeMap(root, name, kMainMapIni)));
        return dirs;
    }
    // Every file below `root`, by its path relative to it, with its bytes.
    static std::map<QString, QByteArray> Snapshot(const QString& root) {
        std::map<QString, QByteArray> files;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files[QDir(root).relativeFilePath(file)] = ReadBytes(file);
        }
        return files;
    }
};

TEST_F(WindowsPaths, JoinInTheWindowEndsAsTheCommandLines) {
    const QStringList window = MakeMaps(dir.filePath("window"));
    const QStringList cli = MakeMaps(dir.filePath("cli"));
    ASSERT_EQ(window.first().mid(1, 2), ":\\") << window.first().toStdString();

    MainWindow& w = Open();
    w.mainDirEdit_->setText(window[0]);
    SetItems({window[1], window[2]});
    dialogs.confirmAnswers = {true};
    w.joinButton_->click();

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(QUILTERA_CLI), {"join", cli[0], cli[1], cli[2]});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(run.readAll()).trimmed();

    EXPECT_NE(run.exitCode(), 0);
    // Łąka can't be referenced, and the message names it. The console speaks the ANSI code page,
    // which lacks its letters, so the command line's text is compared up to the name.
    const QString failure = QStringLiteral("JOIN FAIL: error creating ini name for map 1: ");
    EXPECT_TRUE(said.startsWith(failure)) << said.toStdString();
    EXPECT_EQ(dialogs.messages, QStringList{failure + window[2]});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
    EXPECT_EQ(Snapshot(dir.filePath("window")), Snapshot(dir.filePath("cli")));
}

}  // namespace
}  // namespace quiltera::testing
