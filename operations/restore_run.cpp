/*
 * Puts the files of a backup set back and turns each way this can end into an Outcome.
 * RestoreNamedSet finds a set by its name, loads it whole and passes it to RestoreSet, which asks
 * WhyNotRestorable first and then leaves the work to RestoreBackupSet. LookAtRestore asks the same
 * question but starts no restore. The face changes the wording of the messages, not what is
 * restored.
 */
#include "operations/restore_run.h"

#include <optional>

#include "error/error.h"
#include "operations/face_texts.h"
#include "os/path_utf8.h"
#include "run/restore.h"
#include "run/run_summary.h"

namespace quiltera {
namespace {

std::string Prefixed(const std::string& text, Face face) {
    return face == Face::CommandLine ? "RESTORE FAIL: " + text : text;
}

// The command line prints the files a line each after its line; the window's box names them.
std::string ChangedSinceText(const std::vector<std::filesystem::path>& files, Face face) {
    if (face == Face::CommandLine)
        return "RESTORE FAIL: files changed since the run; --force overwrites them:";
    std::string text =
        "These files have changed since that run, so nothing was put back (Tools, Backups... "
        "can overwrite them):\n";
    for (const auto& file : files) text += PathUtf8(file) + "\n";
    return text;
}

std::string DoneText(const RestoreResult& result, const BackupSet& set) {
    // A restore that had nothing to write is still Done, with a sentence of its own in place of
    // the summary line.
    if (result.written == 0) {
        return "Nothing to put back: every file of backup set " + set.name +
               " holds its state before the run.";
    }
    return RestoreSummary(result.written, set.name, result.ownSet);
}

}  // namespace

Outcome LookAtRestore(const BackupSet& summary, FileAccess& disk) {
    // Only the folder of the listed entry is used: the questions below need the set loaded whole.
    const BackupSet set = LoadBackupSet(disk, summary.folder);
    if (auto why = WhyNotRestorable(set, disk)) return Outcome::Failure(*why);
    Outcome outcome;
    outcome.files = FilesChangedSince(set, disk);
    outcome.sets.push_back(set);
    return outcome;
}

Outcome RestoreSet(const BackupSet& set, bool force, Face face, FileAccess& disk,
                   const std::filesystem::path& root) {
    if (auto why = WhyNotRestorable(set, disk)) return Outcome::Failure(Prefixed(*why, face));
    RestoreResult result = RestoreBackupSet(set, force, disk, root);
    Outcome outcome;
    if (result.restored) {
        outcome.written = result.written;
        outcome.set = result.ownSet;
        outcome.message = DoneText(result, set);
    } else if (result.refusal) {
        outcome.kind = OutcomeKind::Refused;
        outcome.message = face == Face::CommandLine ? RefusalText(*result.refusal, face)
                                                    : DescribeRefusal(*result.refusal);
        // Moved only after the message has been built, since both wordings read the refusal.
        outcome.refusal = std::move(result.refusal);
    } else {
        outcome.kind = OutcomeKind::FilesChanged;
        outcome.message = ChangedSinceText(result.changedSince, face);
        outcome.files = std::move(result.changedSince);
    }
    return outcome;
}

Outcome RestoreNamedSet(const std::string& name, bool force, Face face, FileAccess& disk,
                        const std::filesystem::path& root) {
    for (BackupSet& listed : ListBackupSets(disk, root)) {
        if (listed.name != name) continue;
        std::string damage = listed.damage;
        std::optional<BackupSet> set;
        // A set listed as damaged isn't loaded, and one whose loading throws an Error takes that
        // error's text as its damage. Either way `set` stays empty and the failure below gives the
        // reason.
        if (damage.empty()) {
            try {
                set = LoadBackupSet(disk, listed.folder);
            } catch (const Error& e) {
                damage = e.what();
            }
        }
        // Outside the try, so that an Error thrown by the restore itself isn't reported as damage
        // to the set.
        if (set) return RestoreSet(*set, force, face, disk, root);
        std::string text = "backup set " + name;
        text += " is damaged (" + damage + ")";
        return Outcome::Failure(Prefixed(text, face));
    }
    // Reached only when no name matched, as the loop returns at the first match.
    return Outcome::Failure(Prefixed("no backup set " + name + " in " + PathUtf8(root), face));
}

}  // namespace quiltera
