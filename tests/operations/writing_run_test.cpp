// The one sequence of every writing run, at its own level: what stops it before it writes and
// how each face is told, the question the window asks over an unfinished set, the dry run, a
// run stopped part-way, a cancel, and what follows a run that went to its end.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "error/error.h"
#include "operations/face_texts.h"
#include "operations/writing_run.h"
#include "run/backup_run.h"
#include "run/directory_locks.h"
#include "run/run_guard.h"
#include "tests/files.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::MapFixture;
using testing::TempDir;
using testing::Tree;

// A face that answers the window's question as told and counts it.
class AnsweringHost : public RunHost {
public:
    explicit AnsweringHost(bool yes) : yes_(yes) {}
    // Each question is kept in order, so a test can check its wording and also that none was
    // asked.
    bool RestoreFirst(const std::string& question) override {
        questions.push_back(question);
        return yes_;
    }
    // Null means the run can't be cancelled. The pointer leads into this host, so the host must
    // outlive the run.
    RunCancel* Cancel() override { return cancel ? &*cancel : nullptr; }

    std::vector<std::string> questions;
    // Empty unless a test emplaces it before the run.
    std::optional<RunCancel> cancel;

private:
    bool yes_;
};

// Run() says what a run is and which files it plans to write; Steps() supplies what it does. Tests
// combine the two, so face, dry run and way of ending can be varied separately.
class WritingRunTest : public ::testing::Test {
protected:
    fs::path File(const char* name) const { return maps.Root() / "a" / name; }
    // A run that writes map a's export.cfg and then map.ini; what `core` does after.
    WritingRun Run(Face face, bool dryRun = false) const {
        RunOptions options;
        options.face = face;
        options.dryRun = dryRun;
        options.root = backups.path();
        // The plan lists map.ini although Steps() by itself writes only export.cfg, so an `after`
        // that writes map.ini stays within the plan.
        return {"layer", maps.Dir("a"), {{File("export.cfg"), File("map.ini")}, {}, {}}, options};
    }
    // Without `after` the run succeeds after its one write. With it the write still comes first,
    // so a false or an exception from `after` stops a run that has already changed something. The
    // lambda holds `this`, so the steps mustn't outlive the fixture.
    RunSteps Steps(const std::function<bool(FileAccess&)>& after = {}) const {
        RunSteps steps;
        steps.run = [this, after](FileAccess& files, Outcome& outcome) {
            files.WriteBytes(File("export.cfg"), "new\r\n");
            if (!after) return true;
            // Set before `after` is called, so that a plain false already has its message; an
            // exception brings its own text instead.
            outcome.message = "LAYER FAIL: stopped";
            return after(files);
        };
        steps.summary = [](const std::string& set) { return "wrote (" + set + ")"; };
        return steps;
    }
    // A run that stopped after its first write, never ended: its set is unfinished.
    std::string StoppedRun() {
        // BackupRun is used directly because RunWriting would bring the run to an end. On return
        // export.cfg holds the half-written text and the object is gone without having been ended.
        BackupRun run(disk, "layer", maps.Dir("a"), backups.path());
        run.SetPlan({{File("export.cfg")}, {}, {}});
        run.Files().WriteBytes(File("export.cfg"), "half\r\n");
        return run.Name();
    }

    MapFixture maps;
    TempDir backups;
    LocalDisk disk;
};

TEST_F(WritingRunTest, ABusyDirectoryIsRefusedWithTheRemedyOfEachFace) {
    DirectoryLocks other(disk);
    // TryLock gives back something only when the lock can't be had, so false here means this
    // object got it. It keeps the directory busy until the test ends.
    ASSERT_FALSE(other.TryLock({maps.Root() / "a"}));
    const Tree before = testing::TreeOf(maps.Root());
    for (const Face face : {Face::CommandLine, Face::Window}) {
        // The host would say yes if asked, so the empty question list below shows that a busy
        // directory isn't a matter for a question: both faces are simply refused.
        AnsweringHost host(true);
        const Outcome outcome = RunWriting(Run(face), disk, host, Steps());
        EXPECT_EQ(outcome.kind, OutcomeKind::Refused);
        ASSERT_TRUE(outcome.refusal);
        EXPECT_EQ(outcome.message,
                  DescribeRefusal(*outcome.refusal) + " Try again when that run has ended.");
        EXPECT_TRUE(host.questions.empty());
    }
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(ListBackupSets(disk, backups.path()).empty());
}

// Each face is given the same refusal in its own form: the command line gets a message with the
// command to type, the window gets a question.
TEST_F(WritingRunTest, AnUnfinishedSetIsToldOnTheCommandLineAndAskedAboutInTheWindow) {
    const std::string stopped = StoppedRun();
    const Tree half = testing::TreeOf(maps.Root());
    struct Case {
        Face face;
        bool yes;
        OutcomeKind kind;
        std::string endsWith;  // of the message, or of the question asked
    };
    // The yes in the command line's case has no effect, since that face is refused without being
    // asked.
    const Case cases[] = {
        {Face::CommandLine, true, OutcomeKind::Refused,
         " Put its files back first with: quiltera-cli restore " + stopped +
             " (or run again with --force to write over them as they are)."},
        {Face::Window, false, OutcomeKind::Declined, " Put that run's files back first?"},
    };
    // Both cases can share one stopped run because neither may write; the tree comparison in the
    // loop holds them to that.
    for (const Case& c : cases) {
        AnsweringHost host(c.yes);
        const Outcome outcome = RunWriting(Run(c.face), disk, host, Steps());
        EXPECT_EQ(outcome.kind, c.kind);
        // If the window never asked, at(0) throws and the test fails there.
        const std::string& text = c.face == Face::Window ? host.questions.at(0) : outcome.message;
        EXPECT_TRUE(text.ends_with(c.endsWith)) << text;
        EXPECT_EQ(outcome.refusal->set.name, stopped);
        EXPECT_EQ(testing::TreeOf(maps.Root()), half) << "a refused run wrote";
    }
}

// A yes leads to two writing runs within one call, the restore and then the run first asked for.
// The window is asked just once, as the restored set no longer stands in the way.
TEST_F(WritingRunTest, YesPutsTheUnfinishedSetBackAndRunsAgain) {
    StoppedRun();
    AnsweringHost host(true);
    const Outcome outcome = RunWriting(Run(Face::Window), disk, host, Steps());
    ASSERT_EQ(outcome.kind, OutcomeKind::Done) << outcome.message;
    EXPECT_EQ(host.questions.size(), 1U);
    EXPECT_EQ(outcome.message, "wrote (" + outcome.set + ")");
    EXPECT_EQ(testing::ReadBytes(File("export.cfg")), "new\r\n");
    // The restore came first, with a set of its own.
    const auto sets = ListBackupSets(disk, backups.path());
    // Newest first: element 0 is the run itself, 1 the restore, 2 the stopped run.
    ASSERT_EQ(sets.size(), 3U);
    EXPECT_EQ(sets[0].name, outcome.set);
    EXPECT_EQ(sets[1].operation, "restore");
    EXPECT_FALSE(sets[2].Unfinished()) << "the stopped set wasn't marked restored";
}

// The three cases end the same dry run by success, by a false and by an exception. Each must still
// report the one write made before the end.
TEST_F(WritingRunTest, ADryRunWritesNothingAndKeepsWhatAnErrorStoppedItAt) {
    const Tree before = testing::TreeOf(maps.Root());
    struct Case {
        std::function<bool(FileAccess&)> after;
        OutcomeKind kind;
        std::string message;
    };
    const Case cases[] = {
        {{}, OutcomeKind::Done, ""},
        {[](FileAccess&) { return false; }, OutcomeKind::Failed, "LAYER FAIL: stopped"},
        {[](FileAccess&) -> bool { throw std::runtime_error("no memory"); }, OutcomeKind::Errored,
         "no memory"},
    };
    for (const Case& c : cases) {
        PlainRunHost host;
        const Outcome outcome =
            RunWriting(Run(Face::CommandLine, true), disk, host, Steps(c.after));
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.message, c.message);
        ASSERT_EQ(outcome.changes.size(), 1U);
        EXPECT_EQ(ChangedFile(outcome.changes[0]), File("export.cfg"));
        // A dry run hands the exception back in the outcome instead of throwing it, so the changes
        // found up to then aren't lost.
        EXPECT_EQ(outcome.error != nullptr, c.kind == OutcomeKind::Errored);
        EXPECT_TRUE(outcome.set.empty());
    }
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(ListBackupSets(disk, backups.path()).empty());
}

// A real run that fails by its result returns an outcome with the count of changed files; one that
// throws carries the same news in the text of the exception.
TEST_F(WritingRunTest, ARunStoppedPartWayNamesWhatItChangedAndTheSetThatPutsItBack) {
    PlainRunHost host;
    const Outcome failed =
        RunWriting(Run(Face::CommandLine), disk, host, Steps([](FileAccess&) { return false; }));
    EXPECT_EQ(failed.kind, OutcomeKind::Failed);
    EXPECT_EQ(failed.message, "LAYER FAIL: stopped");
    // Only export.cfg was written; map.ini is in the plan but doesn't count.
    EXPECT_EQ(failed.changedFiles, 1U);
    EXPECT_EQ(ListBackupSets(disk, backups.path()).at(0).name, failed.set);

    struct Case {
        Face face;
        std::string note;
    };
    const Case cases[] = {
        {Face::CommandLine,
         " (the run had changed 2 files before it stopped; quiltera-cli restore "},
        {Face::Window, "\nThe run had changed 2 files before it stopped. Tools, \"Backups...\""},
    };
    for (const Case& c : cases) {
        // This makes the second write: export.cfg from Steps() and map.ini here give the 2 files
        // in the note. Both count in each round, though export.cfg already held the same text from
        // the run before.
        const auto error = [&](FileAccess& files) -> bool {
            files.WriteBytes(File("map.ini"), "x");
            throw Error("can't write");
        };
        try {
            RunWriting(Run(c.face), disk, host, Steps(error));
            // A run that returned normally would skip the catch block and its check, so it has to
            // be reported here.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // Only the beginning is compared, since the text goes on after the part expected here.
            EXPECT_TRUE(std::string(e.what()).starts_with("can't write" + c.note)) << e.what();
        }
        EXPECT_EQ(ListBackupSets(disk, backups.path()).at(0).status, SetStatus::Error);
        // Removes this round's set, so the next face starts without it.
        RemoveBackupSet(disk, ListBackupSets(disk, backups.path()).at(0));
    }
}

// Cancel() returning true shows the request was taken before the run began. The run must then end
// as Cancelled, with no file changed and no set left behind.
TEST_F(WritingRunTest, ACancelBeforeTheFirstWriteEndsTheRunWithNothingWritten) {
    const Tree before = testing::TreeOf(maps.Root());
    AnsweringHost host(false);
    host.cancel.emplace();
    ASSERT_TRUE(host.cancel->Cancel());
    const Outcome outcome = RunWriting(Run(Face::Window), disk, host, Steps());
    EXPECT_EQ(outcome.kind, OutcomeKind::Cancelled);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(ListBackupSets(disk, backups.path()).empty());
}

// It looks while the set's sync waits on the disk: the set closes after it, also when it fails.
TEST_F(WritingRunTest, WhatFollowsARunSeesItsResultBeforeItsSetCloses) {
    for (const bool dryRun : {false, true}) {
        RunSteps steps = Steps();
        int calls = 0;
        // `files` is the run's own view, so the new text can be read through it in a dry run too,
        // where the write never goes to the disk.
        steps.afterwards = [&](FileAccess& files, Outcome& outcome) {
            ++calls;
            EXPECT_EQ(files.ReadBytes(File("export.cfg")), "new\r\n");
            // A second lock object must be refused here, which shows that the run still holds its
            // directory while the look goes on.
            EXPECT_TRUE(DirectoryLocks(testing::TheDisk()).TryLock({maps.Root() / "a"}))
                << "no other run may start";
            // A dry run makes no set, so there is none to find unfinished.
            if (!dryRun) {
                EXPECT_EQ(ListBackupSets(disk, backups.path()).at(0).name, outcome.set);
                EXPECT_EQ(ListBackupSets(disk, backups.path()).at(0).status, SetStatus::Unfinished);
            }
            // The outcome comes by reference, and what is put in it here must reach the caller of
            // RunWriting.
            outcome.leftOut = {"seen"};
        };
        PlainRunHost host;
        const Outcome outcome = RunWriting(Run(Face::CommandLine, dryRun), disk, host, steps);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(outcome.leftOut, std::vector<std::string>{"seen"});
        if (!dryRun) {
            EXPECT_EQ(ListBackupSets(disk, backups.path()).at(0).status, SetStatus::Success);
        }
        // The same steps with a run that reports failure: the count must stay at 1, as the look is
        // only for a run that went to its end.
        steps.run = [](FileAccess&, Outcome&) { return false; };
        RunWriting(Run(Face::CommandLine, dryRun), disk, host, steps);
        EXPECT_EQ(calls, 1) << "called after a failure";
    }
    // An exception from the look reaches the caller, yet the set is closed as a success: the run
    // itself had written all its files, and an unfinished set would hold up the next run.
    RunSteps failing = Steps();
    failing.afterwards = [](FileAccess&, Outcome&) { throw Error("the look failed"); };
    PlainRunHost host;
    EXPECT_THROW(RunWriting(Run(Face::CommandLine), disk, host, failing), Error);
    const std::vector<BackupSet> sets = ListBackupSets(disk, backups.path());
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.at(0).status, SetStatus::Success);
}

}  // namespace
}  // namespace quiltera
