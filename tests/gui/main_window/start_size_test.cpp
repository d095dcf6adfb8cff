// Start sizes: every window opens at its designed size where the screen has room for it, and
// within the available screen where it hasn't (scale factor 1.5 or 2 on a 1280x1024 screen,
// run by CTest with QT_SCALE_FACTOR and QUILTERA_TEST_SCREEN set).
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "gui/common/file_question_dialog.h"
#include "gui/common/screen_fit.h"
#include "gui/layer_window/layer_window.h"
#include "gui/main_window/backups_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/preview_dialog.h"
#include "window_fixture.h"

namespace quiltera::testing {
namespace {

using StartSize = WindowTest;

TEST_F(StartSize, WindowsKeepTheirDesignedSizeWhereItFitsAndFitTheScreenElsewhere) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Set by the CTest runs on a small screen: the logical size the scale factor leaves.
    const QByteArray expected = qgetenv("QUILTERA_EXPECT_AVAILABLE");
    if (!expected.isEmpty()) {
        const QList<QByteArray> sides = expected.split('x');
        ASSERT_EQ(available.size(), QSize(sides[0].toInt(), sides[1].toInt()));
    }

    MainWindow& mainWindow = Open();
    LayerWindow layerWindow;
    QTemporaryDir backups;
    BackupsDialog backupsDialog(&mainWindow, disk, backups.path().toStdString());
    PreviewDialog preview(&mainWindow, "Preview Join", "Join", Preview{});
    FileQuestionDialog question(&mainWindow, "Restore?", "", {"a", "b"});
    struct Case {
        QWidget* window;
        QSize designed;
    };
    const Case cases[] = {
        {&mainWindow, {870, 870}}, {&layerWindow, {582, 366}}, {&backupsDialog, {820, 520}},
        {&preview, {820, 600}},    {&question, {640, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window->objectName().toStdString());
        c.window->show();
        QApplication::processEvents();
        const QSize room = AvailableWindowSize(*c.window);
        if (c.designed.width() <= room.width() && c.designed.height() <= room.height()) {
            EXPECT_EQ(c.window->size(), c.designed);
        } else {
            EXPECT_LE(c.window->width(), room.width());
            EXPECT_LE(c.window->height(), room.height());
        }
        EXPECT_LE(c.window->frameGeometry().width(), available.width());
        EXPECT_LE(c.window->frameGeometry().height(), available.height());
        c.window->hide();
    }
}

}  // namespace
}  // namespace quiltera::testing
