// quiltera-cli end to end: --dry-run writes nothing and exits as the real run then does; every
// writing command leaves a backup set that `backups` lists and `restore` puts back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error/error.h"
#include "run/directory_locks.h"
#include "tests/cli/cli_runner.h"
#include "tests/join/full_disk.h"
#include "tests/safety/map_fixture.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::MapFixture;
using testing::TempDir;
using testing::Tree;

using Result = testing::CliResult;

// Each test gets new maps and an empty backup folder. The captured streams go to `io`, a third
// folder, so they never show up when a test compares the map tree or expects the backup folder to
// be empty.
class CliTest : public ::testing::Test {
protected:
    Result Cli(const std::vector<std::string>& args) {
        return testing::RunCli(args, io.path(), backups.path());
    }
    // The main map comes first, then the sources in join order; join and unjoin take the same
    // list.
    std::vector<std::string> JoinArgs(const char* command) {
        std::vector<std::string> args = {command, maps.main};
        for (const auto& source : maps.Sources()) args.push_back(source);
        return args;
    }
    // Puts the option right after the command name, so `args` must not be empty. It works on a
    // copy, and the caller's list can serve for the real run afterwards.
    std::vector<std::string> With(std::vector<std::string> args, const std::string& option) {
        args.insert(args.begin() + 1, option);
        return args;
    }
    std::string Path(const char* relative) { return (maps.Root() / relative).string(); }
    // A join of the fixture that a write stops part-way, as a full disk would: its last write,
    // the main export.cfg, fails after every other file is joined. Its set is in `backups`.
    void JoinEndedByAnError() {
        // This join runs inside the test's process, because the failing disk is passed in as an
        // object. Later runs of the tool know of it only through the half-joined maps and the set
        // in `backups`.
        testing::FullDisk disk;
        disk.failingName = "export.cfg";
        EXPECT_THROW(maps.JoinInBackupSet(disk, backups.path()), Error);
    }

    MapFixture maps;
    TempDir backups, io;
};

TEST_F(CliTest, DryRunWritesNothingAndExitsAsTheRealRun) {
    // Map d isn't one of the joined sources; only the layer case edits it. It is written before
    // the loop so that every case's `before` tree holds it.
    const std::string layerCfg =
        "[LAYERS]\r\nNUMBER=1\r\n0=Roads Roads 0 17 0 17 0 17 red solid\r\n";
    testing::WriteBytes(maps.Root() / "d" / "export.cfg", layerCfg);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> printed;  // lines the preview must hold
        std::string summary;               // the real run's line on stderr, before its set
    };
    // Identifiers keep their distance within a map. In the rebase of b to 7, roads.lay at 140 goes
    // to 7 and rivers.lay at 147 to 7 + 7 = 14. From 65530 the same file would need 65537, past
    // the last identifier 65535, so that row expects exit 1 and no summary. The unjoin row also
    // starts from the unjoined fixture, since the tree is reset after each case, hence its 40 ->
    // 1000.
    const std::vector<Case> cases = {
        {"join",
         JoinArgs("join"),
         0,
         {"--- " + Path("main/map.ini"), "+1=\\b\\map.ini", "--- /dev/null",
          "+++ " + Path("c/basemap.ini"), Path("b/roads.lay") + ": layer identifier 140 -> 1002",
          Path("c/rivers.lay") + ": layer identifier 247 -> 1011"},
         "Joined 3 maps into " + maps.main},
        {"unjoin",
         JoinArgs("unjoin"),
         0,
         {"+0=\\b\\map.ini", "\\ line ends: CR LF -> LF",
          Path("a/roads.lay") + ": layer identifier 40 -> 1000"},
         "Unjoined 3 maps of " + maps.main},
        {"rebase",
         {"rebase", maps.Dir("b"), "7"},
         0,
         {Path("b/rivers.lay") + ": layer identifier 147 -> 14"},
         "Rebased the layer files of " + maps.Dir("b") + " to start at 7"},
        {"rebase out of range", {"rebase", maps.Dir("b"), "65530"}, 1, {}, ""},
        {"layer",
         {"layer", maps.Dir("d"), "0", "--colour", "blue"},
         0,
         {"-0=Roads Roads 0 17 0 17 0 17 red solid"},
         "Saved layers of " + maps.Dir("d")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew in each case and used twice: to show that the dry run left the maps alone,
        // and to put them back after the real run.
        const Tree before = testing::TreeOf(maps.Root());
        const Result dry = Cli(With(c.args, "--dry-run"));
        EXPECT_EQ(testing::TreeOf(maps.Root()), before);
        EXPECT_TRUE(fs::is_empty(backups.path())) << "a dry run made a backup";
        EXPECT_EQ(dry.status, c.status) << dry.err;
        for (const std::string& line : c.printed) {
            // A line end on both sides makes this match whole lines only; the one put before the
            // output lets its first line match too.
            EXPECT_NE(("\n" + dry.out).find("\n" + line + "\n"), std::string::npos)
                << "missing: " << line << "\nin:\n"
                << dry.out;
        }

        const Result real = Cli(c.args);
        EXPECT_EQ(real.status, dry.status);
        if (real.status == 0) {  // the dry run's messages, and the line that tells the set
            const std::string listed = Cli({"backups"}).out;
            // The set's name is the text before the first tab. The backup folder is emptied after
            // every case, so the list holds just the set of this run.
            const std::string set = listed.substr(0, listed.find('\t'));
            EXPECT_EQ(real.err, dry.err + c.summary + " (backup set " + set + ")\n");
        } else {
            EXPECT_EQ(real.err, dry.err);
        }
        // The preview goes to stdout in the dry run alone; the real run reports on stderr.
        EXPECT_EQ(real.out, "");
        if (c.args[0] == "layer") {  // the line the edit wrote is the one the preview showed
            const std::string saved = testing::ReadBytes(maps.Root() / "d" / "export.cfg");
            // Cuts the file's closing CR LF, so that the text after the last LF left is the layer
            // line. The preview shows that line after a "+" and without its CR.
            const std::string line = saved.substr(0, saved.rfind("\r\n"));
            EXPECT_NE(dry.out.find("\n+" + line.substr(line.rfind('\n') + 1) + "\n"),
                      std::string::npos)
                << dry.out;
        }
        // Both resets matter to the next case: it needs the unjoined maps, and an empty backup
        // folder for its dry-run check and for reading its set's name.
        testing::ResetTree(maps.Root(), before);
        fs::remove_all(backups.path());
        fs::create_directory(backups.path());
    }
}

TEST_F(CliTest, AFailingJoinIsFoundBeforeItWritesAnything) {
    testing::WriteBytes(maps.Root() / "b" / "export.cfg",
                        "[LAYERS]\r\nNUMBER=0\r\n");  // no [GROUPS]
    const Tree before = testing::TreeOf(maps.Root());
    const std::string message =
        "JOIN FAIL: error combining groups: " + (maps.Root() / "b" / "export.cfg").string() + "\n";
    const Result dry = Cli(With(JoinArgs("join"), "--dry-run"));
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.err, message);
    // Not even a part of the preview may come out: a diff header here would mean changes were
    // shown for a join that can't be done.
    EXPECT_EQ(dry.out.find("+++ "), std::string::npos) << dry.out;

    const Result real = Cli(JoinArgs("join"));
    EXPECT_EQ(real.status, 1);
    EXPECT_EQ(real.err, message);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    // Nothing written, no set: the next run isn't asked to put anything back.
    EXPECT_EQ(Cli({"backups"}).out, "");

    // A read-only main map.ini is the error its write would give, before the first write.
    testing::WriteBytes(maps.Root() / "b" / "export.cfg",
                        testing::ReadBytes(maps.Root() / "a" / "export.cfg"));
    testing::MakeReadOnly(maps.Root() / "main" / "map.ini");
    // A new snapshot, because b/export.cfg has been replaced since `before` was taken.
    const Tree readOnly = testing::TreeOf(maps.Root());
    const Result error = Cli(JoinArgs("join"));
    // A write that can't be done exits with 3 and a message under the program's name, unlike the 1
    // of a "JOIN FAIL".
    EXPECT_EQ(error.status, 3);
    EXPECT_EQ(error.err, "quiltera-cli: Cannot write \"" + Path("main/map.ini") +
                             "\": the file is read-only\n");
    EXPECT_EQ(testing::TreeOf(maps.Root()), readOnly);
    EXPECT_EQ(Cli({"backups"}).out, "");
    fs::permissions(maps.Root() / "main" / "map.ini", fs::perms::owner_write,
                    fs::perm_options::add);
    // This run succeeds without --force or a restore, which shows that neither failed join left
    // anything behind that holds up the next one.
    const Result next = Cli(JoinArgs("join"));
    EXPECT_EQ(next.status, 0) << next.err;
}

TEST_F(CliTest, BackupsListsTheSetsAndRestorePutsThemBack) {
    const Tree before = testing::TreeOf(maps.Root());
    ASSERT_EQ(Cli(JoinArgs("join")).status, 0);
    const Tree joined = testing::TreeOf(maps.Root());

    const Result list = Cli({"backups"});
    // 5 texts: the main map.ini and export.cfg, three basemap.ini; 6 layer files of maps a, b, c.
    ASSERT_EQ(list.status, 0);
    const std::string name = list.out.substr(0, list.out.find('\t'));
    EXPECT_NE(list.out.find("\tjoin\tsuccess\t11 files\t" + maps.main + "\n"), std::string::npos)
        << list.out;
    // A file the run made has no earlier content to put back, so restoring this set has to delete
    // it; the comparison with `before` further down depends on that.
    const Result files = Cli({"backups", name});
    EXPECT_NE(files.out.find(Path("c/basemap.ini") + "\ttext, made by the run\n"),
              std::string::npos)
        << files.out;

    testing::WriteBytes(maps.Root() / "a" / "basemap.ini", "changed by hand\r\n");
    // One changed file refuses the whole restore, and the hand edit must outlive the refusal.
    const Result refused = Cli({"restore", name});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "RESTORE FAIL: files changed since the run; --force overwrites them:\n" +
                               Path("a/basemap.ini") + "\n");
    EXPECT_EQ(testing::ReadBytes(maps.Root() / "a" / "basemap.ini"), "changed by hand\r\n");

    const Result forced = Cli({"restore", name, "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.err.rfind("Restored 11 files of the backup set " + name + " (backup set ", 0),
              0U)
        << forced.err;
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);

    // The restore made its own set: restoring it gives the joined files back, the hand edit too.
    const Result again = Cli({"backups"});
    // The newest set is listed first, so the first name is now that of the restore; the check
    // below makes sure it isn't the join's again.
    const std::string undo = again.out.substr(0, again.out.find('\t'));
    EXPECT_NE(undo, name);
    EXPECT_NE(
        Cli({"backups", undo}).out.find(Path("c/basemap.ini") + "\ttext, deleted by the run\n"),
        std::string::npos);
    // No --force is needed here, as the files are still as the forced restore left them. --quiet
    // drops the "Restored" line, leaving stderr empty.
    const Result undone = Cli({"restore", undo, "--quiet"});
    EXPECT_EQ(undone.status, 0);
    EXPECT_EQ(undone.err, "");
    // The undo leads back to the moment before the forced restore, not to the join's own result,
    // so the hand edit is laid over the joined tree.
    Tree expected = joined;
    expected["a/basemap.ini"] = "changed by hand\r\n";
    EXPECT_EQ(testing::TreeOf(maps.Root()), expected);

    EXPECT_EQ(Cli({"restore", "no-such-set"}).status, 1);
}

TEST_F(CliTest, RunEndedByAnErrorRefusesTheRerunUntilItsSetIsRestored) {
    // A second copy of the maps, joined without trouble, gives the tree the rerun must reach at
    // the end. Its own backup folder keeps its set out of the list read below, whose first name
    // must be that of the stopped join.
    MapFixture clean;
    TempDir cleanBackups;
    std::vector<std::string> cleanArgs = {"join", clean.main};
    for (const auto& source : clean.Sources()) cleanArgs.push_back(source);
    ASSERT_EQ(testing::RunCli(cleanArgs, io.path(), cleanBackups.path()).status, 0);
    const Tree undisturbed = testing::TreeOf(clean.Root());

    const Tree before = testing::TreeOf(maps.Root());
    JoinEndedByAnError();
    // The half-joined state. The refused runs below must leave exactly this, neither carrying the
    // join further nor undoing it.
    const Tree stopped = testing::TreeOf(maps.Root());
    const std::string listed = Cli({"backups"}).out;
    const std::string name = listed.substr(0, listed.find('\t'));
    ASSERT_NE(name.find("-join"), std::string::npos) << name;

    const Result refused = Cli(JoinArgs("join"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("backup set " + name + ") ended in an error"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("Put its files back first with: quiltera-cli restore " + name + " "),
              std::string::npos)
        << refused.err;
    // The open set stops a dry run too, though it would write nothing, so that the preview ends as
    // the real run would.
    const Result dry = Cli(With(JoinArgs("join"), "--dry-run"));
    EXPECT_EQ(dry.status, refused.status);
    EXPECT_EQ(dry.err, refused.err);
    EXPECT_EQ(Cli(JoinArgs("unjoin")).status, 1) << "the unjoin writes the same files";
    EXPECT_EQ(testing::TreeOf(maps.Root()), stopped);

    EXPECT_EQ(Cli({"restore", name}).status, 0);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    // Restoring closes the set but keeps it in the list; the rerun below goes through with the set
    // still there.
    EXPECT_NE(Cli({"backups"}).out.find(name + "\t"), std::string::npos);
    const Result rerun = Cli(JoinArgs("join"));
    EXPECT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_EQ(testing::TreeOf(maps.Root()), undisturbed);
}

TEST_F(CliTest, ForceRunsOverAnUnfinishedSetAndDamagedSetsAreListed) {
    JoinEndedByAnError();
    EXPECT_EQ(Cli(JoinArgs("join")).status, 1);
    EXPECT_EQ(Cli(With(JoinArgs("join"), "--force")).status, 0);

    // A summary cut off inside its JSON can't be read. The name's early date puts this set last in
    // the list, behind those of the test's own runs.
    testing::WriteBytes(backups / "20000101-000000-000-join" / "summary.json", "{\"cut sh");
    const Result list = Cli({"backups"});
    EXPECT_NE(list.out.find("20000101-000000-000-join\t-\t-\tdamaged\t"), std::string::npos)
        << list.out;
    const Result restore = Cli({"restore", "20000101-000000-000-join"});
    EXPECT_EQ(restore.status, 1);
    EXPECT_EQ(restore.err.rfind("RESTORE FAIL: backup set 20000101-000000-000-join is damaged", 0),
              0u)
        << restore.err;

    // The set the forced run went over is still open: removing it keeps the maps as they are,
    // which takes --force.
    const std::string sets = Cli({"backups"}).out;
    // Steps back from the "error" column to the start of its row. On the first row `rfind` finds
    // no line end and returns npos, and npos + 1 wraps to 0, the start of the text.
    const std::size_t errorLine = sets.rfind('\n', sets.find("\terror\t")) + 1;
    const std::string open = sets.substr(errorLine, sets.find('\t', errorLine) - errorLine);
    EXPECT_EQ(Cli({"backups", "--remove", open}).status, 1);
    EXPECT_EQ(Cli({"backups", "--remove", "--force", open}).status, 0);

    // The damaged set names no maps, so it stands in the way of every run until it is removed,
    // which takes --force too; a set that isn't open has nothing to close.
    const std::string damaged = "20000101-000000-000-join";
    const Result blocked = Cli(JoinArgs("join"));
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("quiltera-cli backups --remove " + damaged + " --force"),
              std::string::npos)
        << blocked.err;
    EXPECT_EQ(Cli({"backups", "--remove", damaged}).status, 1);
    // The listing begins with the newest set, that of the forced join. Its name has the same form
    // and length as the damaged one's, so that many characters cut it out exactly.
    const std::string finished = Cli({"backups"}).out.substr(0, damaged.size());
    EXPECT_EQ(Cli({"backups", "--finish", finished}).status, 1);
    const Result removed = Cli({"backups", "--remove", "--force", damaged});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out.rfind("Removed backup set " + damaged + " (", 0), 0u) << removed.out;
    EXPECT_FALSE(fs::exists(backups / damaged));
    // Passes without --force, now that both the open set and the damaged one are gone.
    EXPECT_EQ(Cli(JoinArgs("join")).status, 0);
}

TEST_F(CliTest, SecondRunOnLockedMapsStopsAtOnceAndWritesNothing) {
    const Tree before = testing::TreeOf(maps.Root());
    // The tool runs as a process of its own, so a lock held here stands against it as another
    // run's would. Only b is locked, one of the three sources, and that must be enough to stop the
    // whole join.
    DirectoryLocks held(testing::TheDisk());  // this test's process is the first run
    // TryLock gives a false value when it got the lock; without the lock the rest would prove
    // nothing, hence the ASSERT.
    ASSERT_FALSE(held.TryLock({maps.Root() / "b"}));
    // The message names the resolved path, which can differ from the fixture's where the temporary
    // folder is reached through a link.
    const std::string busy = "Map directory " + fs::canonical(maps.Root() / "b").string() +
                             " is busy: another Quiltera run is writing it. Nothing was changed. "
                             "Try again when that run has ended.\n";
    for (const char* command : {"join", "unjoin"}) {
        SCOPED_TRACE(command);
        // The dry run has to respect the lock as well, and end with the same message and status.
        for (bool dry : {false, true}) {
            const Result second =
                Cli(dry ? With(JoinArgs(command), "--dry-run") : JoinArgs(command));
            EXPECT_EQ(second.status, 1);
            EXPECT_EQ(second.err, busy);
            EXPECT_EQ(second.out, "");
        }
    }
    EXPECT_EQ(Cli({"rebase", maps.Dir("b"), "7"}).err, busy);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(fs::is_empty(backups.path()));
    // The lock must go before the last join, which shows that the refused runs left no lock or
    // open set of their own.
    held.Release();
    EXPECT_EQ(Cli(JoinArgs("join")).status, 0);
}

TEST_F(CliTest, DryRunEndsAsTheRealRunWhereATargetIsADirectory) {
    struct Case {
        const char* target;
        int status;
        const char* start;  // of the message
    };
    for (const Case& c : {Case{"b/basemap.ini", 1, "JOIN FAIL: map file is a link or not a"},
                          Case{"main/export.cfg", 1, "JOIN FAIL: map file is a link or not a"}}) {
        SCOPED_TRACE(c.target);
        MapFixture fresh;
        std::vector<std::string> args = {"join", fresh.main};
        for (const auto& source : fresh.Sources()) args.push_back(source);
        // `remove` reports no error where there is no such file, so this works whether or not the
        // fixture has the target.
        fs::remove(fresh.Root() / c.target);
        fs::create_directory(fresh.Root() / c.target);
        // The dry run goes first: it writes nothing, so the real run meets the same maps and the
        // two outcomes can be compared.
        const Result dry = Cli(With(args, "--dry-run"));
        const Result real = Cli(args);
        EXPECT_EQ(real.status, c.status);
        // Only the start is compared with the table, as the full message goes on after it; the
        // comparison of both runs below covers the whole text.
        EXPECT_EQ(real.err.rfind(c.start, 0), 0u) << real.err;
        EXPECT_EQ(dry.status, real.status);
        EXPECT_EQ(dry.err, real.err);
    }
}

}  // namespace
}  // namespace quiltera
