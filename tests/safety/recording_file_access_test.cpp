// The recording layer: a run sees its own writes, the disk sees none, and the writes the disk
// would refuse are refused.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "error/error.h"
#include "run/recording_file_access.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// SetUp snapshots the whole folder and TearDown compares it again, so every test here also proves
// that no recording call touched the disk. A test that puts files there itself must take `before`
// again afterwards, or TearDown reports its own files as a leak.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::WriteBytes(dir / "old.ini", "a\nb\n");
        testing::WriteBytes(dir / "id.lay", testing::LayerBytes(5));
        testing::WriteBytes(dir / "short.lay", "123");
        before = testing::TreeOf(dir.path());
    }
    void TearDown() override {
        EXPECT_EQ(testing::TreeOf(dir.path()), before) << "a write reached the disk";
    }

    TempDir dir;
    testing::Tree before;
    LocalDisk disk;
    // Members are built in the order they are declared, so `disk` has to stay above the recording
    // that is constructed over it.
    RecordingFileAccess recording{disk};
};

TEST_F(RecordingTest, ReadsSeeTheRunsOwnWritesOnceEachInOrder) {
    recording.WriteText(dir / "new.ini", StringList({"x"}));
    EXPECT_TRUE(recording.FileExists(dir / "new.ini"));
    ASSERT_TRUE(recording.CopyOver(dir / "new.ini", dir / "old.ini"));
    EXPECT_EQ(recording.ReadText(dir / "old.ini"), StringList({"x"}));
    // Written with an extra "." in the path, this is still old.ini: it must update the change the
    // copy made and not add a fifth one.
    recording.WriteText(dir / "." / "old.ini", StringList({"y"}));  // the same file
    ASSERT_TRUE(recording.WriteLayerId(dir / "id.lay", 1000));
    EXPECT_EQ(recording.ReadLayerId(dir / "id.lay"), 1000);
    ASSERT_TRUE(recording.WriteLayerId(dir / "id.lay", 1003));
    // The length is given because the text starts with a zero byte; built from the literal alone,
    // the string would be empty.
    const std::string raw("\0\xFF\n", 3);
    recording.WriteBytes(dir / "raw.bin", raw);
    EXPECT_EQ(recording.ReadBytes(dir / "raw.bin"), raw);
    EXPECT_EQ(recording.ReadBytes(dir / "old.ini"), "y\r\n");
    EXPECT_EQ(recording.ReadBytes(dir / "short.lay"), "123");

    const auto& changes = recording.Changes();
    // Six writes to four files give four changes, in the order each file was first written:
    // new.ini, old.ini, id.lay, raw.bin.
    ASSERT_EQ(changes.size(), 4u);
    const auto& created = std::get<TextFileChange>(changes[0]);
    EXPECT_EQ(created.file, dir / "new.ini");
    EXPECT_FALSE(created.oldBytes.has_value());
    EXPECT_EQ(created.newBytes, "x\r\n");
    const auto& replaced = std::get<TextFileChange>(changes[1]);
    // The old bytes are those on the disk before the run, not the "x\r\n" that the copy recorded
    // in between.
    EXPECT_EQ(replaced.oldBytes, std::optional<std::string>("a\nb\n"));
    EXPECT_EQ(replaced.newBytes, "y\r\n");
    const auto& layer = std::get<LayerIdChange>(changes[2]);
    // The layer went 5, 1000, 1003; the change keeps only both ends, and the 1000 in the middle is
    // gone.
    EXPECT_EQ(layer.oldId, 5);
    EXPECT_EQ(layer.newId, 1003);
    const auto& bytes = std::get<TextFileChange>(changes[3]);
    EXPECT_FALSE(bytes.oldBytes.has_value());
    EXPECT_EQ(bytes.newBytes, raw);
}

TEST_F(RecordingTest, RefusesWhatTheDiskWouldRefuse) {
    testing::WriteBytes(dir / "locked.ini", "keep\r\n");
    testing::WriteBytes(dir / "locked.lay", testing::LayerBytes(7));
    testing::MakeReadOnly(dir / "locked.ini");
    testing::MakeReadOnly(dir / "locked.lay");
    before = testing::TreeOf(dir.path());

    EXPECT_THROW(recording.WriteText(dir / "locked.ini", StringList({"x"})), Error);
    EXPECT_THROW(recording.WriteText(dir / "nowhere" / "map.ini", StringList({"x"})), Error);
    EXPECT_THROW(recording.WriteBytes(dir / "locked.ini", "x"), Error);
    // A change can't show a deletion, so a dry run refuses it.
    EXPECT_THROW(recording.RemoveFile(dir / "old.ini"), Error);
    // Copies and layer writes report a refusal by returning false, whereas the text and byte
    // writes above throw. The recording has to keep this difference, since callers handle the two
    // separately.
    EXPECT_FALSE(recording.CopyOver(dir / "missing.ini", dir / "old.ini"));
    EXPECT_FALSE(recording.CopyOver(dir / "old.ini", dir / "locked.ini"));
    EXPECT_FALSE(recording.WriteLayerId(dir / "locked.lay", 1000));
    // short.lay holds three bytes, too few to contain a layer identifier, so there is nothing to
    // overwrite.
    EXPECT_FALSE(recording.WriteLayerId(dir / "short.lay", 1000));
    EXPECT_FALSE(recording.WriteLayerId(dir / "missing.lay", 1000));
    EXPECT_TRUE(recording.Changes().empty());

    // What the disk would do, for comparison.
    EXPECT_THROW(disk.WriteText(dir / "locked.ini", StringList({"x"})), Error);
    EXPECT_FALSE(disk.CopyOver(dir / "old.ini", dir / "locked.ini"));
    EXPECT_FALSE(disk.WriteLayerId(dir / "locked.lay", 1000));
    EXPECT_FALSE(disk.WriteLayerId(dir / "short.lay", 1000));
}

}  // namespace
}  // namespace quiltera
