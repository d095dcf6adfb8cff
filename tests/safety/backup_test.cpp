// Backups of writing runs and their restore: a restore gives back every byte, refuses to
// overwrite files changed since unless told to, can itself be undone, and works from the set a
// run leaves when it is stopped after any of its writes. A backup that can't be written stops
// the run before it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <variant>

#include "backup/backup_set.h"
#include "error/error.h"
#include "fileaccess/forwarding_file_access.h"
#include "join/join.h"
#include "join/map_files.h"
#include "run/backup_run.h"
#include "run/restore.h"
#include "run/run_plan.h"
#include "tests/join/single_call_disk.h"
#include "tests/join/test_doubles.h"
#include "tests/operations/core_run.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::MapFixture;
using testing::TempDir;
using testing::Tree;

// What a kill does to a run: it ends right there, and nothing in the run catches it.
struct Stopped {};

// The disk, with the run stopped at its write number `stopAt` (from 1): just before the write
// touches anything, or just after it is done.
class StoppingDisk : public ForwardingFileAccess {
public:
    StoppingDisk(int stopAt, bool afterWrite)
        : ForwardingFileAccess(disk_), stopAt_(stopAt), after_(afterWrite) {}

    void WriteText(const fs::path& file, const StringList& lines) override {
        Write([&] {
            disk_.WriteText(file, lines);
            return true;
        });
    }
    void WriteBytes(const fs::path& file, std::string_view bytes) override {
        Write([&] {
            disk_.WriteBytes(file, bytes);
            return true;
        });
    }
    void RemoveFile(const fs::path& file) override {
        Write([&] {
            disk_.RemoveFile(file);
            return true;
        });
    }
    CopyResult CopyOver(const fs::path& from, const fs::path& to) override {
        CopyResult result;
        Write([&] {
            result = disk_.CopyOver(from, to);
            return result.done;
        });
        return result;
    }
    bool StoreLayerId(const LayerIdWrite& write) override {
        return Write([&] { return disk_.StoreLayerId(write); });
    }

    int writes = 0;

private:
    template <typename F>
    bool Write(F write) {
        bool stop = ++writes == stopAt_;
        if (stop && !after_) throw Stopped{};
        bool result = write();
        if (stop) throw Stopped{};
        return result;
    }

    LocalDisk disk_;
    int stopAt_;
    bool after_;
};

bool RunOperation(bool join, const MapFixture& maps, FileAccess& files) {
    QuietJoinHost host;
    StringList list =
        join ? JoinWorkingList(files, maps.main, maps.Sources()) : StringList(maps.Sources());
    return join ? JoinSourceMaps(maps.main, list, host, files)
                : UnjoinSourceMaps(maps.main, list, host, files);
}

// The operation with its backup in `root`, as the window and the command line run it.
void RunBackedUp(bool join, const MapFixture& maps, const fs::path& root, FileAccess& disk) {
    testing::RunCore({join ? "join" : "unjoin", maps.main, {}, testing::InSets(root)}, disk,
                     [&](FileAccess& files) { return RunOperation(join, maps, files); });
}

BackupSet NewestSet(const fs::path& root) {
    LocalDisk disk;
    std::vector<BackupSet> sets = ListBackupSets(disk, root);
    if (sets.empty()) throw Error("no backup set in " + root.string());
    return LoadBackupSet(disk, sets.front().folder);
}

class BackupTest : public ::testing::TestWithParam<bool> {
protected:
    bool join() const { return GetParam(); }
    MapFixture maps;
    TempDir backups;
    LocalDisk disk;
};

TEST_P(BackupTest, RestoreGivesBackEveryByteAndCanBeUndone) {
    const Tree before = testing::TreeOf(maps.Root());
    RunBackedUp(join(), maps, backups.path(), disk);
    const Tree after = testing::TreeOf(maps.Root());
    ASSERT_NE(after, before);

    BackupSet set = NewestSet(backups.path());
    EXPECT_EQ(set.operation, join() ? "join" : "unjoin");
    EXPECT_EQ(set.mainDir, maps.main);
    EXPECT_EQ(set.status, SetStatus::Success);
    EXPECT_TRUE(FilesChangedSince(set, disk).empty());

    RestoreResult result = RestoreBackupSet(set, false, disk, backups.path());
    EXPECT_TRUE(result.restored);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);

    BackupSet undo = NewestSet(backups.path());
    EXPECT_EQ(undo.operation, "restore");
    EXPECT_EQ(undo.entries.size(), set.entries.size());
    EXPECT_TRUE(RestoreBackupSet(undo, false, disk, backups.path()).restored);
    EXPECT_EQ(testing::TreeOf(maps.Root()), after);
}

TEST_P(BackupTest, FilesChangedSinceAreOverwrittenOnlyWithConsent) {
    const Tree before = testing::TreeOf(maps.Root());
    RunBackedUp(join(), maps, backups.path(), disk);
    BackupSet set = NewestSet(backups.path());

    const fs::path edited = maps.Root() / "main" / "map.ini";
    const fs::path layer = maps.Root() / "b" / "roads.lay";
    testing::WriteBytes(edited, "edited by hand\r\n");
    std::string bytes = testing::ReadBytes(layer);
    bytes[8] = 0x11;  // an identifier neither the run nor the old state had
    testing::WriteBytes(layer, bytes);
    const Tree edits = testing::TreeOf(maps.Root());

    RestoreResult refused = RestoreBackupSet(set, false, disk, backups.path());
    EXPECT_FALSE(refused.restored);
    std::sort(refused.changedSince.begin(), refused.changedSince.end());
    EXPECT_EQ(refused.changedSince, (std::vector<fs::path>{layer, edited}));
    EXPECT_EQ(testing::TreeOf(maps.Root()), edits) << "a refused restore wrote";

    RestoreResult forced = RestoreBackupSet(set, true, disk, backups.path());
    EXPECT_TRUE(forced.restored);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
}

TEST_P(BackupTest, RunStoppedAtAnyWriteLeavesASetThatRestoresTheOldState) {
    const Tree before = testing::TreeOf(maps.Root());
    MapFixture counted;
    StoppingDisk counter(0, false);
    RunOperation(join(), counted, counter);
    const int total = counter.writes;
    ASSERT_GT(total, 3);
    for (bool afterWrite : {false, true}) {
        for (int k = 1; k <= total; ++k) {
            SCOPED_TRACE(std::string(afterWrite ? "after" : "before") + " write " +
                         std::to_string(k));
            testing::TempDir root;
            StoppingDisk stopping(k, afterWrite);
            EXPECT_THROW(
                {
                    // A kill: the run never gets to end its set.
                    BackupRun backup(stopping, join() ? "join" : "unjoin", maps.main, root.path());
                    RunOperation(join(), maps, backup.Files());
                },
                Stopped);
            if (afterWrite || k > 1) {
                BackupSet set = NewestSet(root.path());
                EXPECT_EQ(set.status, SetStatus::Unfinished);
                EXPECT_TRUE(FilesChangedSince(set, disk).empty());
                EXPECT_TRUE(RestoreBackupSet(set, false, disk, root.path()).restored);
            }
            EXPECT_EQ(testing::TreeOf(maps.Root()), before);
        }
    }
}

TEST_P(BackupTest, RestoreFailingAtAnyWriteSaysSoAndLeavesASetThatUndoesIt) {
    const Tree before = testing::TreeOf(maps.Root());
    int total = 0;
    {
        MapFixture counted;
        TempDir root;
        RunBackedUp(join(), counted, root.path(), disk);
        testing::FaultyDisk counter;
        ASSERT_TRUE(RestoreBackupSet(NewestSet(root.path()), false, counter, root.path()).restored);
        total = static_cast<int>(counter.writes.size());
    }
    ASSERT_GT(total, 3);
    for (bool byResult : {false, true}) {
        for (int k = 1; k <= total; ++k) {
            SCOPED_TRACE(std::string(byResult ? "result" : "throw") + " at write " +
                         std::to_string(k));
            MapFixture run;
            TempDir root;
            RunBackedUp(join(), run, root.path(), disk);
            const Tree after = testing::TreeOf(run.Root());
            const BackupSet set = NewestSet(root.path());

            testing::FaultyDisk faulty(k, byResult);
            try {
                RestoreBackupSet(set, false, faulty, root.path());
                ADD_FAILURE() << "the restore reported success";
            } catch (const Error& error) {
                EXPECT_NE(std::string(error.what()).find(faulty.writes.back().file.string()),
                          std::string::npos)
                    << error.what();
            }
            ASSERT_EQ(static_cast<int>(faulty.writes.size()), k);

            // The restore's own set takes the maps back to where the restore found them, and
            // the first set then still restores them from there.
            const BackupSet undo = NewestSet(root.path());
            EXPECT_EQ(undo.operation, "restore");
            EXPECT_EQ(undo.restores, set.name);
            EXPECT_EQ(undo.status, SetStatus::Error);
            EXPECT_TRUE(FilesChangedSince(undo, disk).empty());
            EXPECT_TRUE(RestoreBackupSet(undo, false, disk, root.path()).restored);
            EXPECT_EQ(testing::TreeOf(run.Root()), after);
            EXPECT_TRUE(RestoreBackupSet(set, false, disk, root.path()).restored);
            EXPECT_EQ(testing::TreeOf(run.Root()), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(JoinAndUnjoin, BackupTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Join" : "Unjoin"; });

TEST(Backup, ThatCantBeWrittenStopsTheRunBeforeItWrites) {
    MapFixture maps;
    TempDir place;
    const fs::path root = place / "backups";
    testing::WriteBytes(root, "a file where the backup folder should be");
    const Tree before = testing::TreeOf(maps.Root());
    LocalDisk disk;
    try {
        RunBackedUp(true, maps, root, disk);
        ADD_FAILURE() << "the run went on without its backup";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("backup folder " + root.string()), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
}

TEST(Backup, EndedRunsKeepTheTwentyNewestSets) {
    TempDir root, files;
    const fs::path file = files / "map.ini";
    auto run = [&](RunOutcome::Kind outcome) {
        BackupRecorder recorder(testing::TheDisk(), root.path(), "rebase", "dir");
        recorder.BeforeText(file, std::string("new"));
        testing::WriteBytes(file, "new");  // as the run would, for its read-back
        recorder.Finish(outcome);
        return recorder.Folder();
    };
    const fs::path oldest = run(RunOutcome::Kind::Success);
    for (int i = 0; i < 19; ++i) run(RunOutcome::Kind::Failure);
    EXPECT_EQ(ListBackupSets(testing::TheDisk(), root.path()).size(), 20u);
    const fs::path newest = run(RunOutcome::Kind::Failure);

    std::vector<BackupSet> sets = ListBackupSets(testing::TheDisk(), root.path());
    ASSERT_EQ(sets.size(), kKeptBackupSets);
    EXPECT_EQ(sets.front().folder, newest);
    EXPECT_FALSE(fs::exists(oldest));
}

TEST(Backup, RunThatWritesNothingLeavesNoSet) {
    MapFixture maps;
    TempDir root;
    fs::remove(maps.Root() / "main" / "map.ini");  // the join stops at its first step
    LocalDisk disk;
    RunBackedUp(true, maps, root.path(), disk);
    EXPECT_TRUE(ListBackupSets(disk, root.path()).empty());
}

TEST(Backup, JournalCutShortByAStopKeepsTheRecordsBeforeIt) {
    TempDir root, files;
    const fs::path file = files / "map.ini";
    testing::WriteBytes(file, "old\n");
    fs::path folder;
    {
        BackupRecorder recorder(testing::TheDisk(), root.path(), "join", "main");
        recorder.BeforeText(file, std::string("new\r\n"));
        folder = recorder.Folder();
    }  // never finished
    std::string journal = testing::ReadBytes(folder / "journal.jsonl");
    testing::WriteBytes(folder / "journal.jsonl", journal + "{\"entry\": 1, \"fi");
    testing::WriteBytes(file, "new\r\n");

    BackupSet set = LoadBackupSet(testing::TheDisk(), folder);
    ASSERT_EQ(set.entries.size(), 1u);
    LocalDisk disk;
    EXPECT_TRUE(RestoreBackupSet(set, false, disk, root.path()).restored);
    EXPECT_EQ(testing::ReadBytes(file), "old\n");
}

// The disk, where every write of one file's identifier fails after it has changed the file.
class FailingIdDisk : public testing::SingleCallDisk {
public:
    explicit FailingIdDisk(fs::path failing) : failing_(std::move(failing)) {}
    bool StoreLayerId(const LayerIdWrite& write) override {
        const bool written = SingleCallDisk::StoreLayerId(write);
        return written && write.file != failing_;
    }

private:
    fs::path failing_;
};

// The backup knows the identifiers of the plan's layer files through the run, so that they're
// read once: what it answers must be what the files hold, also right after the first write
// of the run and after a write that failed. The set keeps each file's writes in their order,
// however the writes of the files interleave.
TEST(Backup, LayerIdsReadThroughTheRunAreWhatTheFilesHold) {
    TempDir root, dir;
    const fs::path first = dir / "a.lay", failing = dir / "b.lay";
    for (const fs::path& file : {first, failing})
        testing::WriteBytes(file, std::string("LAYER\0\0\0\xE8\x03", 10));
    FailingIdDisk disk(failing);
    BackupRun run(disk, "rebase", dir.path().string(), root.path());
    run.SetPlan(PlanRebase(dir.path().string()));
    FileAccess& files = run.Files();
    EXPECT_EQ(files.ReadLayerId(first), 1000);
    ASSERT_TRUE(files.WriteLayerId(first, 2000));  // the set is made here
    EXPECT_EQ(files.ReadLayerId(first), 2000);
    EXPECT_FALSE(files.WriteLayerId(failing, 3000));
    EXPECT_EQ(files.ReadLayerId(failing), 3000);
    ASSERT_TRUE(files.WriteLayerId(first, 2001));
    EXPECT_FALSE(files.WriteLayerId(failing, 1000));
    EXPECT_EQ(files.ReadLayerId(failing), 1000);
    run.Finish(RunOutcome::Kind::Failure);

    std::map<std::string, std::pair<int, std::vector<int>>> ids;
    for (const BackupEntry& entry : NewestSet(root.path()).entries)
        ids[entry.file.filename().string()] = {entry.oldId, entry.writtenIds};
    const std::map<std::string, std::pair<int, std::vector<int>>> expected = {
        {"a.lay", {1000, {2000, 2001}}}, {"b.lay", {1000, {3000, 1000}}}};
    EXPECT_EQ(ids, expected);
}

// The disk, noting for each layer write whether it was asked to check the file itself.
class CheckNotingDisk : public ForwardingFileAccess {
public:
    CheckNotingDisk() : ForwardingFileAccess(disk_) {}
    bool StoreLayerId(const LayerIdWrite& write) override {
        (write.stateRead ? spared : checked).push_back(write.file.filename().string());
        return disk_.StoreLayerId(write);
    }
    std::vector<std::string> checked, spared;

private:
    LocalDisk disk_;
};

// Only a file the run has read and found updatable is written without the disk's own check:
// a read-only planned file and a file outside the plan get it, root or not.
TEST(Backup, LayerWritesSkipTheCheckOnlyForPlannedFilesFoundUpdatable) {
    TempDir root, dir, other;
    testing::WriteBytes(dir / "a.lay", testing::LayerBytes(1000));
    testing::WriteBytes(dir / "ro.lay", testing::LayerBytes(1001));
    testing::MakeReadOnly(dir / "ro.lay");
    testing::WriteBytes(other / "o.lay", testing::LayerBytes(1002));
    const std::string readOnlyBytes = testing::ReadBytes(dir / "ro.lay");
    CheckNotingDisk disk;
    BackupRun run(disk, "rebase", dir.path().string(), root.path());
    run.SetPlan(PlanRebase(dir.path().string()));
    FileAccess& files = run.Files();
    const struct {
        fs::path file;
        bool written;
    } writes[] = {{dir / "a.lay", true}, {dir / "ro.lay", false}, {other / "o.lay", true}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.file.string());
        EXPECT_EQ(files.WriteLayerId(w.file, 2000), w.written);
        EXPECT_EQ(testing::LayerIdOf(testing::ReadBytes(w.file)), w.written ? 2000 : 1001);
    }
    EXPECT_EQ(testing::ReadBytes(dir / "ro.lay"), readOnlyBytes);
    EXPECT_EQ(disk.spared, std::vector<std::string>({"a.lay"}));
    EXPECT_EQ(disk.checked, std::vector<std::string>({"ro.lay", "o.lay"}));
    run.Finish(RunOutcome::Kind::Success);
}

// A batch spares the disk's check only for planned files found updatable, as single writes do,
// whichever files it mixes.
TEST(Backup, ABatchOfLayerWritesSkipsTheCheckOnlyForPlannedFilesFoundUpdatable) {
    struct Case {
        std::vector<std::string> files;  // "o.lay" lies outside the plan
        std::vector<std::string> spared, checked;
    };
    const Case cases[] = {
        {{"a.lay", "b.lay"}, {"a.lay", "b.lay"}, {}},
        {{"a.lay", "ro.lay", "b.lay"}, {"a.lay"}, {"ro.lay"}},
        {{"a.lay", "o.lay"}, {"a.lay"}, {"o.lay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files[1]);
        TempDir root, dir, other;
        for (const char* name : {"a.lay", "b.lay", "ro.lay"})
            testing::WriteBytes(dir / name, testing::LayerBytes(1000));
        testing::MakeReadOnly(dir / "ro.lay");
        testing::WriteBytes(other / "o.lay", testing::LayerBytes(1000));
        CheckNotingDisk disk;
        BackupRun run(disk, "rebase", dir.path().string(), root.path());
        run.SetPlan(PlanRebase(dir.path().string()));
        std::vector<LayerIdWrite> writes;
        for (const std::string& name : c.files)
            writes.push_back({(name == "o.lay" ? other : dir) / name, 2000});
        const bool readOnly = c.files[1] == "ro.lay";
        EXPECT_EQ(run.Files().WriteLayerIds(writes), readOnly ? 1u : writes.size());
        EXPECT_EQ(disk.spared, c.spared);
        EXPECT_EQ(disk.checked, c.checked);
        run.Finish(RunOutcome::Kind::Success);
    }
}

// A batch stopped by a failed write leaves files recorded but not reached: the run reads them
// as they are, and the set puts back every file it wrote, the failed one too.
TEST(Backup, ABatchStoppedByAFailedWriteIsPutBackWhole) {
    TempDir root, dir;
    const fs::path a = dir / "a.lay", failing = dir / "b.lay", c = dir / "c.lay";
    for (const fs::path& file : {a, failing, c})
        testing::WriteBytes(file, testing::LayerBytes(1000));
    FailingIdDisk disk(failing);
    BackupRun run(disk, "rebase", dir.path().string(), root.path());
    run.SetPlan(PlanRebase(dir.path().string()));
    FileAccess& files = run.Files();
    std::vector<LayerIdWrite> writes = {{a, 2000}, {failing, 2001}, {c, 2002}};
    EXPECT_EQ(files.WriteLayerIds(writes), 1u);
    EXPECT_TRUE(writes[0].written);
    EXPECT_FALSE(writes[2].written);
    EXPECT_EQ(files.ReadLayerId(a), 2000);
    EXPECT_EQ(files.ReadLayerId(failing), 2001);
    EXPECT_EQ(files.ReadLayerId(c), 1000);
    run.Finish(RunOutcome::Kind::Failure);

    LocalDisk plain;
    EXPECT_TRUE(RestoreBackupSet(NewestSet(root.path()), false, plain, root.path()).restored);
    for (const fs::path& file : {a, failing, c}) EXPECT_EQ(plain.ReadLayerId(file), 1000) << file;
}

// A join copies the new map.ini over every source's basemap.ini: the set keeps that text once.
TEST(Backup, EqualTextsOfOneRunAreStoredOnce) {
    MapFixture maps;
    TempDir backups;
    LocalDisk disk;
    RunBackedUp(true, maps, backups.path(), disk);
    const BackupSet set = NewestSet(backups.path());
    std::set<std::string> newIni;
    for (const BackupEntry& entry : set.entries) {
        const fs::path name = entry.file.filename();
        if (name != "map.ini" && name != "basemap.ini") continue;
        ASSERT_EQ(entry.writtenTexts.size(), 1u) << entry.file;
        newIni.insert(entry.writtenTexts[0].blob);
    }
    EXPECT_EQ(newIni.size(), 1u);
    EXPECT_EQ(testing::ReadBytes(set.folder / *newIni.begin()),
              testing::ReadBytes(maps.Root() / "main" / "map.ini"));
}

// The disk, counting the looks at layer files.
class LayerLookCountingDisk : public ForwardingFileAccess {
public:
    LayerLookCountingDisk() : ForwardingFileAccess(disk_) {}
    std::vector<fs::path> ListLayerFiles(const fs::path& dir) override {
        ++listings[dir];
        return disk_.ListLayerFiles(dir);
    }
    LayerListing ListLayerEntries(const fs::path& dir) override {
        ++listings[dir];
        return disk_.ListLayerEntries(dir);
    }
    int ReadLayerId(const fs::path& file) override {
        ++reads[file];
        return disk_.ReadLayerId(file);
    }
    LayerState ReadLayerState(const fs::path& file) override {
        ++reads[file];
        return disk_.ReadLayerState(file);
    }
    std::vector<LayerState> ReadLayerStates(std::span<const fs::path> files) override {
        ++stateBatches;
        return FileAccess::ReadLayerStates(files);
    }
    std::size_t WriteLayerIds(std::span<LayerIdWrite> writes) override {
        ++writeBatches;
        return FileAccess::WriteLayerIds(writes);
    }

    std::map<fs::path, int> listings, reads;
    int stateBatches = 0, writeBatches = 0;

private:
    LocalDisk disk_;
};

// A run looks at each planned layer file once, for its backup and its renumbering alike (and
// once more to read back what it wrote), and still renumbers and backs up every one. The
// looks of a few thousand files come in one batch, and so do the writes of a join's few
// files: each batch costs its threads' start and its own durable record.
TEST_P(BackupTest, EachPlannedLayerDirectoryIsListedAndEachFileReadOnce) {
    if (!join()) RunBackedUp(true, maps, backups.path(), disk);
    const Tree before = testing::TreeOf(maps.Root());
    LayerLookCountingDisk counting;
    const StringList list =
        join() ? JoinWorkingList(counting, maps.main, maps.Sources()) : StringList(maps.Sources());
    const RunPlan plan = PlanSourceMapsRun(maps.main, list, counting);
    counting.listings.clear();
    counting.stateBatches = 0;
    ASSERT_TRUE(testing::RunCore(
                    {join() ? "join" : "unjoin", maps.main, plan, testing::InSets(backups.path())},
                    counting, [&](FileAccess& files) { return RunOperation(join(), maps, files); })
                    .Ok());
    ASSERT_FALSE(counting.listings.empty());
    for (const auto& [dir, count] : counting.listings) EXPECT_EQ(count, 1) << dir;
    EXPECT_EQ(counting.stateBatches, 1);
    if (join()) {
        EXPECT_EQ(counting.writeBatches, 1);
    }
    ASSERT_FALSE(counting.reads.empty());
    // Once for the run, and once more for its read-back when it wrote the file.
    std::set<fs::path> written;
    for (const BackupEntry& entry : NewestSet(backups.path()).entries)
        if (entry.layer && !entry.writtenIds.empty()) written.insert(entry.file);
    ASSERT_FALSE(written.empty());
    for (const auto& [file, count] : counting.reads)
        EXPECT_EQ(count, 1 + static_cast<int>(written.count(file))) << file;
    EXPECT_NE(testing::TreeOf(maps.Root()), before);
    EXPECT_TRUE(RestoreBackupSet(NewestSet(backups.path()), false, disk, backups.path()).restored);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
}

// The disk, telling in order each copy made and each sync of a set's journal.
class CopyAndJournalLog : public ForwardingFileAccess {
public:
    CopyAndJournalLog() : ForwardingFileAccess(disk_) {}
    CopyResult CopyOver(const fs::path& from, const fs::path& to) override {
        events.push_back("copy " + to.parent_path().filename().string());
        return disk_.CopyOver(from, to);
    }
    void SyncFile(const fs::path& file) override {
        if (file.filename() == "journal.jsonl") events.push_back("journal");
        disk_.SyncFile(file);
    }

    std::vector<std::string> events;

private:
    LocalDisk disk_;
};

// A join's copies of map.ini over the sources' basemap.ini are recorded in one durable record
// before the first of them: one sync of the journal, not one for each copy.
TEST(Backup, TheCopiesOfOneTextAreRecordedTogether) {
    MapFixture maps;
    TempDir backups;
    CopyAndJournalLog log;
    RunBackedUp(true, maps, backups.path(), log);
    const auto first = std::find(log.events.begin(), log.events.end(), "copy a");
    ASSERT_NE(first, log.events.end());
    ASSERT_NE(first, log.events.begin());
    EXPECT_EQ(*(first - 1), "journal");
    EXPECT_EQ(std::vector<std::string>(first, first + 3),
              (std::vector<std::string>{"copy a", "copy b", "copy c"}));
}

// The layer table names each directory once; odd names in it must come back as they were,
// from the journal of a stopped run and from the manifest of an ended one alike, and so must
// the files outside the plan that are numbered after the table.
// The disk, but the map files named here hold the given states whatever the disk holds.
class HoldingDisk : public ForwardingFileAccess {
public:
    HoldingDisk() : ForwardingFileAccess(testing::TheDisk()) {}

    bool FileExists(const fs::path& file) override {
        if (gone.count(file)) return false;
        return texts.count(file) || ForwardingFileAccess::FileExists(file);
    }
    std::string ReadBytes(const fs::path& file) override {
        const auto it = texts.find(file);
        return it != texts.end() ? it->second : ForwardingFileAccess::ReadBytes(file);
    }
    int ReadLayerId(const fs::path& file) override {
        const auto it = ids.find(file);
        return it != ids.end() ? it->second : ForwardingFileAccess::ReadLayerId(file);
    }
    LayerState ReadLayerState(const fs::path& file) override {
        const auto it = ids.find(file);
        return it != ids.end() ? LayerState{it->second, true}
                               : ForwardingFileAccess::ReadLayerState(file);
    }

    std::map<fs::path, std::string> texts;
    std::map<fs::path, int> ids;
    std::set<fs::path> gone;
};

TEST(Backup, LayerTableKeepsEveryName) {
    const std::vector<std::string> dirs = {
        "plain",   "with \"quote\"", "back\\slash", "caf\xC3\xA9",
#ifndef _WIN32
        "C\xF4te",  // Latin-1, as old Linux disks hold
#endif
    };
    for (const bool finished : {false, true}) {
        TempDir root, files;
        std::vector<std::pair<fs::path, int>> layers;
        for (std::size_t d = 0; d < dirs.size(); ++d) {
            for (const char* name : {"a.lay", "b \"x\".lay"}) {
                layers.emplace_back(files / dirs[d] / name,
                                    static_cast<int>(100 * d + layers.size()));
            }
        }
        const fs::path text = files / "map.ini", unplanned = files / "other" / "export.cfg";
        const fs::path unplannedLayer = files / "plain" / "late.lay";
        testing::WriteBytes(text, "old\r\n");
        testing::WriteBytes(unplanned, "before\r\n");
        fs::path folder;
        {
            PlannedLayers planned;
            for (const auto& [file, id] : layers) planned.Add(file, {id, true});
            // Most of these names can't be made on Windows: the disk holds them.
            HoldingDisk disk;
            BackupRecorder recorder(disk, root.path(), "rebase", "main");
            std::vector<fs::path> folders = {files.path()};
            for (const auto& dir : dirs) folders.push_back(files / dir);
            recorder.SetPlan(
                {text}, [&]() -> const PlannedLayers& { return planned; }, folders);
            recorder.BeforeText(text, std::string("new\r\n"));
            recorder.BeforeText(unplanned, std::string("first\r\n"));
            for (const auto& [file, id] : layers) recorder.BeforeLayerId(file, id, id + 1);
            recorder.BeforeLayerId(unplannedLayer, 7, 8);
            recorder.BeforeText(unplanned, std::nullopt);
            // After the writes the files hold what the run announced, as its read-back checks.
            disk.texts[text] = "new\r\n";
            disk.gone.insert(unplanned);
            for (const auto& [file, id] : layers) disk.ids[file] = id + 1;
            disk.ids[unplannedLayer] = 8;
            if (finished) recorder.Finish(RunOutcome::Kind::Success);
            folder = recorder.Folder();
        }
        const BackupSet set = LoadBackupSet(testing::TheDisk(), folder);
        ASSERT_EQ(set.entries.size(), layers.size() + 3) << finished;
        auto find = [&](const fs::path& file) {
            auto it = std::find_if(set.entries.begin(), set.entries.end(),
                                   [&](const BackupEntry& entry) { return entry.file == file; });
            EXPECT_NE(it, set.entries.end()) << file;
            return it == set.entries.end() ? BackupEntry{} : *it;
        };
        for (const auto& [file, id] : layers) {
            const BackupEntry entry = find(file);
            EXPECT_TRUE(entry.layer);
            EXPECT_EQ(entry.oldId, id);
            // A single write's record reaches a stopped run's journal with the next one that
            // must be durable.
            EXPECT_EQ(entry.writtenIds, std::vector<int>{id + 1});
        }
        const BackupEntry late = find(unplannedLayer);
        EXPECT_EQ(late.oldId, 7);
        EXPECT_EQ(late.writtenIds, std::vector<int>{8});
        const BackupEntry extra = find(unplanned);
        ASSERT_TRUE(extra.oldText.exists);
        EXPECT_EQ(testing::ReadBytes(folder / extra.oldText.blob), "before\r\n");
        ASSERT_EQ(extra.writtenTexts.size(), 2u);
        EXPECT_EQ(testing::ReadBytes(folder / extra.writtenTexts[0].blob), "first\r\n");
        EXPECT_FALSE(extra.writtenTexts[1].exists);
    }
}

#ifndef _WIN32
TEST(Backup, KeepsFileNamesThatArentUtf8) {
    TempDir root, files;
    const fs::path file = files / "C\xF4te" / "map.ini";  // Latin-1 name, as old Linux disks hold
    testing::WriteBytes(file, "old\r\n");
    {
        BackupRecorder recorder(testing::TheDisk(), root.path(), "layer",
                                file.parent_path().string());
        recorder.BeforeText(file, std::string("new\r\n"));
        testing::WriteBytes(file, "new\r\n");
        recorder.Finish(RunOutcome::Kind::Success);
    }
    BackupSet set = NewestSet(root.path());
    ASSERT_EQ(set.entries.size(), 1u);
    EXPECT_EQ(set.entries[0].file, file);
    EXPECT_EQ(set.mainDir, file.parent_path().string());
    LocalDisk disk;
    EXPECT_TRUE(RestoreBackupSet(set, false, disk, root.path()).restored);
    EXPECT_EQ(testing::ReadBytes(file), "old\r\n");
}
#endif

}  // namespace
}  // namespace quiltera
