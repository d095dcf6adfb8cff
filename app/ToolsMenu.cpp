/*
 * Puts the Tools menu on the main window and runs its four entries on what the window's fields
 * hold when one is clicked. Both previews go through RunPreview, which computes the result with
 * PreviewSourceMaps and, when the dialog is accepted, clicks the window's own button, so a real
 * run takes the same path as a click by hand. The backups entry reports a finished restore in the
 * window's status bar.
 */
#include "app/ToolsMenu.h"

#include <optional>

#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

#include "app/BackupsDialog.h"
#include "app/CheckDialog.h"
#include "app/Join.h"
#include "app/PreviewDialog.h"
#include "app/working_list.h"
#include "backup/backup_location.h"
#include "fileaccess/disk_file_access.h"
#include "operations/check_maps.h"
#include "operations/preview_run.h"
#include "platform/busy_cursor.h"
#include "platform/error_display.h"

namespace quiltera {
namespace {

void RunPreview(TForm1& form, WorkingListRule rule, const QString& title, QPushButton* button) {
    QStringList items;
    for (int i = 0; i < form.ListBox1->count(); ++i) items.append(form.ListBox1->item(i)->text());
    const QString mainDir = form.Edit1->text();
    // Many large maps take seconds before the dialog can show them.
    std::optional<WaitCursor> wait(std::in_place);
    DiskFileAccess disk;
    // The rule doubles as the choice of operation: LeaveOutMainDir makes the first argument true,
    // the join, and AllItems makes it false, the unjoin.
    const Preview preview =
        PreviewSourceMaps(rule == WorkingListRule::LeaveOutMainDir, mainDir.toStdString(),
                          BuildWorkingList(mainDir, items, rule), disk, BackupRoot());
    PreviewDialog dialog(&form, title, button->text(), preview);
    // Ended before exec(), which returns only once the dialog is closed; otherwise the wait cursor
    // would stay while the user reads the preview.
    wait.reset();
    if (dialog.exec() == QDialog::Accepted) button->click();
}

}  // namespace

void AddToolsMenu(TForm1& form) {
    auto* bar = new QMenuBar(&form);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    struct Item {
        const char* name;
        const char* text;
        void (*handler)(TForm1&);
    };
    const Item items[] = {
        {"PreviewJoin1", "Preview &Join...", PreviewJoinClick},
        {"PreviewUnjoin1", "Preview &Unjoin...", PreviewUnjoinClick},
        {"Backups1", "&Backups...", BackupsClick},
        {"CheckMaps1", "&Check maps...", CheckMapsClick},
    };
    for (auto [name, text, handler] : items) {
        QAction* action = tools->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        // `handler` is captured by value because `items` is gone when this function returns, while
        // the connection lasts. With `form` as context object, Qt drops the connection when the
        // window is destroyed.
        QObject::connect(action, &QAction::triggered, &form,
                         [&form, handler] { RunGuarded(&form, [&] { handler(form); }); });
    }
    form.layout()->setMenuBar(bar);
}

void PreviewJoinClick(TForm1& form) {
    RunPreview(form, WorkingListRule::LeaveOutMainDir, QStringLiteral("Preview Join"),
               form.Button6);
}

void PreviewUnjoinClick(TForm1& form) {
    RunPreview(form, WorkingListRule::AllItems, QStringLiteral("Preview Unjoin"), form.Button4);
}

void BackupsClick(TForm1& form) {
    BackupsDialog dialog(&form, BackupRoot());
    QObject::connect(&dialog, &BackupsDialog::Restored, &form, &TForm1::ShowStatus);
    dialog.exec();
}

void CheckMapsClick(TForm1& form) {
    QStringList items;
    for (int i = 0; i < form.ListBox1->count(); ++i) items.append(form.ListBox1->item(i)->text());
    const std::string mainDir = form.Edit1->text().toStdString();
    Outcome outcome;
    {
        // The inner block ends the busy cursor before the dialog opens.
        BusyCursor busy(&form);
        DiskFileAccess disk;
        outcome = CheckMaps(
            {mainDir,
             BuildWorkingList(form.Edit1->text(), items, WorkingListRule::LeaveOutMainDir).Lines(),
             BackupRoot()},
            disk);
    }
    CheckDialog dialog(&form, std::move(*outcome.findings));
    dialog.exec();
}

}  // namespace quiltera
