/*
 * Builds the Tools menu and carries out its entries. The handlers take their inputs and file
 * access from ToolsWindow and show the results in dialogs on the stack, where exec() holds the
 * handler until the user closes them. The two previews share RunPreview and differ in working-list
 * rule and title; accepting that dialog starts the real run through the window.
 */
#include "gui/main_window/tools_menu.h"

#include <optional>

#include <QLayout>
#include <QMenuBar>
#include <QWidget>

#include "backup/backup_location.h"
#include "gui/common/busy_cursor.h"
#include "gui/common/error_display.h"
#include "gui/main_window/backups_dialog.h"
#include "gui/main_window/check_dialog.h"
#include "gui/main_window/preview_dialog.h"
#include "gui/main_window/working_list.h"
#include "operations/check_maps.h"
#include "operations/preview_run.h"

namespace quiltera {
namespace {

void RunPreview(ToolsWindow& window, WorkingListRule rule, const QString& title) {
    const QString mainDir = window.MainDir();
    // Many large maps take seconds before the dialog can show them.
    std::optional<WaitCursor> wait(std::in_place);
    const Preview preview =
        PreviewSourceMaps(rule == WorkingListRule::LeaveOutMainDir, mainDir.toStdString(),
                          BuildWorkingList(window.Files(), mainDir, window.SourceMaps(), rule),
                          window.Files(), BackupRoot());
    PreviewDialog dialog(&window.Window(), title, window.RunCaption(rule), preview);
    // Ends the wait before exec(), which returns only once the dialog is closed. If the preview
    // throws, the optional's destructor ends it instead.
    wait.reset();
    // StartRun gets the rule alone; nothing of the preview is handed on to the run.
    if (dialog.exec() == QDialog::Accepted) window.StartRun(rule);
}

}  // namespace

// The window must have its layout already, as the bar is set on that layout at the end.
void AddToolsMenu(ToolsWindow& window) {
    QWidget& form = window.Window();
    auto* bar = new QMenuBar(&form);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    struct Item {
        const char* name;
        const char* text;
        void (*handler)(ToolsWindow&);
    };
    const Item items[] = {
        {"PreviewJoin1", "Preview &Join...", PreviewJoinClick},
        {"PreviewUnjoin1", "Preview &Unjoin...", PreviewUnjoinClick},
        {"Backups1", "&Backups...", BackupsClick},
        {"CheckMaps1", "&Check maps...", CheckMapsClick},
    };
    for (const auto& item : items) {
        // Copied out of the local array, because the lambda outlives `items`. `window` is captured
        // by reference and must live as long as `form`, whose destruction ends the connection.
        const auto handler = item.handler;
        QAction* action = tools->addAction(QString::fromLatin1(item.text));
        action->setObjectName(QString::fromLatin1(item.name));
        QObject::connect(action, &QAction::triggered, &form, [&window, &form, handler] {
            RunGuarded(&form, [&] { handler(window); });
        });
    }
    form.layout()->setMenuBar(bar);
}

void PreviewJoinClick(ToolsWindow& window) {
    RunPreview(window, WorkingListRule::LeaveOutMainDir, QStringLiteral("Preview Join"));
}

void PreviewUnjoinClick(ToolsWindow& window) {
    RunPreview(window, WorkingListRule::AllItems, QStringLiteral("Preview Unjoin"));
}

void BackupsClick(ToolsWindow& window) {
    BackupsDialog dialog(&window.Window(), window.Files(), BackupRoot());
    // Connected before exec() starts the dialog's event loop, so that a restore made in it reaches
    // the status line.
    QObject::connect(&dialog, &BackupsDialog::Restored, &window.Window(),
                     [&window](const QString& text) { window.ShowStatus(text); });
    dialog.exec();
}

void CheckMapsClick(ToolsWindow& window) {
    const QString mainDir = window.MainDir();
    Outcome outcome;
    {
        // Ends with this block, before the dialog opens, and also when CheckMaps throws.
        BusyCursor busy(&window.Window());
        outcome = CheckMaps({mainDir.toStdString(),
                             BuildWorkingList(window.Files(), mainDir, window.SourceMaps(),
                                              WorkingListRule::LeaveOutMainDir)
                                 .Lines(),
                             BackupRoot(),
                             {}},
                            window.Files());
    }
    CheckDialog dialog(&window.Window(), std::move(*outcome.findings));
    dialog.exec();
}

}  // namespace quiltera
