// The program: the main window and the layer window it opens, both living until the message
// loop ends. An exception that escapes start-up is shown and the program still
// ends normally. "--version" and "--help" print and start no window. A second start while the
// user's window is open says so and ends (exit status 1) before it touches the settings.
// SIGTERM ends the loop like a close, so the settings are saved either way.
#include <cstring>
#include <iostream>
#include <memory>

#include <QApplication>

#include "fileaccess/disk_file_access.h"
#include "fs/disk_file_system.h"
#include "gui/common/app_icon.h"
#include "gui/common/error_display.h"
#include "gui/main_window/main_window.h"
#include "gui/program/quit_on_terminate.h"
#include "gui/program/single_window.h"
#include "os/heap_tuning.h"

#include "gui/layer_window/layer_window.h"
#include "quiltera_version.h"

int main(int argc, char* argv[]) {
    quiltera::KeepLargeBlocksApart();
    // Before QApplication, which would need a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "quiltera " QUILTERA_VERSION "\n";
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::cout << "Usage: quiltera [--help | --version]\n"
                     "Opens the Quiltera window; one window per user at a time.\n";
        return 0;
    }
    const quiltera::SingleWindowLock lock;
    if (!lock.Held()) {
        quiltera::TellAlreadyOpen(argc, argv);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltera"));
    QApplication::setApplicationVersion(QStringLiteral(QUILTERA_VERSION));
    // Wayland finds the menu entry, and with it the icon, by this name.
    QApplication::setDesktopFileName(QStringLiteral("quiltera"));
    QApplication::setWindowIcon(quiltera::AppIcon());
    quiltera::QuitOnTerminate();

    quiltera::DiskFileSystem system;
    quiltera::DiskFileAccess disk(system);
    std::unique_ptr<quiltera::MainWindow> mainWindow;
    std::unique_ptr<quiltera::LayerWindow> layerWindow;
    quiltera::RunGuarded(nullptr, [&] {
        mainWindow = std::make_unique<quiltera::MainWindow>(disk);
        layerWindow = std::make_unique<quiltera::LayerWindow>();
        mainWindow->SetLayerWindow(layerWindow.get());
        mainWindow->show();
        QApplication::exec();
    });
    return 0;
}
