// The program itself, started as a user starts it: one window per user, and the two options
// that print without a window or a display.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "quiltera_version.h"

namespace quiltera {
namespace {

// An environment of its own for the program: its settings and its runtime folder below `dir`,
// with or without the offscreen platform, never a display.
QProcessEnvironment ProgramEnvironment(const QString& dir, bool offscreen) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (offscreen) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + "/config");
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir + "/run");
    return env;
}

// True once some process holds the lock file.
bool LockHeld(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

struct Ended {
    int status;
    QString out, err;
};

Ended RunToEnd(const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUILTERA_PROGRAM), args);
    EXPECT_TRUE(process.waitForFinished(20000)) << "it didn't end";
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(SingleWindow, ASecondStartEndsAndTheFirstKeepsItsSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/config") && QDir().mkpath(dir.path() + "/run"));
    ::chmod(QFile::encodeName(dir.path() + "/run").constData(), 0700);
    const QString store = dir.path() + "/config/pnQuiltera.ini";
    {
        QSettings settings(store, QSettings::IniFormat);
        settings.setValue("join/NumMaps", 2);
        settings.setValue("join/MMOMapDir", "/maps/Main");
        settings.setValue("join/Map1Dir", "/maps/Coast");
        settings.setValue("join/Map2Dir", "/maps/Hills");
    }
    QProcess first;
    first.setProcessEnvironment(ProgramEnvironment(dir.path(), true));
    first.start(QStringLiteral(QUILTERA_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    const QString lock = dir.path() + "/run/quiltera.lock";
    ASSERT_TRUE(QTest::qWaitFor([&] { return LockHeld(lock); }, 20000)) << "no lock taken";

    for (bool offscreen : {true, false}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "no display");
        const Ended second = RunToEnd({}, ProgramEnvironment(dir.path(), offscreen));
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.err, "Quiltera is already open\n");
        EXPECT_EQ(first.state(), QProcess::Running);
    }

    first.terminate();  // a close: the window saves what it shows
    ASSERT_TRUE(first.waitForFinished(20000));
    QSettings settings(store, QSettings::IniFormat);
    EXPECT_EQ(settings.value("join/Map2Dir").toString(), "/maps/Hills");
    EXPECT_EQ(settings.value("join/NumMaps").toInt(), 2);
    // The lock went with the first window: the next start is the one window again.
    EXPECT_FALSE(LockHeld(lock));
}

TEST(SingleWindow, HelpAndVersionPrintWithoutADisplay) {
    QTemporaryDir dir;
    const auto env = ProgramEnvironment(dir.path(), false);
    const Ended help = RunToEnd({"--help"}, env);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: quiltera [--help | --version]\n"))
        << help.out.toStdString();
    EXPECT_EQ(help.err, "");
    const Ended version = RunToEnd({"--version"}, env);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quiltera " QUILTERA_VERSION "\n");
    EXPECT_FALSE(QFile::exists(dir.path() + "/config/pnQuiltera.ini"));
}

}  // namespace
}  // namespace quiltera
