// The window as a desktop program: its icon, and SIGTERM ending it like a close, so the
// settings are saved.
#include <csignal>

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QTimer>

#include "gui/program/quit_on_terminate.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

using Desktop = WindowTest;

// On Windows from the PNGs the build renders, for its static Qt draws no SVG.
TEST_F(Desktop, WindowShowsTheApplicationIcon) {
    MainWindow& w = Open();
    const QIcon icon = w.windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Drawn from the SVG at any size a desktop asks for.
    for (int side : {16, 48, 256}) {
        SCOPED_TRACE(side);
        const QImage image = icon.pixmap(side, side).toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), side);
        EXPECT_NE(image.pixelColor(side / 2, side / 2).alpha(), 0) << "nothing drawn";
    }
}

#ifndef _WIN32
TEST_F(Desktop, SigtermEndsTheLoopAndTheSettingsAreSavedAsOnAClose) {
    QuitOnTerminate();
    MainWindow& w = Open();
    w.mainDirEdit_->setText("/maps/Typed but not saved");
    w.show();
    bool ranTooLong = false;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // Only there so that a broken handler fails the test instead of hanging it.
    QTimer::singleShot(30000, [&] {
        ranTooLong = true;
        QApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(ranTooLong) << "SIGTERM didn't end the message loop";
    EXPECT_FALSE(StoreWritten()) << "saved before the window went";
    Close();
    EXPECT_EQ(Stored("MMOMapDir"), "/maps/Typed but not saved");
}
#endif

}  // namespace
}  // namespace quiltera::testing
