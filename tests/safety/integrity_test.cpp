// What keeps a run from leaving maps inconsistent: a run stopped at any write makes the next
// run on its files refuse until its set is restored, after which the rerun gives exactly the
// undisturbed result; a second run on locked directories refuses; sets put files back where
// they came from, whatever the folder a restore is started in; a backup store that fills up
// stops the run before it changes anything, or says how many files it changed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "backup/backup_set.h"
#include "error/error.h"
#include "join/join.h"
#include "join/map_files.h"
#include "run/backup_run.h"
#include "run/directory_locks.h"
#include "run/restore.h"
#include "run/run_guard.h"
#include "run/run_plan.h"
#include "tests/join/single_call_disk.h"
#include "tests/operations/core_run.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::MapFixture;
using testing::TempDir;
using testing::Tree;

// Thrown where a real process would die. It doesn't derive from Error, so a handler for Error in
// the run can't take it for an ordinary failure.
struct Stopped {};

// The disk, with the run killed right after its write number `stopAt` (from 1); 0 counts.
class KillingDisk : public testing::SingleCallDisk {
public:
    // Zero can count without stopping because Count() increments before it compares, so the first
    // value compared is 1.
    explicit KillingDisk(int stopAt) : stopAt_(stopAt) {}

    // The write is done before it is counted, so the file already has its new content when Stopped
    // is thrown. The overrides below keep the same order.
    void WriteText(const fs::path& file, const StringList& lines) override {
        DiskFileAccess::WriteText(file, lines);
        Count();
    }
    void WriteBytes(const fs::path& file, std::string_view bytes) override {
        DiskFileAccess::WriteBytes(file, bytes);
        Count();
    }
    void RemoveFile(const fs::path& file) override {
        DiskFileAccess::RemoveFile(file);
        Count();
    }
    // When the count stops the run here, the copy is on disk but its result never reaches the
    // caller, as with a process that dies between the two.
    CopyResult CopyOver(const fs::path& from, const fs::path& to) override {
        CopyResult done = DiskFileAccess::CopyOver(from, to);
        Count();
        return done;
    }
    // Goes through SingleCallDisk where the others call DiskFileAccess. The call counts as a write
    // even when it returns false.
    bool StoreLayerId(const LayerIdWrite& write) override {
        const bool done = SingleCallDisk::StoreLayerId(write);
        Count();
        return done;
    }

    // Read by the test after an undisturbed run, to learn how many stopping points there are to
    // try.
    int writes = 0;

private:
    // Equality makes it throw once: anything written after that, for example while the stack
    // unwinds, passes stopAt_ and goes through.
    void Count() {
        if (++writes == stopAt_) throw Stopped{};
    }
    int stopAt_;
};

// A join works on a list drawn up from the main map and the sources together; an unjoin takes the
// sources as they are.
StringList WorkingList(bool join, const MapFixture& maps, FileAccess& files) {
    return join ? JoinWorkingList(files, maps.main, maps.Sources()) : StringList(maps.Sources());
}

// The returned function holds `maps` by reference, so the fixture must outlive it. It draws up the
// working list again on each call, through the file access it is given.
std::function<bool(FileAccess&)> Operation(bool join, const MapFixture& maps) {
    return [join, &maps](FileAccess& files) {
        QuietJoinHost host;
        StringList list = WorkingList(join, maps, files);
        return join ? JoinSourceMaps(maps.main, list, host, files)
                    : UnjoinSourceMaps(maps.main, list, host, files);
    };
}

// Runs a whole operation with its backup set in `root`. The plan is made on the bare disk
// beforehand, while the operation gets its file access from the run.
Outcome RunMaps(bool join, const MapFixture& maps, FileAccess& disk, const fs::path& root,
                bool force = false) {
    return testing::RunCore({join ? "join" : "unjoin", maps.main,
                             PlanSourceMapsRun(maps.main, WorkingList(join, maps, disk), disk),
                             testing::InSets(root, force)},
                            disk, Operation(join, maps));
}

// The run killed after write `k`: its guard goes as the process would, its set is never ended.
void RunKilled(bool join, const MapFixture& maps, int k, const fs::path& root) {
    // Takes the steps of a run one by one instead of through RunCore, so that nothing ends the set
    // once Stopped comes out.
    KillingDisk disk(k);
    const RunPlan plan = PlanSourceMapsRun(maps.main, WorkingList(join, maps, disk), disk);
    RunGuard guard;
    // A refusal here would mean the run never began. The fatal assertion leaves just this helper,
    // so the calling test would still carry on.
    ASSERT_FALSE(guard.Enter(plan, disk, root, false));
    BackupRun backup(disk, join ? "join" : "unjoin", maps.main, root);
    backup.SetPlan(plan);
    // Stopped has to come all the way out of the operation; if something inside swallowed it, the
    // run would go on past the kill and this would fail.
    EXPECT_THROW(Operation(join, maps)(backup.Files()), Stopped);
}

// The parameter is true for a join and false for an unjoin, so each test below runs once for
// either operation.
class StoppedRunTest : public ::testing::TestWithParam<bool> {
protected:
    bool join() const { return GetParam(); }
};

// Counts the writes of one undisturbed run, then repeats the run once for each write, killed right
// after it. Each round checks the refusal, the restore and the rerun against snapshots of the
// whole tree.
TEST_P(StoppedRunTest, RefusesTheRerunUntilRestoredThenGivesTheUndisturbedResult) {
    MapFixture undisturbed;
    TempDir undisturbedRoot;
    KillingDisk counter(0);
    ASSERT_TRUE(RunMaps(join(), undisturbed, counter, undisturbedRoot.path()).Ok());
    const Tree expected = testing::TreeOf(undisturbed.Root());
    const int total = counter.writes;
    // Guards the loop against passing because hardly anything was counted. At least six writes
    // also means that write 6, where a later test kills its run, exists.
    ASSERT_GT(total, 5);

    // The last round counts too: after write `total` the counted writes are done, but the set was
    // never ended, so the rerun must still refuse.
    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE("killed after write " + std::to_string(k) + " of " + std::to_string(total));
        // New maps and a new backup folder for each round, so one round's stopped set can't make
        // the next one refuse.
        MapFixture maps;
        TempDir root;
        const Tree before = testing::TreeOf(maps.Root());
        RunKilled(join(), maps, k, root.path());
        const Tree stopped = testing::TreeOf(maps.Root());

        LocalDisk disk;
        Outcome rerun = RunMaps(join(), maps, disk, root.path());
        // Fatal, because the lines below read through the refusal.
        ASSERT_TRUE(rerun.refusal);
        EXPECT_EQ(rerun.refusal->kind, RunRefusal::Kind::Unfinished);
        EXPECT_EQ(rerun.refusal->set.status, SetStatus::Unfinished);
        EXPECT_EQ(testing::TreeOf(maps.Root()), stopped) << "a refused run wrote";

        // Restores the very set the refusal carries, which shows that the refusal alone is enough
        // to find the way back.
        EXPECT_TRUE(RestoreBackupSet(rerun.refusal->set, false, disk, root.path()).restored);
        EXPECT_EQ(testing::TreeOf(maps.Root()), before);
        rerun = RunMaps(join(), maps, disk, root.path());
        EXPECT_FALSE(rerun.refusal) << "a restored set still counts";
        EXPECT_TRUE(rerun.Ok());
        EXPECT_EQ(testing::TreeOf(maps.Root()), expected);
    }
}

// Both fixtures share one backup folder. The unfinished set in it must block runs on its own
// directories and leave runs on other maps alone.
TEST_P(StoppedRunTest, ForceRunsOverTheStoppedRunAndOtherMapsAreFree) {
    MapFixture maps, others;
    TempDir root;
    RunKilled(join(), maps, 2, root.path());
    LocalDisk disk;
    EXPECT_TRUE(RunMaps(join(), others, disk, root.path()).Ok()) << "another workspace was refused";
    const Outcome forced = RunMaps(join(), maps, disk, root.path(), /*force=*/true);
    EXPECT_FALSE(forced.refusal);
    EXPECT_TRUE(forced.Ok());
}

// Stops a join or unjoin, then stops the restore that undoes it. The next refusal must lead back
// to the first set, and restoring that set again must finish the job.
TEST_P(StoppedRunTest, RestoreStoppedHalfWayIsFinishedByRestoringTheSameSetAgain) {
    MapFixture undisturbed, maps;
    TempDir undisturbedRoot, root;
    LocalDisk disk;
    ASSERT_TRUE(RunMaps(join(), undisturbed, disk, undisturbedRoot.path()).Ok());
    const Tree before = testing::TreeOf(maps.Root());
    RunKilled(join(), maps, 6, root.path());
    // Loaded while it is the only set here. A restore records a set too, so once one has started,
    // front() need not be this one.
    const BackupSet stopped = LoadBackupSet(disk, ListBackupSets(disk, root.path()).front().folder);
    // The restore must need at least two writes, or it would finish and Stopped would never be
    // thrown.
    KillingDisk restoreKilled(2);
    EXPECT_THROW(RestoreBackupSet(stopped, false, restoreKilled, root.path()), Stopped);

    Outcome rerun = RunMaps(join(), maps, disk, root.path());
    ASSERT_TRUE(rerun.refusal);
    // Two stopped runs have now touched these maps. The original set is the one to name, because
    // it holds the states from before anything changed.
    EXPECT_EQ(rerun.refusal->set.name, stopped.name) << "the stopped restore was named";
    const RestoreResult again = RestoreBackupSet(rerun.refusal->set, false, disk, root.path());
    EXPECT_FALSE(again.refusal) << "the stopped restore of the same set stood in the way";
    EXPECT_TRUE(again.restored);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    // The second restore must settle the stopped restore's set as well as the original, or the
    // rerun below would be refused.
    for (const BackupSet& set : ListBackupSets(disk, root.path()))
        EXPECT_FALSE(set.Unfinished()) << set.name;
    EXPECT_TRUE(RunMaps(join(), maps, disk, root.path()).Ok());
    EXPECT_EQ(testing::TreeOf(maps.Root()), testing::TreeOf(undisturbed.Root()));
}

INSTANTIATE_TEST_SUITE_P(JoinAndUnjoin, StoppedRunTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Join" : "Unjoin"; });

// TryLock gives back nothing when it got every directory, and otherwise the one that was busy.
// This is tried with three holders first, then with whole runs.
TEST(DirectoryLocks, SecondHolderIsToldTheBusyDirectoryUntilTheFirstReleases) {
    MapFixture maps;
    const RunPlan plan = [&] {
        LocalDisk disk;
        return PlanSourceMapsRun(maps.main, JoinWorkingList(disk, maps.main, maps.Sources()), disk);
    }();
    const std::vector<fs::path> dirs = PlannedDirectories(plan);
    // The indexes used below depend on this count, so a different plan must end the test here.
    ASSERT_EQ(dirs.size(), 4u);  // main, a, b, c
    DirectoryLocks first(testing::TheDisk()), second(testing::TheDisk());
    // Holding just the third directory lets the second holder get partway through the list before
    // it meets a busy one.
    ASSERT_FALSE(first.TryLock({dirs[2]}));
    EXPECT_EQ(second.TryLock(dirs), dirs[2]);
    // The refused one holds nothing: a third run can take what it had taken.
    DirectoryLocks third(testing::TheDisk());
    EXPECT_FALSE(third.TryLock({dirs[0], dirs[1]}));
    // Both other holders have to let go before the second can take all four: this one has the
    // first two directories, `first` has the third.
    third.Release();
    first.Release();
    // `second` keeps these locks to the end of the test, which is what makes the join on `maps`
    // below busy.
    EXPECT_FALSE(second.TryLock(dirs));

    MapFixture copy;  // another copy of the maps is another set of directories
    LocalDisk disk;
    TempDir root;
    EXPECT_TRUE(
        testing::RunCore(
            {"join", copy.main,
             PlanSourceMapsRun(copy.main, JoinWorkingList(disk, copy.main, copy.Sources()), disk),
             testing::InSets(root.path())},
            disk, Operation(true, copy))
            .Ok());
    // Uses the plan made at the start, whose directories `second` still holds. The join on the
    // copy went through under the same conditions, so the locks go by directory.
    const Outcome busy = testing::RunCore({"join", maps.main, plan, testing::InSets(root.path())},
                                          disk, Operation(true, maps));
    ASSERT_TRUE(busy.refusal);
    EXPECT_EQ(busy.refusal->kind, RunRefusal::Kind::Busy);
    EXPECT_NE(DescribeRefusal(*busy.refusal).find("is busy"), std::string::npos);
}

// The process's working folder changed for one scope.
class InFolder {
public:
    // The old folder is remembered before the change. The working folder belongs to the whole
    // process, so two of these must nest or follow one another.
    explicit InFolder(const fs::path& folder) : old_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

// Joins maps named by relative paths, then restores from a folder where those same paths lead to
// another copy. The files must go back to the first maps, and the copy must stay as it was.
TEST(RestoreAnywhere, PutsFilesBackWhereTheRunFoundThemNotInTheFolderItRunsIn) {
    MapFixture maps, copy;
    TempDir root;
    const Tree before = testing::TreeOf(maps.Root());
    const Tree copyBefore = testing::TreeOf(copy.Root());
    {
        InFolder in(maps.dir.path());  // the run names its maps relative to here
        LocalDisk disk;
        const std::vector<std::string> sources = {"maps/a", "maps/b", "maps/c"};
        StringList list = JoinWorkingList(disk, "maps/main", sources);
        ASSERT_TRUE(
            testing::RunCore({"join", "maps/main", PlanSourceMapsRun("maps/main", list, disk),
                              testing::InSets(root.path())},
                             disk,
                             [&](FileAccess& files) {
                                 QuietJoinHost host;
                                 return JoinSourceMaps("maps/main", list, host, files);
                             })
                .Ok());
    }
    // Makes sure the join changed something, since the comparison after the restore would
    // otherwise hold without any restore.
    ASSERT_NE(testing::TreeOf(maps.Root()), before);
    InFolder in(copy.dir.path());  // holds maps/main ... too
    // Loaded with the new working folder in place, so a path kept as "maps/main" would now lead
    // into the copy.
    BackupSet set = LoadBackupSet(testing::TheDisk(),
                                  ListBackupSets(testing::TheDisk(), root.path()).front().folder);
    for (const BackupEntry& entry : set.entries)
        EXPECT_TRUE(entry.file.is_absolute()) << entry.file;
    LocalDisk disk;
    EXPECT_TRUE(RestoreBackupSet(set, false, disk, root.path()).restored);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    // Were the entries resolved against the working folder, the old texts would have landed here.
    EXPECT_EQ(testing::TreeOf(copy.Root()), copyBefore);
}

// A set as the first format wrote it: pretty manifest, entries inside, paths as given.
fs::path FirstFormatSet(const fs::path& root, const std::string& name, const fs::path& file) {
    const fs::path folder = root / name;
    testing::WriteBytes(folder / "0.old", "old\r\n");
    testing::WriteBytes(folder / "0.new1", "new\r\n");
    // Forward slashes on every platform: a Windows backslash pasted into the JSON below would read
    // as an escape.
    std::string path = file.generic_string();
    testing::WriteBytes(
        folder / "manifest.json",
        "{\n  \"quiltera_backup\": 1,\n  \"name\": \"" + name +
            "\",\n  \"operation\": \"layer\",\n  \"time\": \"2026-01-02 03:04:05\",\n"
            "  \"created_ms\": 1767322245000,\n  \"main_dir\": \"m\",\n"
            "  \"status\": \"success\",\n  \"entries\": [{\"file\": \"" +
            path + "\", \"kind\": \"text\", \"old\": \"0.old\", \"new\": [\"0.new1\"]}]\n}\n");
    return folder;
}

// Lists two sets in the first format and one damaged one, then tries to restore each kind. An
// absolute path can be put back; a relative one no longer says which folder it was relative to.
TEST(BackupFormats, EarlierSetsRestoreWithAbsolutePathsAndRefuseRelativeOnes) {
    TempDir root, files;
    const fs::path file = files / "export.cfg";
    // The file holds the text the set records as written last, so it looks untouched since that
    // run.
    testing::WriteBytes(file, "new\r\n");
    FirstFormatSet(root.path(), "20260102-030405-000-layer", file);
    FirstFormatSet(root.path(), "20260102-030406-000-layer", "maps/main/export.cfg");
    // JSON cut off in the middle of a key, as a write that broke off would leave it.
    testing::WriteBytes(root / "20260102-030407-000-join" / "summary.json", "{\"quiltera_b");

    const std::vector<BackupSet> sets = ListBackupSets(testing::TheDisk(), root.path());
    // Newest name first, as the expected list shows: the set of 03:04:07, then :06, then :05. The
    // two whole sets carry the same created_ms.
    ASSERT_EQ(sets.size(), 3u);
    std::vector<std::string> statuses;
    for (const BackupSet& set : sets) statuses.push_back(set.name + " " + StatusText(set.status));
    EXPECT_EQ(statuses, (std::vector<std::string>{"20260102-030407-000-join damaged",
                                                  "20260102-030406-000-layer success",
                                                  "20260102-030405-000-layer success"}));
    LocalDisk disk;
    const BackupSet relative = LoadBackupSet(disk, sets[1].folder);
    ASSERT_TRUE(WhyNotRestorable(relative, disk));
    // The reason has to name the path, so the reader learns which entry can't be placed.
    EXPECT_NE(WhyNotRestorable(relative, disk)->find("maps/main/export.cfg"), std::string::npos);
    // Passing true, where the other restores here pass false, doesn't get a relative path
    // restored.
    EXPECT_THROW(RestoreBackupSet(relative, true, disk, root.path()), Error);
    EXPECT_THROW(LoadBackupSet(disk, sets[0].folder), Error);

    // A damaged set that names no directory may have touched any file: it stands in the way
    // until it is removed.
    const RestoreResult refused =
        RestoreBackupSet(LoadBackupSet(disk, sets[2].folder), false, disk, root.path());
    ASSERT_TRUE(refused.refusal);
    // The refusal names the damaged set, not the healthy one that was asked for.
    EXPECT_EQ(refused.refusal->set.name, sets[0].name);
    EXPECT_EQ(testing::ReadBytes(file), "new\r\n");
    // Once the damaged set is gone the same restore goes through, which shows that nothing else
    // was blocking it.
    RemoveBackupSet(disk, sets[0]);
    EXPECT_TRUE(
        RestoreBackupSet(LoadBackupSet(disk, sets[2].folder), false, disk, root.path()).restored);
    EXPECT_EQ(testing::ReadBytes(file), "old\r\n");
}

// Adds 21 finished sets to a damaged and an unfinished one. Pruning must cut the finished ones to
// kKeptBackupSets without counting or removing the other two.
TEST(BackupFormats, PruningKeepsDamagedAndUnfinishedSets) {
    TempDir root, files;
    testing::WriteBytes(root / "20000101-000000-000-join" / "summary.json", "not json");
    fs::path unfinished;
    {
        // The recorder leaves its scope without Finish, so its set stays unfinished, as a killed
        // run's would.
        BackupRecorder recorder(testing::TheDisk(), root.path(), "join", "main");
        recorder.BeforeText(files / "stopped" / "map.ini", std::string("x"));
        unfinished = recorder.Folder();
    }
    for (int i = 0; i < 21; ++i) {
        BackupRecorder recorder(testing::TheDisk(), root.path(), "rebase", "dir");
        recorder.BeforeText(files / "note" / "map.ini", std::string("new"));
        testing::WriteBytes(files / "note" / "map.ini",
                            "new");  // as the run would, for its read-back
        // Failure still ends a set, so these may be pruned although their runs didn't succeed.
        recorder.Finish(RunOutcome::Kind::Failure);
    }
    const std::vector<BackupSet> sets = ListBackupSets(testing::TheDisk(), root.path());
    EXPECT_EQ(sets.size(), kKeptBackupSets + 2);
    EXPECT_TRUE(fs::exists(root / "20000101-000000-000-join")) << "a damaged set was pruned";
    EXPECT_TRUE(fs::exists(unfinished)) << "the only way back for a stopped run was pruned";
}

TEST(BackupFormats, ManifestIsOneCompactTableOfLayerFiles) {
    MapFixture maps;
    TempDir root;
    LocalDisk disk;
    ASSERT_TRUE(RunMaps(false, maps, disk, root.path()).Ok());
    const fs::path folder = ListBackupSets(disk, root.path()).front().folder;
    const std::string manifest = testing::ReadBytes(folder / "manifest.json");
    // The first newline found is the last character, so the manifest is a single line.
    EXPECT_EQ(manifest.find('\n'), manifest.size() - 1) << manifest;
    // Each directory once: the layer files are rows under it.
    const std::string dir = (maps.Root() / "a").string();
    EXPECT_EQ(manifest.find(dir + "/roads.lay"), std::string::npos) << manifest;
    // A row gives the file name, the identifier before and the one after: map a's roads.lay goes
    // from 40 to 1000.
    EXPECT_NE(manifest.find("[\"roads.lay\",40,1000]"), std::string::npos) << manifest;
    const BackupSet set = LoadBackupSet(disk, folder);
    EXPECT_EQ(set.fileCount, set.entries.size());
    // A finished set keeps no journal beside its manifest.
    EXPECT_FALSE(fs::exists(folder / "journal.jsonl"));
}

// The disk, with the backup store unable to take any new text after the run's first write:
// the stored old states stay readable.
class StoreFillsAfterFirstWrite : public LocalDisk {
public:
    explicit StoreFillsAfterFirstWrite(const fs::path& root) : root_(root) {}

    // The write itself succeeds and the store fills afterwards, so the run gets to change a file
    // before a new stored text is refused. Removals and layer identifier writes aren't overridden
    // here.
    void WriteText(const fs::path& file, const StringList& lines) override {
        DiskFileAccess::WriteText(file, lines);
        Fill();
    }
    void WriteBytes(const fs::path& file, std::string_view bytes) override {
        DiskFileAccess::WriteBytes(file, bytes);
        Fill();
    }
    CopyResult CopyOver(const fs::path& from, const fs::path& to) override {
        CopyResult done = DiskFileAccess::CopyOver(from, to);
        Fill();
        return done;
    }

private:
    void Fill() {
        // A directory where a stored text would go can't be replaced, not even by root.
        std::error_code stored;  // those written already stay as they are
        // Blocks the names 0.new1 to 19.new1 in each set's folder. Where a text or directory
        // already has the name, the error goes into `stored` instead of being thrown, so this can
        // run after each write.
        for (const auto& set : fs::directory_iterator(root_))
            for (int i = 0; i < 20; ++i)
                fs::create_directory(set.path() / (std::to_string(i) + ".new1"), stored);
    }
    fs::path root_;
};

TEST(BackupsFirst, StoreThatFillsMidRunStopsItSayingHowManyFilesChangedAndHowBack) {
    MapFixture maps;
    TempDir root;
    const Tree before = testing::TreeOf(maps.Root());
    StoreFillsAfterFirstWrite disk(root.path());
    try {
        RunMaps(true, maps, disk, root.path());
        // Reached only when no Error came. Without it, a run that ignored the full store would
        // pass this part unnoticed.
        ADD_FAILURE() << "the run went on without its backup";
    } catch (const Error& e) {
        const std::string name = ListBackupSets(disk, root.path()).front().name;
        // The copies of map.ini share its stored text: the store is first asked for a new one
        // by export.cfg, after map.ini, three basemap.ini and six layer files.
        EXPECT_NE(std::string(e.what()).find("after changing 10 files:"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("quiltera-cli restore " + name), std::string::npos)
            << e.what();
    }
    const BackupSet set = LoadBackupSet(disk, ListBackupSets(disk, root.path()).front().folder);
    EXPECT_TRUE(set.Unfinished());
    // A plain disk for the way back: the filling one would go on putting directories into the sets
    // under `root`, the restore's own included.
    LocalDisk plain;
    EXPECT_TRUE(RestoreBackupSet(set, false, plain, root.path()).restored);
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
}

TEST(BackupsFirst, FullStoreFromTheFirstWriteOnChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a tmpfs";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    TempDir place;
    const fs::path root = place / "backups";
    // The folder must exist before a file system can be mounted on it.
    fs::create_directories(root);
    // The store holds 64 KiB, while export.cfg below is padded with 200 * 1024 = 204800
    // semicolons, so its old state can't fit whatever else is stored.
    if (::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    MapFixture maps;
    // Old states bigger than the store: the small map.ini would fit, export.cfg doesn't.
    testing::WriteBytes(maps.Root() / "main" / "export.cfg",
                        "[LAYERS]\r\nNUMBER=0\r\n" + std::string(200 * 1024, ';') + "\r\n");
    // Taken after the large export.cfg is in place, so that the file counts as part of the state
    // to be kept.
    const Tree before = testing::TreeOf(maps.Root());
    LocalDisk disk;
    try {
        RunMaps(true, maps, disk, root);
        ADD_FAILURE() << "the run went on without its backup";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("was not changed and the run stopped: can't write"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);
    // The set whose old state couldn't be stored must be gone too. Left behind, it would stand as
    // an unfinished set with nothing to restore from.
    EXPECT_TRUE(ListBackupSets(disk, root).empty()) << "a set without its old states was left";
    ::umount(root.c_str());
#endif
}

}  // namespace
}  // namespace quiltera
