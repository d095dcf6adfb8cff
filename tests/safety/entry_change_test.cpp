// The words a set's file list uses: a join's set and the set of the restore that undoes it say
// what each run did to each file, a file the restore removed included.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "backup/entry_change.h"
#include "join/join.h"
#include "join/map_files.h"
#include "run/backup_run.h"
#include "run/restore.h"
#include "tests/operations/core_run.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

using testing::MapFixture;
using testing::TempDir;

// Keys the descriptions by path under the maps root, so the expectations don't depend on the
// temporary folder's name. If a set listed one file twice, the later entry's words would win.
std::map<std::string, std::string> Described(const BackupSet& set, const MapFixture& maps) {
    std::map<std::string, std::string> described;
    for (const BackupEntry& entry : set.entries)
        described[testing::RelativeKey(entry.file, maps.Root())] = DescribeChange(entry);
    return described;
}

TEST(EntryChange, JoinAndTheRestoreThatUndoesItSayWhatEachDid) {
    MapFixture maps;
    TempDir backups;
    LocalDisk disk;
    testing::RunCore({"join", maps.main, {}, testing::InSets(backups.path())}, disk,
                     [&](FileAccess& files) {
                         QuietJoinHost host;
                         StringList list = JoinWorkingList(files, maps.main, maps.Sources());
                         return JoinSourceMaps(maps.main, list, host, files);
                     });
    // The backups folder is fresh, so the join's set is the one listed and front() finds it.
    const BackupSet join = LoadBackupSet(disk, ListBackupSets(disk, backups.path()).front().folder);
    const auto joined = Described(join, maps);
    EXPECT_EQ(joined.at("main/map.ini"), "text replaced");
    // Map c is the source without a basemap.ini, so here the old state is absent and a written
    // state is present.
    EXPECT_EQ(joined.at("c/basemap.ini"), "text made by the run");
    // The fixture numbers roads.lay 40 in map a and 100 higher in each later source, hence 140 for
    // map b.
    EXPECT_EQ(joined.at("b/roads.lay"), "layer identifier 140 \u2192 1002");

    ASSERT_TRUE(RestoreBackupSet(join, false, disk, backups.path()).restored);
    // The restore records a set of its own in the same folder. It is listed ahead of the join's,
    // which the operation check below confirms.
    const BackupSet restore =
        LoadBackupSet(disk, ListBackupSets(disk, backups.path()).front().folder);
    ASSERT_EQ(restore.operation, "restore");
    const auto restored = Described(restore, maps);
    EXPECT_EQ(restored.at("main/map.ini"), "text replaced");
    EXPECT_EQ(restored.at("c/basemap.ini"), "deleted by the run");
    // The same two identifiers as after the join, swapped, because the restore's old state is what
    // the join wrote.
    EXPECT_EQ(restored.at("b/roads.lay"), "layer identifier 1002 \u2192 140");
}

TEST(EntryChange, TextStatesBeforeAndAfter) {
    const TextState absent{}, present{true, "0.old"};
    struct Case {
        TextState before;
        std::vector<TextState> written;
        const char* expected;
    };
    // The state before the run and the last one written decide the words. Present, then absent,
    // then present again is still "text replaced", while absent, present, absent gets words of its
    // own, since before and after alone would look like no change.
    const Case cases[] = {
        {present, {present}, "text replaced"},
        {absent, {present}, "text made by the run"},
        {present, {absent}, "deleted by the run"},
        {present, {absent, present}, "text replaced"},
        {absent, {present, absent}, "made and deleted by the run"},
    };
    for (const Case& c : cases) {
        BackupEntry entry;
        entry.oldText = c.before;
        entry.writtenTexts = c.written;
        EXPECT_EQ(DescribeChange(entry), c.expected);
    }
}

}  // namespace
}  // namespace quiltera
