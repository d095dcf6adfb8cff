// The join and the unjoin stop with a clear message, before the run's first write, where going
// on would leave two maps sharing layer identifiers or a map renumbered half-way; and directory
// texts are read as the directories they name.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "join/join.h"
#include "join/map_files.h"
#include "tests/join/map_fixture.h"
#include "tests/join/test_doubles.h"
#include "tests/support/local_disk.h"
#include "tests/temp_dir.h"

namespace quiltera {
namespace {

using namespace testing;
using Operation = bool (*)(const std::string&, StringList&, JoinHost&, FileAccess&);

#ifdef _WIN32
// Failure messages join the folder and the layer file name with the platform's own separator, so
// the expected texts must do the same.
const std::string kSep = "\\";
#else
const std::string kSep = "/";
#endif

// One way to make a run fail. The message is a function, not a text, because it contains folder
// paths that are known only once the case's own workspace exists.
struct Case {
    const char* what;
    std::function<void(const Workspace&, StringList&)> setUp;
    std::function<std::string(const Workspace&)> message;
};

// Runs the operation on a fresh set of maps for each case and expects a refusal that leaves
// nothing behind. Join and unjoin share one signature, so both are tested through here.
void ExpectFailures(Operation run, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        WriteMaps(ws);
        StringList list = SourceList(ws);
        c.setUp(ws, list);
        // Taken after setUp, so the case's own changes to the maps are part of the starting state
        // and only what the run itself writes counts as a change.
        const auto before = ws.Files();
        RecordingHost host;
        LocalDisk disk;
        EXPECT_FALSE(run(ws.Dir("Main"), list, host, disk));
        // Comparing the whole list also proves that the run stops at the first problem: a second
        // message would fail the test.
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message(ws)});
        EXPECT_EQ(ChangedFiles(before, ws.Files()), std::set<std::string>{});
    }
}

void SetId(const Workspace& ws, const char* file, int id) { ws.Layer(file, id); }

// Several cases hold two faults at once to pin down which one is reported: range before clash, and
// clash before a file that can't be written.
TEST(JoinIntegrity, FailuresBeforeTheFirstWrite) {
    const std::vector<Case> cases = {
        {"a read-only layer file of map 1 that must change",
         [](const Workspace& ws, StringList&) { ws.MakeReadOnly("Hills/h2.LAY"); },
         [](const Workspace& ws) {
             return "JOIN FAIL: layer file can't be written: " + ws.Dir("Hills") + kSep + "h2.LAY";
         }},
        {"of several, the first by the bytes of its name",
         [](const Workspace& ws, StringList&) {
             // Both files are read-only. By bytes 'H' (0x48) sorts before 'h' (0x68), so H3.lay is
             // named first; an order that ignored letter case would name h2.LAY.
             SetId(ws, "Hills/H3.lay", 6);
             ws.MakeReadOnly("Hills/h2.LAY");
             ws.MakeReadOnly("Hills/H3.lay");
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: layer file can't be written: " + ws.Dir("Hills") + kSep + "H3.lay";
         }},
        {"a read-only layer file of map 0",
         [](const Workspace& ws, StringList&) { ws.MakeReadOnly("Coast/c2.lay"); },
         [](const Workspace& ws) {
             return "JOIN FAIL: layer file can't be written: " + ws.Dir("Coast") + kSep + "c2.lay";
         }},
        {"map 0 out of range",
         [](const Workspace& ws, StringList&) {
             // Map 0 is moved so that its lowest identifier becomes 1000: 0 gives 1000, but 65000
             // gives 66000, more than the 65535 that the two stored bytes can hold.
             SetId(ws, "Coast/c0.lay", 0);
             SetId(ws, "Coast/c9.lay", 65000);
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: layer identifiers out of range for map " + ws.Dir("Coast");
         }},
        {"map 1 spread wider than its layers meets map 2",  // 1003 1005 and 1005 1008
         [](const Workspace& ws, StringList&) { SetId(ws, "Hills/h2.LAY", 7); },
         [](const Workspace& ws) {
             // A map moves as a whole and keeps its gaps: with h1 going to 1003, the 7 of h2 lands
             // on 1005. Lakes starts at 1005 too, since its start doesn't allow for the gap in
             // Hills, so two layers would share that identifier.
             return "JOIN FAIL: layer identifiers would clash with an earlier map for map " +
                    ws.Dir("Lakes");
         }},
        {"the clash comes before can't be written",
         [](const Workspace& ws, StringList&) {
             SetId(ws, "Hills/h2.LAY", 7);
             ws.MakeReadOnly("Lakes/l1.lay");
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: layer identifiers would clash with an earlier map for map " +
                    ws.Dir("Lakes");
         }},
        {"the range comes before the clash",
         [](const Workspace& ws, StringList&) {
             SetId(ws, "Hills/h2.LAY", 7);
             // Lakes would start at 1005, so 64600 would become 65605, past 65535. Its first layer
             // would also meet the 1005 of h2, yet the range is what gets reported.
             SetId(ws, "Lakes/l0.lay", 0);
             SetId(ws, "Lakes/l9.lay", 64600);
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: layer identifiers out of range for map " + ws.Dir("Lakes");
         }},
        {"the same directory twice",
         [](const Workspace& ws, StringList& list) { list.Add(ws.Dir("Coast") + "/"); },
         [](const Workspace& ws) {
             // The entry is reported as it was written in the list, with its trailing slash,
             // though it was recognised as the same directory.
             return "JOIN FAIL: duplicate entry for map " + ws.Dir("Coast") + "/";
         }},
        {"an entry without map.ini between two of one map",
         [](const Workspace& ws, StringList& list) {
             // The two Coast entries aren't neighbours, so a check that compares an entry only
             // with the one before it would miss them. Gone exists as a folder but has no map.ini.
             list = StringList(Lines{ws.Dir("Coast"), ws.Dir("Gone"), ws.Dir("Coast")});
             std::filesystem::create_directories(ws.Path("Gone"));
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: duplicate entry for map " + ws.Dir("Coast");
         }},
        {"a map without map.ini doesn't count as a duplicate",
         [](const Workspace& ws, StringList& list) {
             // Gone is no valid map, so its second entry is no duplicate either. That leaves Coast
             // alone, and the failure is about the number of maps.
             list = StringList(Lines{ws.Dir("Coast"), ws.Dir("Gone"), ws.Dir("Gone")});
         },
         [](const Workspace&) { return "JOIN FAIL: less than 2 valid maps selected"; }},
    };
    ExpectFailures(JoinSourceMaps, cases);
}

// The unjoin renumbers layer files as well, so it has to find a file it can't write before it
// touches the first map.
TEST(UnjoinIntegrity, FailuresBeforeTheFirstWrite) {
    const std::vector<Case> cases = {
        {"a read-only layer file of map 1 that must change",
         [](const Workspace& ws, StringList&) { ws.MakeReadOnly("Hills/h1.lay"); },
         [](const Workspace& ws) {
             return "SPLIT FAIL: layer file can't be written: " + ws.Dir("Hills") + kSep + "h1.lay";
         }},
        {"a read-only layer file of the last map",
         [](const Workspace& ws, StringList&) { ws.MakeReadOnly("Lakes/l2.lay"); },
         [](const Workspace& ws) {
             // Here the fault sits in the last map; the maps before it must still be unchanged, so
             // the check has to cover the whole list before any write.
             return "SPLIT FAIL: layer file can't be written: " + ws.Dir("Lakes") + kSep + "l2.lay";
         }},
    };
    ExpectFailures(UnjoinSourceMaps, cases);
}

// The first join gives the reference result. After the failed run only the write permission is
// given back, and the files aren't restored, so the rerun works on whatever the failure left.
TEST(JoinIntegrity, ARerunAfterTheCauseIsMendedGivesTheUndisturbedJoin) {
    Workspace ws;
    WriteMaps(ws);
    const auto fixture = ws.Files();
    StringList list = SourceList(ws);
    RecordingHost host;
    LocalDisk disk;
    ASSERT_TRUE(JoinSourceMaps(ws.Dir("Main"), list, host, disk));
    const auto undisturbed = ws.Files();

    ws.Restore(fixture);
    ws.MakeReadOnly("Lakes/l2.lay");
    StringList failing = SourceList(ws);
    EXPECT_FALSE(JoinSourceMaps(ws.Dir("Main"), failing, host, disk));
    std::filesystem::permissions(ws.Path("Lakes/l2.lay"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // The second round joins maps that are joined already, which must change nothing. Each round
    // gets a new list because the join takes it by non-const reference.
    for (int run = 0; run < 2; ++run) {
        StringList again = SourceList(ws);
        EXPECT_TRUE(JoinSourceMaps(ws.Dir("Main"), again, host, disk));
        EXPECT_EQ(ws.Files(), undisturbed) << "run " << run;
    }
}

// The clash test is about equal identifiers, not overlapping ranges: 1003 and 1006 lie across 1005
// and 1008, but no number occurs twice.
TEST(JoinIntegrity, InterleavedRangesWithoutAnEqualIdentifierJoin) {
    Workspace ws;
    WriteMaps(ws);
    SetId(ws, "Hills/h2.LAY", 8);  // 1003 1006 beside Lakes' 1005 1008
    StringList list = SourceList(ws);
    RecordingHost host;
    LocalDisk disk;
    EXPECT_TRUE(JoinSourceMaps(ws.Dir("Main"), list, host, disk));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ws.LayerId("Hills/h2.LAY"), 1006);
    EXPECT_EQ(ws.LayerId("Lakes/l2.lay"), 1008);
}

// Identifiers that already start at 1000 stay as they are, gap included, so read-only files in map
// 0 must not stop the join when nothing in them has to change.
TEST(JoinIntegrity, Map0AlreadyFrom1000IsNotWritten) {
    Workspace ws;
    WriteMaps(ws);
    SetId(ws, "Coast/c1.lay", 1000);
    SetId(ws, "Coast/c2.lay", 1002);
    ws.MakeReadOnly("Coast/c1.lay");
    ws.MakeReadOnly("Coast/c2.lay");
    StringList list = SourceList(ws);
    RecordingHost host;
    FaultyDisk disk;
    EXPECT_TRUE(JoinSourceMaps(ws.Dir("Main"), list, host, disk));
    // Only identifier writes are looked at; writes of other kinds may go to any folder.
    for (const auto& write : disk.writes) {
        if (write.kind == FaultyDisk::Kind::LayerId) {
            EXPECT_NE(write.file.parent_path(), ws.Path("Coast")) << write.file;
        }
    }
    // Shows that the run did renumber the next map, so the loop above didn't pass merely because
    // no identifier was written.
    EXPECT_EQ(ws.LayerId("Hills/h1.lay"), 1003);
}

// The spellings of one directory: as duplicates they stop the join, as the main directory they
// are left out of the working list, and the unjoin takes them as they are.
TEST(JoinIntegrity, OneDirectoryUnderOtherSpellings) {
    Workspace ws;
    WriteMaps(ws);
    // The folder must exist, or the spelling that goes through "sub" and back up would name
    // nothing on systems that walk each part of a path.
    std::filesystem::create_directories(ws.Path("Coast/sub"));
    std::vector<std::string> spellings = {ws.Dir("Coast") + "/", ws.Dir("Coast") + "/.",
                                          ws.Dir("Coast/sub") + "/..",
                                          ws.Dir("Hills") + "/../Coast"};
#ifdef _WIN32
    spellings.push_back(ws.Dir("COAST"));
#else
    // A link can't be matched by tidying the path text; the directories themselves have to be
    // compared.
    std::filesystem::create_directory_symlink(ws.Path("Coast"), ws.Path("link"));
    spellings.push_back(ws.Dir("link"));
#endif
    // Taken after the extra folder and the link are made, as both the check for an unchanged
    // workspace and the restore at the end of each round rely on it.
    const auto fixture = ws.Files();
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling);
        StringList list(Lines{ws.Dir("Coast"), ws.Dir("Hills"), spelling});
        RecordingHost host;
        LocalDisk disk;
        EXPECT_FALSE(JoinSourceMaps(ws.Dir("Main"), list, host, disk));
        EXPECT_EQ(host.messages,
                  std::vector<std::string>{"JOIN FAIL: duplicate entry for map " + spelling});
        EXPECT_EQ(ws.Files(), fixture);

        // With Coast as the main directory, its other spelling is dropped from the working list
        // and only Hills remains.
        EXPECT_EQ(JoinWorkingList(disk, ws.Dir("Coast"), {spelling, ws.Dir("Hills")}).Lines(),
                  Lines{ws.Dir("Hills")});

        // Unlike the join, the unjoin accepts the repeated entry. Coast is then listed twice, and
        // its layer must still end at 1002 rather than be moved a second time.
        StringList unjoinList(Lines{ws.Dir("Coast"), ws.Dir("Hills"), spelling});
        EXPECT_TRUE(UnjoinSourceMaps(ws.Dir("Main"), unjoinList, host, disk));
        EXPECT_EQ(ws.Read("Main/map.ini"), UnjoinedMapIni("Coast"));
        EXPECT_EQ(ws.LayerId("Coast/c2.lay"), 1002);
        // The unjoin has changed the maps, so they are put back before the next spelling is tried.
        ws.Restore(fixture);
    }
#ifndef _WIN32
    // Another letter case is another directory on Linux.
    ws.Write("COAST/map.ini", {"[VERSION]"});
    ws.Write("COAST/export.cfg", kLakesCfg);
    StringList list(Lines{ws.Dir("Coast"), ws.Dir("COAST")});
    RecordingHost host;
    LocalDisk disk;
    EXPECT_TRUE(JoinSourceMaps(ws.Dir("Main"), list, host, disk));
    EXPECT_TRUE(host.messages.empty());
#endif
}

// The references are built from folder names, so a text ending in "/.." or "/." must first be
// resolved; otherwise the dots would end up in the written line instead of Coast or Hills.
TEST(JoinIntegrity, DirectoryTextsAreNormalisedForTheReference) {
    Workspace ws;
    WriteMaps(ws);
    std::filesystem::create_directories(ws.Path("Coast/sub"));
    StringList list(Lines{ws.Dir("Coast/sub") + "/..", ws.Dir("Hills") + "/."});
    RecordingHost host;
    LocalDisk disk;
    ASSERT_TRUE(JoinSourceMaps(ws.Dir("Main"), list, host, disk));
    // References are written with backslashes on every platform, so kSep is not used here.
    const Lines joined{
        "[VERSION]", "V=5",     "",   "[ADD_MAPS_REF]", "0=\\Coast\\map.ini", "1=\\Hills\\map.ini",
        "",          "[OTHER]", "K=1"};
    EXPECT_EQ(ws.Read("Main/map.ini"), joined);

    StringList unjoinList(Lines{ws.Dir("Coast/sub") + "/..", ws.Dir("Hills") + "/."});
    ASSERT_TRUE(UnjoinSourceMaps(ws.Dir("Main"), unjoinList, host, disk));
    // After the unjoin the main map.ini holds the text for the first map of the list, while the
    // second map's text is in a basemap.ini in its own folder.
    EXPECT_EQ(ws.Read("Main/map.ini"), UnjoinedMapIni("Coast"));
    EXPECT_EQ(ws.Read("Hills/basemap.ini"), UnjoinedMapIni("Hills"));
}

// Both operations must refuse an empty main directory, even though "map.ini" appended to it could
// be read as a relative path in the current folder.
TEST(JoinIntegrity, AnEmptyMainDirectoryNamesNoDirectory) {
    const struct {
        Operation run;
        const char* message;
    } operations[] = {
        {JoinSourceMaps, "JOIN FAIL: map.ini doesn't exist in mmo map directory"},
        {UnjoinSourceMaps, "SPLIT FAIL: map.ini doesn't exist in mmo map directory"},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.message);
        Workspace ws;
        WriteMaps(ws);
        const auto fixture = ws.Files();
        // Declared after the workspace, so it is destroyed first, while the folder it refers to
        // still belongs to a live workspace.
        InFolder inMain(ws.Path("Main"));  // a map.ini there must not be taken for the main one
        StringList list = SourceList(ws);
        RecordingHost host;
        LocalDisk disk;
        EXPECT_FALSE(op.run("", list, host, disk));
        EXPECT_EQ(host.messages, std::vector<std::string>{op.message});
        EXPECT_EQ(ws.Files(), fixture);
    }
}

}  // namespace
}  // namespace quiltera
