#include "gui/main_window/tools_menu.h"

#include <optional>

#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

#include "backup/backup_location.h"
#include "fileaccess/disk_file_access.h"
#include "gui/common/busy_cursor.h"
#include "gui/common/error_display.h"
#include "gui/main_window/backups_dialog.h"
#include "gui/main_window/check_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/preview_dialog.h"
#include "gui/main_window/working_list.h"
#include "operations/check_maps.h"
#include "operations/preview_run.h"

namespace quiltera {
namespace {

void RunPreview(MainWindow& form, WorkingListRule rule, const QString& title, QPushButton* button) {
    QStringList items;
    for (int i = 0; i < form.sourceMapList_->count(); ++i)
        items.append(form.sourceMapList_->item(i)->text());
    const QString mainDir = form.mainDirEdit_->text();
    // Many large maps take seconds before the dialog can show them.
    std::optional<WaitCursor> wait(std::in_place);
    DiskFileAccess disk;
    const Preview preview =
        PreviewSourceMaps(rule == WorkingListRule::LeaveOutMainDir, mainDir.toStdString(),
                          BuildWorkingList(mainDir, items, rule), disk, BackupRoot());
    PreviewDialog dialog(&form, title, button->text(), preview);
    wait.reset();
    if (dialog.exec() == QDialog::Accepted) button->click();
}

}  // namespace

void AddToolsMenu(MainWindow& form) {
    auto* bar = new QMenuBar(&form);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    struct Item {
        const char* name;
        const char* text;
        void (*handler)(MainWindow&);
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
        QObject::connect(action, &QAction::triggered, &form,
                         [&form, handler] { RunGuarded(&form, [&] { handler(form); }); });
    }
    form.layout()->setMenuBar(bar);
}

void PreviewJoinClick(MainWindow& form) {
    RunPreview(form, WorkingListRule::LeaveOutMainDir, QStringLiteral("Preview Join"),
               form.joinButton_);
}

void PreviewUnjoinClick(MainWindow& form) {
    RunPreview(form, WorkingListRule::AllItems, QStringLiteral("Preview Unjoin"),
               form.unjoinButton_);
}

void BackupsClick(MainWindow& form) {
    BackupsDialog dialog(&form, BackupRoot());
    QObject::connect(&dialog, &BackupsDialog::Restored, &form, &MainWindow::ShowStatus);
    dialog.exec();
}

void CheckMapsClick(MainWindow& form) {
    QStringList items;
    for (int i = 0; i < form.sourceMapList_->count(); ++i)
        items.append(form.sourceMapList_->item(i)->text());
    const std::string mainDir = form.mainDirEdit_->text().toStdString();
    Outcome outcome;
    {
        BusyCursor busy(&form);
        DiskFileAccess disk;
        outcome = CheckMaps(
            {mainDir,
             BuildWorkingList(form.mainDirEdit_->text(), items, WorkingListRule::LeaveOutMainDir)
                 .Lines(),
             BackupRoot()},
            disk);
    }
    CheckDialog dialog(&form, std::move(*outcome.findings));
    dialog.exec();
}

}  // namespace quiltera
