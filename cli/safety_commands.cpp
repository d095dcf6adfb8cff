/*
 * Parses the arguments of the two commands on backup sets and turns the outcomes of operations
 * into console text and exit statuses. Both commands take out their flags and reject a wrong
 * combination with a UsageError before they call an operation, which then works under BackupRoot()
 * and returns an Outcome. The helpers here choose what of that Outcome goes to stdout and what to
 * stderr. A writing run uses Options before it starts and TellRun once it has ended.
 */
#include "cli/safety_commands.h"

#include <algorithm>
#include <iostream>

#include "backup/backup_location.h"
#include "backup/backup_set.h"
#include "backup/entry_change.h"
#include "check/check_report.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "error/error.h"
#include "operations/backup_sets.h"
#include "operations/face_texts.h"
#include "operations/restore_run.h"
#include "os/path_utf8.h"
#include "run/preview_report.h"

namespace quiltera::cli {
namespace {

// The identifiers form a chain: oldId 3 with writtenIds 7 and 9 prints "layer identifier 3 -> 7 ->
// 9", and with no written identifiers only the old one is shown.
void PrintEntry(const BackupEntry& entry) {
    std::cout << MessageText(PathUtf8(entry.file));
    if (entry.layer) {
        std::cout << "\tlayer identifier " << entry.oldId;
        for (int id : entry.writtenIds) std::cout << " -> " << id;
    } else {
        // "text replaced" stays "text"; "deleted by the run" becomes "text, deleted by the run".
        std::string change = DescribeChange(entry);
        // Five characters are "text" and its space, which the line below prints anew. A
        // description that starts otherwise is kept whole.
        if (change.starts_with("text ")) change.erase(0, 5);
        std::cout << "\ttext" << (change == "replaced" ? "" : ", " + change);
    }
    std::cout << '\n';
}

}  // namespace

bool TakeFlag(std::vector<std::string>& args, std::string_view flag) {
    // std::remove moves the kept arguments forward in their order and returns where the leftovers
    // begin. The comparison with args.end() has to come before the erase, which invalidates both
    // iterators. A flag given twice is removed twice and reported once.
    const auto end = std::remove(args.begin(), args.end(), flag);
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

// flags.quiet isn't passed on, because it changes only what TellRun prints and not the run itself.
RunOptions Options(RunFlags flags) {
    RunOptions options;
    options.dryRun = flags.dryRun;
    options.force = flags.force;
    options.root = BackupRoot();
    return options;
}

namespace {

// After a failure's message: what the run had changed before it stopped, and the command
// that puts it back.
void TellStopped(const Outcome& outcome) {
    // With no file changed there is nothing to put back, so the failure's own message stands
    // alone.
    if (outcome.changedFiles == 0) return;
    std::string note = StoppedNote(outcome.changedFiles, outcome.set, Face::CommandLine);
    // The note is printed here as a sentence of its own, so its first character is overwritten
    // with a capital and a full stop is added below.
    note[0] = 'T';
    std::cerr << MessageText(note) << ".\n";
}

// The faults the after-run check found in the result, when there are any.
void TellFindings(const Outcome& outcome) {
    // The findings can be absent, so they are tested before they are read.
    if (!outcome.findings || outcome.findings->Sound()) return;
    // Findings of severity "note" get no line of their own, but the summary is still made from the
    // whole report.
    for (const auto& finding : outcome.findings->findings)
        if (finding.severity != "note") std::cerr << MessageText(FindingLine(finding)) << '\n';
    std::cerr << MessageText(SummaryLine(*outcome.findings)) << '\n';
}

}  // namespace

// The order of the tests matters. A refusal returns before any preview is printed, and the preview
// is printed before the rethrow and the failure branch, so a dry run that stopped early still
// shows the changes it had gathered.
int TellRun(const Outcome& outcome, RunFlags flags) {
    if (outcome.kind == OutcomeKind::Refused) {
        std::cerr << MessageText(outcome.message) << '\n';
        return kExitFailure;
    }
    if (flags.dryRun) std::cout << FormatPreview(outcome.changes, ConsoleText, MessageText);
    if (outcome.kind == OutcomeKind::Errored) std::rethrow_exception(outcome.error);
    if (!outcome.Ok()) {
        if (!outcome.message.empty()) std::cerr << MessageText(outcome.message) << '\n';
        // A dry run writes nothing, so it has no changed files to tell of.
        if (!flags.dryRun) TellStopped(outcome);
        return kExitFailure;
    }
    // This comes only after success is settled, so findings add lines on stderr and the status
    // stays kExitSuccess.
    TellFindings(outcome);
    if (!flags.dryRun && !flags.quiet) std::cerr << MessageText(outcome.message) << '\n';
    return kExitSuccess;
}

namespace {

void PrintSetLine(const BackupSet& set) {
    // An empty time or operation is shown as "-", so that no column between the tabs is blank.
    const auto shown = [](const std::string& text) { return text.empty() ? "-" : text; };
    std::cout << set.name << '\t' << shown(set.time) << '\t' << shown(set.operation) << '\t'
              << ShownStatus(set) << '\t' << set.fileCount
              << (set.fileCount == 1 ? " file\t" : " files\t");
    // A damaged set says why in place of the directory, with the directory it still names.
    if (set.Damaged()) {
        std::cout << MessageText(set.damage);
        if (!set.mainDir.empty())
            std::cout << " (main map directory " << MessageText(set.mainDir) << ")";
    } else {
        std::cout << MessageText(set.mainDir);
    }
    std::cout << '\n';
}

// Tells a failure's line on stderr; the exit status it ends with.
int Tell(const Outcome& outcome) {
    if (outcome.Ok()) return kExitSuccess;
    std::cerr << MessageText(outcome.message) << '\n';
    return kExitFailure;
}

// `act` on the set named `name` as the listing has it (a damaged one with what it still says).
template <typename Act>
Outcome OnListedSet(const std::string& name, FileAccess& disk, const Act& act) {
    // When the set isn't found, the listing's own outcome is handed back and `act` isn't called.
    // front() is read only after Ok().
    const Outcome listed = FindListedSet(name, disk, BackupRoot());
    return listed.Ok() ? act(listed.sets.front()) : listed;
}

int RemoveNamedSet(const std::string& name, bool force, FileAccess& disk) {
    const Outcome outcome =
        OnListedSet(name, disk, [&](const BackupSet& set) { return RemoveSet(set, force, disk); });
    if (!outcome.Ok()) return Tell(outcome);
    // The folder comes from the outcome of RemoveSet, the name from what the user typed.
    std::cout << "Removed backup set " << name << " ("
              << MessageText(PathUtf8(outcome.sets.front().folder)) << ")\n";
    return kExitSuccess;
}

int FinishNamedSet(const std::string& name, FileAccess& disk) {
    const Outcome outcome =
        OnListedSet(name, disk, [&](const BackupSet& set) { return FinishSet(set, disk); });
    // This kind is handled before the general failure because it carries a list of files, which
    // Tell wouldn't print.
    if (outcome.kind == OutcomeKind::FilesChanged) {
        std::cerr << outcome.message << '\n';
        for (const auto& file : outcome.files) std::cerr << MessageText(PathUtf8(file)) << '\n';
        return kExitFailure;
    }
    if (!outcome.Ok()) return Tell(outcome);
    std::cout << "Closed backup set " << name << " (" << outcome.sets.front().ended << ")\n";
    return kExitSuccess;
}

// Each file the set's run wrote, "as left" or "changed", then a summary; exit status 1 when one
// has changed.
int VerifyNamedSet(const std::string& name, FileAccess& disk) {
    const Outcome outcome = VerifySet(name, disk, BackupRoot());
    if (!outcome.Ok()) return Tell(outcome);
    // Counts the files that differ. A set with no verified files leaves it at 0, so the command
    // reports "All 0 files" and succeeds.
    std::size_t changed = 0;
    for (const auto& file : outcome.verified) {
        changed += file.asLeft ? 0 : 1;
        std::cout << (file.asLeft ? "as left\t" : "changed\t") << MessageText(PathUtf8(file.file))
                  << '\n';
    }
    if (changed == 0) {
        std::cout << "All " << outcome.verified.size() << " files are as the run of " << name
                  << " left them.\n";
        return kExitSuccess;
    }
    std::cout << changed << " of " << outcome.verified.size()
              << " files have changed since the run of " << name << ".\n";
    return kExitFailure;
}

int ShowNamedSet(const std::string& name, FileAccess& disk) {
    const Outcome outcome = ShowSet(name, disk, BackupRoot());
    // The entries are printed before the outcome is judged, so a failed outcome that still carries
    // a set shows them first and then ends with its message and status 1. The test for empty
    // guards front().
    if (!outcome.sets.empty())
        for (const BackupEntry& entry : outcome.sets.front().entries) PrintEntry(entry);
    return Tell(outcome);
}

}  // namespace

int RunBackups(const std::vector<std::string>& args, FileAccess& disk) {
    std::vector<std::string> rest = args;
    // --force isn't among the options ParseArgs is given below, so it has to be taken out of the
    // copy first.
    const bool force = TakeFlag(rest, kForce);
    const auto parsed = ParseArgs(rest, {"--remove", "--finish", "--verify"});
    const bool remove = parsed.options.count("--remove") != 0;
    const bool finish = parsed.options.count("--finish") != 0;
    const bool verify = parsed.options.count("--verify") != 0;
    if (parsed.positional.size() > 1) throw UsageError("at most one SET");
    // SET is checked before the clash of actions: --remove with --finish and no SET is told "SET
    // is needed".
    if ((remove || finish || verify) && parsed.positional.size() != 1)
        throw UsageError("SET is needed");
    // Each bool counts as 0 or 1, so --remove with --verify adds up to 2 and is rejected, while no
    // action at all gives 0 and goes on to showing or listing.
    if (int(remove) + int(finish) + int(verify) > 1)
        throw UsageError("one of --remove, --finish and --verify");
    if (force && !remove) throw UsageError("--force goes with --remove");
    if (remove) return RemoveNamedSet(parsed.positional[0], force, disk);
    if (finish) return FinishNamedSet(parsed.positional[0], disk);
    if (verify) return VerifyNamedSet(parsed.positional[0], disk);
    // With no action, a SET shows the entries of that set and no SET lists them all.
    if (parsed.positional.size() == 1) return ShowNamedSet(parsed.positional[0], disk);
    // One set a line: name, time, operation, how it ended, files, main map directory.
    for (const BackupSet& set : ListSets(disk, BackupRoot()).sets) PrintSetLine(set);
    return kExitSuccess;
}

int RunRestore(const std::vector<std::string>& args, FileAccess& disk) {
    std::vector<std::string> rest = args;
    const bool force = TakeFlag(rest, kForce);
    const bool quiet = TakeFlag(rest, kQuiet);
    // Both flags are gone by now, so ParseArgs gets an empty list of options.
    const auto parsed = ParseArgs(rest, {});
    if (parsed.positional.size() != 1) throw UsageError("SET is needed");
    const Outcome outcome =
        RestoreNamedSet(parsed.positional[0], force, Face::CommandLine, disk, BackupRoot());
    // The one line that says what the restore did, also when every file was back already.
    if (outcome.Ok() && quiet) return kExitSuccess;
    // --quiet has silenced only a success, so a failure is told here with or without it. Changed
    // files follow, one a line, after the message.
    std::cerr << MessageText(outcome.message) << '\n';
    if (outcome.kind == OutcomeKind::FilesChanged)
        for (const auto& file : outcome.files) std::cerr << MessageText(PathUtf8(file)) << '\n';
    return outcome.Ok() ? kExitSuccess : kExitFailure;
}

}  // namespace quiltera::cli
