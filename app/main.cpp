// The program: the main window Form1 and the display-properties window Form2, both living until
// the message loop ends. An exception that escapes start-up is shown and the program still
// ends normally. "--version" and "--help" print and start no window. A second start while the
// user's window is open says so and ends (exit status 1) before it touches the settings.
// SIGTERM ends the loop like a close, so the settings are saved either way.
#include <cstring>
#include <iostream>
#include <memory>

#include <QApplication>

#include "app/Join.h"
#include "app/quit_on_terminate.h"
#include "app/single_window.h"
#include "os/heap_tuning.h"
#include "platform/app_icon.h"
#include "platform/error_display.h"

#include "dispprop/window/Dispprop.h"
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

    std::unique_ptr<quiltera::TForm1> form1;
    std::unique_ptr<quiltera::TForm2> form2;
    quiltera::RunGuarded(nullptr, [&] {
        form1 = std::make_unique<quiltera::TForm1>();
        quiltera::Form1 = form1.get();
        form2 = std::make_unique<quiltera::TForm2>();
        quiltera::Form2 = form2.get();
        form1->show();
        QApplication::exec();
    });
    return 0;
}
