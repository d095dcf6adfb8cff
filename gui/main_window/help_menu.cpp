/*
 * Builds the "Help" menu with its two actions and adds a quit shortcut to the window. Both menu
 * items run their handler through RunGuarded, and both handlers find the README anew on each call
 * through ProgramReadme, so neither depends on state kept between calls. FindReadme and AboutText
 * take their paths as arguments and need no window. The menu bar must exist before AddHelpMenu is
 * called.
 */
#include "gui/main_window/help_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QUrl>

#include "gui/common/dialogs.h"
#include "gui/common/error_display.h"
#include "gui/main_window/main_window.h"
#include "quiltera_version.h"

namespace quiltera {
namespace {

QString ProgramReadme() { return FindReadme(QCoreApplication::applicationDirPath()); }

QAction* AddItem(QMenu* menu, const char* name, const QString& text, MainWindow& form,
                 void (*handler)(MainWindow&)) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    // The form is the connection's context object, so the connection ends with it and the captured
    // reference isn't used afterwards.
    QObject::connect(action, &QAction::triggered, &form,
                     [&form, handler] { RunGuarded(&form, [&] { handler(form); }); });
    return action;
}

}  // namespace

// The first candidate that is a regular file wins, so the order of the list is the order of
// preference.
QString FindReadme(const QString& appDir) {
    QDir dir(appDir);
    QStringList candidates = {dir.filePath(QStringLiteral("README.md")),
                              dir.filePath(QStringLiteral("../README.md")),
                              dir.filePath(QStringLiteral("../share/doc/quiltera/README.md"))};
    // Starts at 2 because one folder up is in the list already; the last one tried is
    // "../../../../../README.md".
    for (int up = 2; up <= 5; ++up)
        candidates.append(dir.filePath(QStringLiteral("../").repeated(up) + "README.md"));
    for (const QString& file : candidates) {
        // The cleaned path has no ".." left in it: /opt/q/bin/../README.md becomes
        // /opt/q/README.md, which is fit to be shown.
        if (QFileInfo(file).isFile()) return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    }
    return {};
}

QString AboutTitle() { return QStringLiteral("About Quiltera"); }

QString AboutText(const QString& readme) {
    // The path goes in twice, as a URL for the link and escaped for HTML as the visible text. Both
    // are given to one arg() call, which replaces in a single pass, so a percent sign with digits
    // in the path isn't taken for a place marker.
    const QString where =
        readme.isEmpty()
            ? QStringLiteral(
                  "The README is not installed; the man page quiltera(1) tells the same.")
            : QStringLiteral("The README is <a href=\"%1\">%2</a>.")
                  .arg(QUrl::fromLocalFile(readme).toString(),
                       QDir::toNativeSeparators(readme).toHtmlEscaped());
    return QStringLiteral(
               "<p><b>Quiltera %1</b></p>"
               "<p>Joins and unjoins MobileMapper Office maps and edits their layers' display "
               "properties.</p>"
               "<p>Licence: GNU General Public License, version 3 or later "
               "(GPL-3.0-or-later).</p>"
               "<p>Qt %2 (built with Qt %3).</p><p>%4</p>")
        .arg(QStringLiteral(QUILTERA_VERSION), QString::fromLatin1(qVersion()),
             QStringLiteral(QT_VERSION_STR), where);
}

void HelpClick(MainWindow& form) {
    const QString readme = ProgramReadme();
    // Only a README that did open ends the call here; one that is found but can't be opened still
    // leads to the man page and then to the message with its path.
    if (!readme.isEmpty() && AppDialogs().OpenUrl(QUrl::fromLocalFile(readme))) return;
#ifndef _WIN32
    if (AppDialogs().OpenUrl(QUrl(QStringLiteral("man:quiltera")))) return;
#endif
    AppDialogs().Message(&form, readme.isEmpty()
                                    ? QStringLiteral("The README of Quiltera is not installed.")
                                    : QStringLiteral("No program opens the README %1.")
                                          .arg(QDir::toNativeSeparators(readme)));
}

void AboutClick(MainWindow& form) {
    AppDialogs().About(&form, AboutTitle(), AboutText(ProgramReadme()));
}

void AddHelpMenu(MainWindow& form) {
    auto* bar = form.findChild<QMenuBar*>();
    // Without a menu bar nothing is added, not even the quit shortcut below.
    if (!bar) return;
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    QAction* contents =
        AddItem(help, "Contents1", QStringLiteral("Quiltera &Help"), form, HelpClick);
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    AddItem(help, "About1", QStringLiteral("&About Quiltera"), form, AboutClick);

    auto* quit = new QAction(QStringLiteral("&Quit"), &form);
    quit->setObjectName(QStringLiteral("Quit1"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(quit, &QAction::triggered, &form, [&form] { form.close(); });
    // The action is in no menu, so it has to be added to the window itself for its shortcut to
    // work.
    form.addAction(quit);
}

}  // namespace quiltera
