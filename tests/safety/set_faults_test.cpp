// The backup set's own faults: a cut last journal line is a write that never began, any other
// damage makes the set block the runs it may concern until it is removed, a set that can't be
// closed says so and can be closed later only over maps as its run left them, and pruning never
// takes the set a restore works on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "backup/backup_set.h"
#include "error/error.h"
#include "fileaccess/forwarding_file_access.h"
#include "join/join.h"
#include "join/map_files.h"
#include "os/path_utf8.h"
#include "run/backup_run.h"
#include "run/restore.h"
#include "run/run_plan.h"
#include "tests/operations/core_run.h"
#include "tests/safety/map_fixture.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::MapFixture;
using testing::TempDir;
using testing::Tree;

// The disk, with the backup store's writes failing where `fails` says so (a full backup folder).
class FullStoreDisk : public ForwardingFileAccess {
public:
    using Test = std::function<bool(const fs::path& file, std::string_view bytes)>;
    explicit FullStoreDisk(Test fails) : ForwardingFileAccess(disk_), fails_(std::move(fails)) {}

    // The test sees both the path and the bytes, so a fault can be aimed at one file or at one
    // kind of content. It throws before the disk is reached, so a refused write leaves no partial
    // file behind.
    void WriteNewFile(const fs::path& file, std::string_view bytes) override {
        if (fails_(file, bytes)) throw Error("No space left on device");
        disk_.WriteNewFile(file, bytes);
    }
    void AppendBytes(const fs::path& file, std::string_view bytes) override {
        if (fails_(file, bytes)) throw Error("No space left on device");
        disk_.AppendBytes(file, bytes);
    }

private:
    LocalDisk disk_;
    Test fails_;
};

// One set of maps with its own backup folder. `before` is taken while the workspace is built, so
// it has to stay below `maps`; the tests compare against it to see that a restore undid
// everything.
struct Workspace {
    MapFixture maps;
    TempDir backups;
    LocalDisk disk;
    Tree before = testing::TreeOf(maps.Root());

    StringList List() { return JoinWorkingList(disk, maps.main, maps.Sources()); }
    RunPlan Plan() { return PlanSourceMapsRun(maps.main, List(), disk); }
    // The list is worked out from the real disk, while the join itself reads and writes through
    // `files`. A fault put into `files` therefore can't disturb the preparation.
    bool JoinThrough(FileAccess& files) {
        QuietJoinHost host;
        StringList list = List();
        return JoinSourceMaps(maps.main, list, host, files);
    }
    // A join with its guard and backup set, through `files`.
    Outcome Join(FileAccess& files, bool force = false) {
        return testing::RunCore({"join", maps.main, Plan(), testing::InSets(backups.path(), force)},
                                files, [&](FileAccess& run) { return JoinThrough(run); });
    }
    // A join whose process ends (a kill, a power cut) once every file is written, before its
    // set is closed: the set's folder.
    fs::path StoppedJoin() {
        // The run goes out of scope without being told how it ended, which is what leaves its set
        // open. Calling anything here that finishes it would defeat the tests built on this.
        BackupRun run(disk, "join", maps.main, backups.path());
        run.SetPlan(Plan());
        EXPECT_TRUE(JoinThrough(run.Files()));
        return run.Folder();
    }
    // Relies on the list being ordered newest first, and needs at least one set in the folder:
    // front() of an empty list is undefined.
    BackupSet Newest() { return ListBackupSets(disk, backups.path()).front(); }
};

std::string JournalOf(const fs::path& set) { return testing::ReadBytes(set / "journal.jsonl"); }

TEST(SetFaults, TornLastJournalLineIsAWriteThatNeverBegan) {
    Workspace ws;
    const fs::path set = ws.StoppedJoin();
    // The added text has neither a closing quote nor a line end, as when the power goes in the
    // middle of an append. Only a last line like this is forgiven; with a line end it would count
    // as damage.
    testing::WriteBytes(set / "journal.jsonl", JournalOf(set) + "{\"entry\":99,\"file\":\"/ma");
    const BackupSet listed = ws.Newest();
    EXPECT_EQ(listed.status, SetStatus::Unfinished);
    const RestoreResult restore =
        RestoreBackupSet(LoadBackupSet(ws.disk, set), false, ws.disk, ws.backups.path());
    EXPECT_TRUE(restore.restored);
    EXPECT_EQ(testing::TreeOf(ws.maps.Root()), ws.before);
}

// Each way a set can be damaged makes it block a run on its maps until it is removed.
TEST(SetFaults, DamagedSetBlocksTheRunsItMayConcernUntilRemoved) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& journal)> damage;  // the new journal
        bool cutSummary = false;
    };
    // The position just after the first line end. For "A\nB\n" it is 2, so the first case below
    // yields "A\n{garbage\nB\n".
    const auto firstLine = [](const std::string& journal) { return journal.find('\n') + 1; };
    const std::vector<Case> cases = {
        {"a line amid the journal can't be read",
         [&](const std::string& journal) {
             return journal.substr(0, firstLine(journal)) + "{garbage\n" +
                    journal.substr(firstLine(journal));
         }},
        {"the layer table cut short",
         [](const std::string& journal) {
             // This too leaves the last line cut, yet the set has to count as damaged: without the
             // whole layer table the old identifiers can't be put back, so it isn't the harmless
             // torn entry of the test above.
             const std::size_t table = journal.find("{\"layers\"");
             return journal.substr(0, table + 40);
         }},
        {"the summary cut short", [](const std::string& journal) { return journal; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path set = ws.StoppedJoin();
        testing::WriteBytes(set / "journal.jsonl", c.damage(JournalOf(set)));
        // In this case the journal was written back unchanged, so the cut summary alone must be
        // enough to make the set damaged.
        if (c.cutSummary) testing::WriteBytes(set / "summary.json", "{\"quiltera_backup\":2,\"na");
        // Taken after the stopped join, so it holds joined maps. The refused run has to leave
        // exactly these, neither going on with them nor undoing them.
        const Tree stopped = testing::TreeOf(ws.maps.Root());

        const BackupSet listed = ws.Newest();
        ASSERT_EQ(listed.status, SetStatus::Damaged);
        // A reason is returned when the set can't be restored; no value means that it can.
        EXPECT_TRUE(WhyNotRestorable(listed, ws.disk));
        const Outcome refused = ws.Join(ws.disk);
        ASSERT_TRUE(refused.refusal);
        EXPECT_EQ(refused.refusal->set.name, listed.name);
        EXPECT_NE(DescribeRefusal(*refused.refusal).find("is damaged"), std::string::npos);
        EXPECT_EQ(testing::TreeOf(ws.maps.Root()), stopped);

        // Removing the set is what lifts the block: the same join, over the same maps, now goes
        // through.
        RemoveBackupSet(ws.disk, listed);
        EXPECT_TRUE(ws.Join(ws.disk).Ok());
    }
}

TEST(SetFaults, DamagedSetStaysOutOfTheWayOfOtherMaps) {
    Workspace ws, other;
    const fs::path set = ws.StoppedJoin();
    // The line end makes this a complete line that can't be read, so the set is damaged and not
    // merely torn.
    testing::WriteBytes(set / "journal.jsonl", JournalOf(set) + "{cut\n");
    // Another workspace's run with the same backup folder isn't held up.
    const Outcome run = testing::RunCore(
        {"join", other.maps.main, other.Plan(), testing::InSets(ws.backups.path())}, other.disk,
        [&](FileAccess& files) { return other.JoinThrough(files); });
    EXPECT_FALSE(run.refusal);
    EXPECT_TRUE(run.Ok());
}

TEST(SetFaults, SetThatCantBeClosedSaysSoAndClosesOnceTheMapsAreAsTheRunLeftThem) {
    Workspace ws;
    // Only the manifest fails. The stored texts and the journal, with its note of how the run
    // ended, still reach the folder, so the set knows its run succeeded and can be closed later.
    FullStoreDisk full(
        [](const fs::path& file, std::string_view) { return file.filename() == "manifest.json"; });
    // Caught by hand because the message itself is tested: it has to give the user the exact
    // command, with the name of this set.
    try {
        ws.Join(full);
        ADD_FAILURE() << "a set that couldn't be closed went unsaid";
    } catch (const Error& e) {
        const std::string name = ws.Newest().name;
        EXPECT_NE(std::string(e.what()).find("the maps are as it left them"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("quiltera-cli backups --finish " + name),
                  std::string::npos)
            << e.what();
    }
    const Tree joined = testing::TreeOf(ws.maps.Root());
    BackupSet set = LoadBackupSet(ws.disk, ws.Newest().folder);
    EXPECT_EQ(set.status, SetStatus::Unfinished);
    // Read from the note of the run's end. This is what sets the set apart from one whose run was
    // killed, which is unfinished as well but has no such note.
    EXPECT_EQ(set.ended, "success");
    EXPECT_TRUE(ws.Join(ws.disk).refusal) << "an open set let a run over its maps";

    // Closing checks that the maps are as the run left them.
    const fs::path basemap = ws.maps.Root() / "a" / "basemap.ini";
    const std::string left = testing::ReadBytes(basemap);
    testing::WriteBytes(basemap, "changed since\r\n");
    // The comparison goes by content: one changed file is named, and writing the same bytes back
    // is enough to clear it.
    EXPECT_EQ(FilesNotAsRunLeftThem(set, ws.disk), std::vector<fs::path>{basemap});
    testing::WriteBytes(basemap, left);
    EXPECT_TRUE(FilesNotAsRunLeftThem(set, ws.disk).empty());
    CloseBackupSet(ws.disk, set);
    EXPECT_EQ(ws.Newest().status, SetStatus::Success);
    // This join makes a set of its own, so the closed one is no longer the newest; the restore
    // below therefore loads it by its folder. Joining maps that are joined already leaves them as
    // they were.
    EXPECT_FALSE(ws.Join(ws.disk).refusal);
    EXPECT_EQ(testing::TreeOf(ws.maps.Root()), joined);
    // The closed set restores as any finished one.
    EXPECT_TRUE(
        RestoreBackupSet(LoadBackupSet(ws.disk, set.folder), true, ws.disk, ws.backups.path())
            .restored);
}

TEST(SetFaults, SetThatCantEvenNoteTheRunsEndSaysHowToUndoOrRemoveIt) {
    Workspace ws;
    // Aimed at content and not at a file name: the write that carries the "end" key fails, so the
    // set never learns how its run ended.
    FullStoreDisk full([](const fs::path&, std::string_view bytes) {
        return bytes.find("\"end\"") != std::string_view::npos;
    });
    try {
        ws.Join(full);
        ADD_FAILURE() << "a set that couldn't be closed went unsaid";
    } catch (const Error& e) {
        const std::string name = ws.Newest().name;
        // The message must offer both ways out, restoring the set or removing it by force, since
        // the note that would show a completed run is missing.
        EXPECT_NE(std::string(e.what()).find("quiltera-cli restore " + name), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("--remove " + name + " --force"), std::string::npos)
            << e.what();
    }
    const BackupSet set = LoadBackupSet(ws.disk, ws.Newest().folder);
    EXPECT_EQ(set.status, SetStatus::Unfinished);
    EXPECT_TRUE(set.ended.empty()) << "closing it could hide a stopped run";
    EXPECT_TRUE(RestoreBackupSet(set, false, ws.disk, ws.backups.path()).restored);
    EXPECT_EQ(testing::TreeOf(ws.maps.Root()), ws.before);
}

TEST(SetFaults, RestoringTheOldestOfAFullFolderKeepsItsSet) {
    Workspace ws;
    ASSERT_TRUE(ws.Join(ws.disk).Ok());
    const BackupSet oldest = ws.Newest();
    TempDir notes;
    // Starts at 1 because the join's set is the first. If 3 sets were kept, two more would be
    // added here, which fills the folder without pruning anything yet.
    for (std::size_t i = 1; i < kKeptBackupSets; ++i) {
        BackupRecorder recorder(ws.disk, ws.backups.path(), "rebase", "dir");
        // Must come before the write below, while the file is still as the run finds it: absent in
        // the first round, holding "new" in the later ones.
        recorder.BeforeText(notes / "map.ini", std::string("new"));
        testing::WriteBytes(notes / "map.ini", "new");  // as the run would, for its read-back
        recorder.Finish(RunOutcome::Kind::Success);
    }
    ASSERT_EQ(ListBackupSets(ws.disk, ws.backups.path()).size(), kKeptBackupSets);
    // The restore records a set of its own, which puts the folder one over the limit. The oldest
    // would be pruned then, and that is the very set being restored.
    const RestoreResult restore =
        RestoreBackupSet(LoadBackupSet(ws.disk, oldest.folder), true, ws.disk, ws.backups.path());
    EXPECT_TRUE(restore.restored);
    EXPECT_EQ(testing::TreeOf(ws.maps.Root()), ws.before);
    // Loading it again proves that it survived, and it now names the restore's own set.
    EXPECT_EQ(LoadBackupSet(ws.disk, oldest.folder).restoredBy, ws.Newest().name);
}

TEST(SetFaults, RestoreTakesAwayWhatKilledSavesLeft) {
    Workspace ws;
    const fs::path set = ws.StoppedJoin();
    // Beside a file the join made, which the restore deletes.
    const fs::path left = ws.maps.Root() / "c" / ".basemap.ini.123456.tmp";
    testing::WriteBytes(left, "half a save");
    EXPECT_TRUE(
        RestoreBackupSet(LoadBackupSet(ws.disk, set), false, ws.disk, ws.backups.path()).restored);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(testing::TreeOf(ws.maps.Root()), ws.before);
}

TEST(SetFaults, UnfinishedSetWhoseJournalNamesNoStoredTextRefusesToGuess) {
    Workspace ws;
    const fs::path set = ws.StoppedJoin();
    // As an earlier version's set after a power cut: the stored texts there, their records not.
    const std::string journal = JournalOf(set);
    const std::size_t table = journal.find("{\"layers\"");
    // Keeps the table's line alone, line end included. If it started at 100 and ended at 180, this
    // would take 81 characters.
    testing::WriteBytes(set / "journal.jsonl",
                        journal.substr(table, journal.find('\n', table) + 1 - table));
    const BackupSet loaded = LoadBackupSet(ws.disk, set);
    const auto why = WhyNotRestorable(loaded, ws.disk);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("can't tell which files to put back"), std::string::npos) << *why;
    // The reason has to name the stored text that no journal line explains, so that the user can
    // look at it.
    EXPECT_NE(why->find("0.old"), std::string::npos) << *why;
    EXPECT_THROW(RestoreBackupSet(loaded, false, ws.disk, ws.backups.path()), Error);
}

// A path as the manifest's JSON text holds it.
std::string JsonPath(const fs::path& path) {
    std::string text = "\"";
    // A backslash is doubled, so C:\a becomes "C:\\a". Nothing else is escaped, so the path must
    // hold no quotes or control characters.
    for (const char c : PathUtf8(path)) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text + "\"";
}

// `text` with its first `from` replaced by `to`; a test that finds nothing to craft fails.
std::string Crafted(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Hands the text back unchanged when nothing matched, because replace() at npos would throw
    // and hide the failure noted above.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Sets that would make a restore write outside the maps, or read a stored text from
// elsewhere: each is damaged, so restore refuses it and nothing is written.
TEST(SetFaults, CraftedSetsAreDamagedAndNeverRestored) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& manifest, const fs::path& mapIni,
                                  const fs::path& outside)>
            craft;
    };
    const std::vector<Case> cases = {
        {"a text outside the maps",
         [](const std::string& m, const fs::path& mapIni, const fs::path& outside) {
             // The quotes are part of what is searched for, so a whole JSON string is matched and
             // not the start of a longer path.
             return Crafted(m, JsonPath(mapIni), JsonPath(outside / "victim.txt"));
         }},
        {"a map file's name in a folder the run didn't write",
         [](const std::string& m, const fs::path& mapIni, const fs::path& outside) {
             return Crafted(m, JsonPath(mapIni), JsonPath(outside / "map.ini"));
         }},
        {"a path that climbs out",
         [](const std::string& m, const fs::path& mapIni, const fs::path& outside) {
             // The path begins with a folder the run did write to, so a check of its start alone
             // would let it pass; the ".." parts have to be resolved first.
             return Crafted(m, JsonPath(mapIni),
                            JsonPath(mapIni.parent_path() / ".." / ".." / ".." /
                                     outside.filename() / "map.ini"));
         }},
        {"a layer name that climbs out",
         [](const std::string& m, const fs::path&, const fs::path& outside) {
             return Crafted(
                 m, "\"roads.lay\"",
                 JsonPath(fs::path("..") / ".." / ".." / outside.filename() / "victim.lay"));
         }},
        {"a stored text by an absolute path",
         [](const std::string& m, const fs::path&, const fs::path& outside) {
             // The harm here is in reading: a restore would copy the content of the outside file
             // into the maps.
             return Crafted(m, "\"0.old\"", JsonPath(outside / "secret"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        TempDir outside;
        // The files the cases aim at all exist, so a write to one of them shows up as a change in
        // the comparison at the end.
        testing::WriteBytes(outside / "victim.txt", "keep me");
        testing::WriteBytes(outside / "map.ini", "keep me too");
        testing::WriteBytes(outside / "victim.lay", testing::LayerBytes(7));
        testing::WriteBytes(outside / "secret", "not for the maps");
        const Tree outsideBefore = testing::TreeOf(outside.path());
        ASSERT_TRUE(ws.Join(ws.disk).Ok());
        const fs::path folder = ws.Newest().folder;
        // Taken from the loaded set so that the path is spelled just as the manifest holds it;
        // otherwise Crafted would find nothing to replace.
        const fs::path mapIni = LoadBackupSet(ws.disk, folder).entries.front().file;
        testing::WriteBytes(
            folder / "manifest.json",
            c.craft(testing::ReadBytes(folder / "manifest.json"), mapIni, outside.path()));
        const Tree joined = testing::TreeOf(ws.maps.Root());

        try {
            // Loading and restoring share the try block: either may be the one to refuse, as long
            // as the message says that the set is damaged.
            const BackupSet set = LoadBackupSet(ws.disk, folder);
            RestoreBackupSet(set, true, ws.disk, ws.backups.path());
            ADD_FAILURE() << "a crafted set was restored";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
        }
        EXPECT_EQ(testing::TreeOf(ws.maps.Root()), joined);
        EXPECT_EQ(testing::TreeOf(outside.path()), outsideBefore);
    }
}

}  // namespace
}  // namespace quiltera
