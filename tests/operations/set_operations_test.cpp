// The operations on what a run leaves: the join end to end with the check of its result, the
// restore by name with every way it can end, and the backup sets' removal, closing and
// verification.
#include <gtest/gtest.h>

#include <string>

#include "check/check.h"
#include "join/join_host.h"
#include "join/map_files.h"
#include "operations/backup_sets.h"
#include "operations/restore_run.h"
#include "operations/source_maps.h"
#include "os/path_utf8.h"
#include "run/backup_run.h"
#include "run/run_summary.h"
#include "tests/files.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::MapFixture;
using testing::TempDir;
using testing::Tree;

// These tests make a real join in fixture maps and then work on the backup set it leaves, or on
// one left by a run that never ended. Join() puts its sets in `backups`, and the operations are
// then given that same folder, so they find the set by name or through ListBackupSets. That list
// has the newest set first, which is why the tests look at element 0 after a run. GoogleTest
// builds a new fixture object for each test, so no files or sets pass from one test to the next.
class SetOperationsTest : public ::testing::Test {
protected:
    // The working list is built anew on each call, so a test can delete map files between two
    // joins and the second one sees it.
    Outcome Join(bool checkResult = true) {
        RunOptions options;
        options.root = backups.path();
        QuietJoinHost display;
        PlainRunHost host;
        return JoinMaps(
            {maps.main, JoinWorkingList(disk, maps.main, maps.Sources()), options, checkResult},
            disk, display, host);
    }
    fs::path File(const char* map, const char* name) const { return maps.Root() / map / name; }

    MapFixture maps;
    TempDir backups;
    LocalDisk disk;
};

// The expected summary is made from the returned set name, so message, outcome and the list of
// sets must all agree on one set.
TEST_F(SetOperationsTest, AJoinEndsWithItsLineItsSetAndTheCheckOfItsResult) {
    const Outcome joined = Join();
    ASSERT_EQ(joined.kind, OutcomeKind::Done) << joined.message;
    EXPECT_EQ(joined.message, JoinSummary(3, maps.main, joined.set));
    EXPECT_EQ(ListBackupSets(disk, backups.path()).at(0).name, joined.set);
    // The check saw the joined maps, as it sees them now (the fixture's spread identifiers are
    // its one fault), with no unfinished set in the way.
    ASSERT_TRUE(joined.findings);
    EXPECT_TRUE(joined.findings->joined);
    // The same check is made again from outside with the same maps and sets folder. Equal findings
    // show that the join's own check ran on the finished files and wasn't disturbed by its own
    // set.
    const CheckReport now = CheckWorkspace(
        {maps.main, JoinWorkingList(disk, maps.main, maps.Sources()).Lines(), backups.path(), {}},
        disk);
    EXPECT_EQ(joined.findings->findings, now.findings);
    // This joins a second time, over maps that are joined already; only the absence of findings
    // matters here.
    EXPECT_FALSE(Join(false).findings) << "checked when asked not to";
}

// Map b without its map.ini is left out and the join still succeeds, while map c without its
// export.cfg makes it fail. The second outcome must name b as left out all the same, and c only in
// its message.
TEST_F(SetOperationsTest, AJoinTellsTheMapsItLeftOutWhateverItsEnd) {
    fs::remove(File("b", "map.ini"));
    const Outcome joined = Join();
    EXPECT_EQ(joined.kind, OutcomeKind::Done) << joined.message;
    EXPECT_EQ(joined.leftOut, std::vector<std::string>{maps.Dir("b")});
    fs::remove(File("c", "export.cfg"));
    const Outcome failed = Join();
    EXPECT_EQ(failed.kind, OutcomeKind::Failed);
    EXPECT_EQ(failed.message, "JOIN FAIL: export.cfg doesn't exist for map " + maps.Dir("c"));
    EXPECT_EQ(failed.leftOut, std::vector<std::string>{maps.Dir("b")});
}

// The steps build on each other: an unknown name, a refusal because a file changed after the join,
// a forced restore, and the undoing of that restore through its own set.
TEST_F(SetOperationsTest, ARestoreByNameEndsInOneOutcomeForEachWayItCanGo) {
    const Tree before = testing::TreeOf(maps.Root());
    const std::string set = Join().set;
    const std::string root = PathUtf8(backups.path());
    const Outcome missing =
        RestoreNamedSet("no-such-set", false, Face::CommandLine, disk, backups.path());
    EXPECT_EQ(missing.kind, OutcomeKind::Failed);
    EXPECT_EQ(missing.message, "RESTORE FAIL: no backup set no-such-set in " + root);
    // The window gets the bare sentence; the RESTORE FAIL prefix belongs to the command line.
    EXPECT_EQ(RestoreNamedSet("no-such-set", false, Face::Window, disk, backups.path()).message,
              "no backup set no-such-set in " + root);

    testing::WriteBytes(File("a", "basemap.ini"), "changed since\r\n");
    // Taken after the change to basemap.ini, so `joined` holds the changed bytes. The last step
    // must bring back these and not the bytes the join wrote.
    const Tree joined = testing::TreeOf(maps.Root());
    for (const Face face : {Face::CommandLine, Face::Window}) {
        const Outcome refused = RestoreNamedSet(set, false, face, disk, backups.path());
        EXPECT_EQ(refused.kind, OutcomeKind::FilesChanged);
        EXPECT_EQ(refused.files, std::vector<fs::path>{File("a", "basemap.ini")});
        // Both faces get the file in `files`, but only the window's message spells it out.
        const bool named =
            refused.message.find(PathUtf8(File("a", "basemap.ini"))) != std::string::npos;
        EXPECT_EQ(named, face == Face::Window) << refused.message;
    }
    EXPECT_EQ(testing::TreeOf(maps.Root()), joined) << "a refused restore wrote";

    // With force the changed file is overwritten too, so the tree can equal the one from before
    // the join.
    const Outcome restored = RestoreNamedSet(set, true, Face::CommandLine, disk, backups.path());
    ASSERT_EQ(restored.kind, OutcomeKind::Done) << restored.message;
    EXPECT_EQ(restored.message, RestoreSummary(restored.written, set, restored.set));
    EXPECT_EQ(ListBackupSets(disk, backups.path()).at(0).name, restored.set);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    // No force is needed: nothing has changed since the restore wrote its files.
    const Outcome again =
        RestoreNamedSet(restored.set, false, Face::CommandLine, disk, backups.path());
    EXPECT_EQ(again.kind, OutcomeKind::Done);
    EXPECT_EQ(testing::TreeOf(maps.Root()), joined) << "the restore's own set didn't undo it";
}

// The same stopped set goes through each operation in turn. The refusals must leave it in place,
// since the forced removal at the end needs it.
TEST_F(SetOperationsTest, AnUnfinishedSetIsRemovedOnlyWithForceAndOnlyAnEndedRunsSetIsClosed) {
    BackupSet stopped;
    {
        // The run object goes out of scope without being ended, and that makes the set unfinished.
        // Its plan names the file before the write to it.
        BackupRun run(disk, "layer", maps.Dir("a"), backups.path());
        run.SetPlan({{File("a", "export.cfg")}, {}, {}});
        run.Files().WriteBytes(File("a", "export.cfg"), "half\r\n");
    }
    stopped = ListBackupSets(disk, backups.path()).at(0);
    const Outcome kept = RemoveSet(stopped, false, disk);
    EXPECT_EQ(kept.kind, OutcomeKind::Failed);
    EXPECT_NE(kept.message.find("is unfinished: it is the only way back"), std::string::npos);
    EXPECT_EQ(ListBackupSets(disk, backups.path()).size(), 1U);
    // Closing is refused as well, because this set's run never came to an end.
    const Outcome notClosed = FinishSet(stopped, disk);
    EXPECT_EQ(notClosed.kind, OutcomeKind::Failed);
    EXPECT_NE(notClosed.message.find("only a set whose run ended"), std::string::npos);
    EXPECT_EQ(RemoveSet(stopped, true, disk).kind, OutcomeKind::Done);
    EXPECT_TRUE(ListBackupSets(disk, backups.path()).empty());
}

// Verification compares the files with what the join left, so right after the join each one must
// be as left.
TEST_F(SetOperationsTest, AVerificationTellsEachFileAsLeftOrChanged) {
    const std::string set = Join().set;
    Outcome verified = VerifySet(set, disk, backups.path());
    ASSERT_EQ(verified.kind, OutcomeKind::Done);
    // Without this an empty result would pass the loops below unseen.
    ASSERT_FALSE(verified.verified.empty());
    for (const auto& file : verified.verified) EXPECT_TRUE(file.asLeft) << file.file;
    testing::WriteBytes(File("b", "basemap.ini"), "changed since\r\n");
    verified = VerifySet(set, disk, backups.path());
    // The expected value is worked out per file: false for map b's basemap.ini, true for the
    // others, so one change mustn't spoil the verdict on its neighbours.
    for (const auto& file : verified.verified)
        EXPECT_EQ(file.asLeft, file.file != File("b", "basemap.ini")) << file.file;
    EXPECT_EQ(VerifySet("no-such-set", disk, backups.path()).kind, OutcomeKind::Failed);
}

}  // namespace
}  // namespace quiltera
