/*
 * Starts a writing run for a window and turns each refusal of the guard into a box. A refusal that
 * a restore can clear leads to a question, then the restore, then one more try; the others are
 * told and end the call. Exceptions are not caught here, so they go up to the caller.
 */
#include "platform/window_run.h"

#include "platform/text_codec.h"
#include "safety/backup_run.h"
#include "safety/restore.h"
#include "safety/run_guard.h"

namespace quiltera {

namespace {

// Puts the unfinished set's files back; false (after telling why) when that was refused.
bool RestoreFirst(QWidget* parent, Dialogs& dialogs, FileAccess& disk, const BackupSet& set,
                  const std::filesystem::path& root) {
    if (auto why = WhyNotRestorable(set)) {
        dialogs.Message(parent, FromMessageText(*why));
        return false;
    }
    // Three outcomes: restored, refused by the guard, or, with neither set, files changed since,
    // which are named in the last box.
    const RestoreResult result = RestoreBackupSet(set, false, disk, root);
    if (result.restored) return true;
    if (result.refusal) {
        dialogs.Message(parent, FromMessageText(DescribeRefusal(*result.refusal)));
        return false;
    }
    QString text = QStringLiteral(
        "These files have changed since that run, so nothing was put "
        "back (Tools, Backups... can overwrite them):\n");
    for (const auto& file : result.changedSince) text += FromMessageText(file.string()) + '\n';
    dialogs.Message(parent, text);
    return false;
}

}  // namespace

bool RunFromWindow(QWidget* parent, Dialogs& dialogs, FileAccess& disk,
                   const std::string& operation, const std::string& mainDir, const RunPlan& plan,
                   const std::function<bool(BackupRun&)>& run, const std::filesystem::path& root) {
    GuardedRun result = GuardAndRunInBackupSet(disk, operation, mainDir, plan, false, run, root);
    // Without a refusal the run took place, so `ok` is its own answer.
    if (!result.refusal) return result.ok;
    const QString refusal = FromMessageText(DescribeRefusal(*result.refusal));
    if (result.refusal->kind == RunRefusal::Kind::Busy) {
        dialogs.Message(parent, refusal + QStringLiteral(" Try again when that run has ended."));
        return false;
    }
    // Neither can be put back by a restore: the one can't tell its files, the other's run ended.
    if (result.refusal->set.Damaged()) {
        dialogs.Message(parent, refusal + QStringLiteral(" Tools, Backups... shows what can still "
                                                         "be read of it, and can remove it."));
        return false;
    }
    // Past this test the set is readable and its run never ended, the one case where putting files
    // back makes sense.
    if (!result.refusal->set.ended.empty()) {
        dialogs.Message(parent, refusal + QStringLiteral(" Its run ended but couldn't close the "
                                                         "set: Tools, Backups..., Finish closes "
                                                         "it."));
        return false;
    }
    if (!dialogs.Confirm(parent, refusal + QStringLiteral(" Put that run's files back first?")))
        return false;
    if (!RestoreFirst(parent, dialogs, disk, result.refusal->set, root)) return false;
    // The guard starts afresh, since another run may have come in while the question stood open. A
    // second refusal is told without a new question, so this never loops.
    result = GuardAndRunInBackupSet(disk, operation, mainDir, plan, false, run, root);
    if (result.refusal) {
        dialogs.Message(parent, FromMessageText(DescribeRefusal(*result.refusal)));
        return false;
    }
    return result.ok;
}

}  // namespace quiltera
