// What a run tells when it has gone to its end, and the Cancel that stops it only until its
// first write.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "run/cancellable_file_access.h"
#include "run/run_summary.h"
#include "tests/files.h"
#include "tests/support/local_disk.h"
#include "tests/temp_dir.h"

namespace quiltera {
namespace {

using testing::TempDir;

TEST(RunSummary, OneLinePerOperation) {
    struct Case {
        std::string line, expected;
    };
    // The counted summaries are tried with 1 and with more, since the noun changes: "1 map" but "4
    // maps", "1 file" but "3 files".
    const Case cases[] = {
        {JoinSummary(4, "D:\\Main", "20261221-101500"),
         "Joined 4 maps into D:\\Main (backup set 20261221-101500)"},
        {JoinSummary(1, "/m/Côte", "s"), "Joined 1 map into /m/Côte (backup set s)"},
        {UnjoinSummary(2, "/m/Main", "s"), "Unjoined 2 maps of /m/Main (backup set s)"},
        {LayerSummary("/m/Coast", "s"), "Saved layers of /m/Coast (backup set s)"},
        {RebaseSummary("/m/Coast", 1000, "s"),
         "Rebased the layer files of /m/Coast to start at 1000 (backup set s)"},
        {RestoreSummary(1, "old", "new"), "Restored 1 file of the backup set old (backup set new)"},
        {RestoreSummary(3, "old", "new"),
         "Restored 3 files of the backup set old (backup set new)"},
        // Nothing written, no set to name.
        {UnjoinSummary(2, "/m/Main", ""), "Unjoined 2 maps of /m/Main"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

// Reads and writes go through `files`, which asks `cancel` before passing them to the disk.
// `firstWrites` counts how often the run was told that its first write begins, which is the moment
// a Cancel stops being possible.
class RunCancelTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::WriteBytes(dir / "a.txt", "a\r\n");
        testing::WriteBytes(dir / "r.lay", testing::LayerBytes(7));
    }
    TempDir dir;
    LocalDisk disk;
    // Declared above `cancel`, whose callback increments it, and `files` comes last because it is
    // built over both `disk` and `cancel`.
    int firstWrites = 0;
    RunCancel cancel{[this] { ++firstWrites; }};
    CancellableFileAccess files{disk, cancel};
};

TEST_F(RunCancelTest, ACancelBeforeTheFirstWriteStopsTheNextAccessAndWritesNothing) {
    // Each kind of access after the Cancel throws and leaves the files as they were.
    const std::function<void()> accesses[] = {
        [&] { files.ReadText(dir / "a.txt"); },
        [&] { files.FileExists(dir / "a.txt"); },
        [&] { files.ListLayerFiles(dir.path()); },
        [&] { files.WriteText(dir / "a.txt", StringList(std::vector<std::string>{"b"})); },
        [&] { files.WriteBytes(dir / "a.txt", "b"); },
        [&] { files.CopyOver(dir / "r.lay", dir / "a.txt"); },
        [&] { files.WriteLayerId(dir / "r.lay", 9); },
        [&] { files.RemoveFile(dir / "a.txt"); },
    };
    // A read before the Cancel works, and it is no write, so the Cancel that follows is still
    // taken.
    EXPECT_EQ(files.ReadText(dir / "a.txt").Count(), 1);
    EXPECT_TRUE(cancel.Cancel());
    EXPECT_TRUE(cancel.Cancel()) << "a second Cancel is taken too";
    for (const auto& access : accesses) EXPECT_THROW(access(), RunCancelled);
    // Checked with the test helpers and not through `files`, which would throw on these reads as
    // well.
    EXPECT_EQ(testing::ReadBytes(dir / "a.txt"), "a\r\n");
    EXPECT_EQ(testing::LayerIdOf(testing::ReadBytes(dir / "r.lay")), 7);
    // A write that was stopped must not count as the first one: the callback stays silent.
    EXPECT_EQ(firstWrites, 0);
}

TEST_F(RunCancelTest, FromTheFirstWriteOnACancelIsRefusedAndTheRunGoesOn) {
    EXPECT_TRUE(files.WriteLayerId(dir / "r.lay", 9));
    EXPECT_EQ(firstWrites, 1);
    // The refusal leaves no trace: Cancelled() stays false, so the write after it goes through and
    // doesn't throw RunCancelled.
    EXPECT_FALSE(cancel.Cancel());
    EXPECT_FALSE(cancel.Cancelled());
    files.WriteBytes(dir / "a.txt", "b");
    EXPECT_EQ(firstWrites, 1) << "told once";
    EXPECT_EQ(testing::ReadBytes(dir / "a.txt"), "b");
}

TEST_F(RunCancelTest, BatchesGoThroughAndAnEmptyOneIsNoWrite) {
    std::vector<LayerIdWrite> none;
    // An empty batch writes nothing, so it must not use up the chance to cancel; only the batch of
    // one below raises the count to 1.
    EXPECT_EQ(files.WriteLayerIds(none), 0U);
    EXPECT_EQ(firstWrites, 0);
    const std::filesystem::path layers[] = {dir / "r.lay"};
    EXPECT_EQ(files.ReadLayerStates(layers).size(), 1U);
    std::vector<LayerIdWrite> one = {{dir / "r.lay", 11}};
    EXPECT_EQ(files.WriteLayerIds(one), 1U);
    // The result of each write is put into the caller's own vector, beside the returned count,
    // which is why the batch isn't const.
    EXPECT_TRUE(one[0].written);
    EXPECT_EQ(firstWrites, 1);
    EXPECT_EQ(testing::LayerIdOf(testing::ReadBytes(dir / "r.lay")), 11);
}

}  // namespace
}  // namespace quiltera
