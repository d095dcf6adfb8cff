/*
 * Runs the unjoin, and in the last tests the join as well, on temporary workspaces written from
 * the shared map fixture, then compares files, layer identifiers and what the host was told. After
 * an unjoin every listed map references itself in its basemap.ini and has identifiers from 1000,
 * while the main directory takes the reference and export.cfg of map 0. Failures come in two
 * forms, a message with the result false or a thrown Error, and in both the files must be as
 * before.
 */
#include "join/join.h"
#include "tests/support/local_disk.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "error/error.h"
#include "os/path_utf8.h"

#include "tests/join/map_fixture.h"
#include "tests/join/test_doubles.h"

namespace quiltera {
namespace {

using namespace testing;

// The list is passed by reference and the operation may change it, so the tests build a new list
// for each run.
bool Unjoin(const Workspace& ws, StringList& list, RecordingHost& host) {
    LocalDisk disk;
    return UnjoinSourceMaps(ws.Dir("Main"), list, host, disk);
}

// Identifiers are moved as a block: the lowest of a map becomes 1000 and the distances stay. Lakes
// had 2000 and 2003, has 1005 and 1008 after the join, and ends with 1000 and 1003.
void ExpectUnjoined(const Workspace& ws) {
    EXPECT_EQ(ws.Read("Main/map.ini"), UnjoinedMapIni("Coast"));
    for (const char* map : {"Coast", "Hills", "Lakes"})
        EXPECT_EQ(ws.Read(std::string(map) + "/basemap.ini"), UnjoinedMapIni(map)) << map;
    // Map 0's file replaces the joined one; the main directory's own export.cfg from before the
    // join doesn't come back.
    EXPECT_EQ(ws.Read("Main/export.cfg"), kCoastCfg);
    for (const auto& layer : kUnjoinedIds)
        EXPECT_EQ(ws.LayerId(layer.file), layer.id) << layer.file;
}

TEST(Unjoin, ThreeMapsAfterAJoin) {
    Workspace ws;
    WriteMaps(ws);
    StringList joinList = SourceList(ws);
    RecordingHost joinHost;
    LocalDisk disk;
    // ASSERT, because without a finished join the checks below would say nothing about undoing
    // one.
    ASSERT_TRUE(JoinSourceMaps(ws.Dir("Main"), joinList, joinHost, disk));

    StringList list = SourceList(ws);
    // A host of its own, so that the messages, progress and settings count of the join don't mix
    // with those of the unjoin.
    RecordingHost host;
    EXPECT_TRUE(Unjoin(ws, list, host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.settingsRoundTrips, 1);
    ExpectUnjoined(ws);
    ASSERT_TRUE(host.mapIni);
    EXPECT_EQ(host.mapIni->Lines(), UnjoinedMapIni("Coast"));
    // The new main map.ini is shown to the host, but the replaced export.cfg is not.
    EXPECT_FALSE(host.exportCfg);
    EXPECT_EQ(host.progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    // A second unjoin must find everything in place already and leave every file as it is.
    const auto once = ws.Files();
    StringList again = SourceList(ws);
    EXPECT_TRUE(Unjoin(ws, again, host));
    EXPECT_EQ(ws.Files(), once);
}

// Unlike the join, the unjoin doesn't leave the main directory out of the list: it gets a
// basemap.ini and new identifiers like the others.
TEST(Unjoin, TheMainDirectoryListedTakesPart) {
    Workspace ws;
    WriteMaps(ws);
    ws.Layer("Main/m.lay", 40);
    StringList list(Lines{ws.Dir("Coast"), ws.Dir("Main")});
    RecordingHost host;
    EXPECT_TRUE(Unjoin(ws, list, host));
    EXPECT_EQ(ws.Read("Main/basemap.ini"), UnjoinedMapIni("Main"));
    EXPECT_EQ(ws.LayerId("Main/m.lay"), 1000);
    EXPECT_EQ(ws.Read("Main/map.ini"), UnjoinedMapIni("Coast"));
    EXPECT_EQ(ws.Read("Main/export.cfg"), kCoastCfg);

    // Main as map 0: its export.cfg is copied over itself, unchanged.
    StringList mainFirst(Lines{ws.Dir("Main"), ws.Dir("Coast")});
    EXPECT_TRUE(Unjoin(ws, mainFirst, host));
    EXPECT_EQ(ws.Read("Main/map.ini"), UnjoinedMapIni("Main"));
    // Still Coast's content, since the first run above had already copied it here.
    EXPECT_EQ(ws.Read("Main/export.cfg"), kCoastCfg);
}

// A map listed twice, under two spellings, is one folder to the checks before the first write:
// its layer files aren't one file under two names, and the unjoin ends as with the map once.
TEST(Unjoin, AMapListedTwiceIsUnjoinedAsOnce) {
    Workspace once, twice;
    WriteMaps(once);
    WriteMaps(twice);
    StringList single = SourceList(once), repeated = SourceList(twice);
    // The trailing slash makes this a different string for the folder already at the head of the
    // list.
    repeated.Add(twice.Dir("Coast") + "/");
    RecordingHost host;
    EXPECT_TRUE(Unjoin(once, single, host));
    EXPECT_TRUE(Unjoin(twice, repeated, host));
    EXPECT_TRUE(host.messages.empty());
    // The two workspaces can be compared whole because the files written hold folder names, not
    // full paths.
    EXPECT_EQ(twice.Files(), once.Files());
}

// Each expected failure: its message, found before the first write, so that it changes nothing.
TEST(Unjoin, FailuresChangeNothing) {
    struct Case {
        const char* what;
        // Spoils a complete workspace or replaces the list, so that each case differs from a
        // working unjoin by its own change.
        std::function<void(const Workspace&, StringList&)> setUp;
        // A function, since most messages hold paths that are known once the workspace exists.
        std::function<std::string(const Workspace&)> message;
    };
    const Case cases[] = {
        {"no main map.ini",
         [](const Workspace& ws, StringList&) { std::filesystem::remove(ws.Path("Main/map.ini")); },
         [](const Workspace& ws) {
             return "SPLIT FAIL: map.ini doesn't exist in mmo map directory: " + ws.Dir("Main");
         }},
        {"one map left",
         [](const Workspace& ws, StringList& list) {
             // The missing directory is dropped first, which leaves one map where two are needed.
             list = StringList(Lines{ws.Dir("Coast"), ws.Dir("Missing")});
         },
         [](const Workspace&) { return "SPLIT FAIL: less than 2 valid maps selected"; }},
        {"map 1 can't be referenced",
         [](const Workspace& ws, StringList& list) {
             // The folder needs a map.ini to stay in the list; it then fails because its name has
             // no Windows-1252 form for the reference line.
             ws.Write("\xE6\x97\xA5/map.ini", {});
             ws.Layer("\xE6\x97\xA5/x.lay", 7);
             list = StringList(Lines{ws.Dir("Coast"), ws.Dir("\xE6\x97\xA5"), ws.Dir("Lakes")});
         },
         [](const Workspace& ws) {
             return "SPLIT FAIL: error creating ini entry for map " + ws.Dir("\xE6\x97\xA5");
         }},
        {"identifiers of map 1 out of range",
         [](const Workspace& ws, StringList&) {
             // Moving the lowest identifier from 0 to 1000 would take 64600 to 65600, above the
             // 16-bit limit of 65535.
             ws.Layer("Hills/h0.lay", 0);
             ws.Layer("Hills/h9.lay", 64600);
         },
         [](const Workspace& ws) {
             return "SPLIT FAIL: layer identifiers out of range for map " + ws.Dir("Hills");
         }},
        {"map 0's read-only layer file comes after map 1's range",
         [](const Workspace& ws, StringList&) {
             // Two faults at once: the range of map 1 is reported although the read-only file
             // belongs to the earlier map 0. The ranges are therefore checked ahead of the write
             // protection of layer files.
             ws.MakeReadOnly("Coast/c2.lay");
             ws.Layer("Hills/h0.lay", 0);
             ws.Layer("Hills/h9.lay", 64600);
         },
         [](const Workspace& ws) {
             return "SPLIT FAIL: layer identifiers out of range for map " + ws.Dir("Hills");
         }},
        {"map 0 without export.cfg",
         [](const Workspace& ws, StringList&) {
             std::filesystem::remove(ws.Path("Coast/export.cfg"));
         },
         [](const Workspace& ws) {
             // The message counts maps from 1, so its "map 1" is the map 0 of the case's title.
             return "SPLIT FAIL: export.cfg doesn't exist for map 1: " +
                    PathUtf8(ws.Path("Coast") / "export.cfg");
         }},
        {"a read-only main export.cfg",
         [](const Workspace& ws, StringList&) { ws.MakeReadOnly("Main/export.cfg"); },
         [](const Workspace& ws) {
             return "SPLIT FAIL: error copying export.cfg from map 1 to main: " +
                    PathUtf8(ws.Path("Main") / "export.cfg") + ": the file is read-only";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        WriteMaps(ws);
        StringList list = SourceList(ws);
        c.setUp(ws, list);
        // Taken after setUp, so that the files it removed or added don't count as changes of the
        // unjoin.
        const auto before = ws.Files();
        RecordingHost host;
        EXPECT_FALSE(Unjoin(ws, list, host));
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message(ws)});
        EXPECT_FALSE(host.mapIni);
        // Comparing the set of names, not a yes or no, makes a failing test print which files were
        // touched.
        EXPECT_EQ(ChangedFiles(before, ws.Files()), std::set<std::string>{});
    }
}

// A target the disk would refuse, with no message of the operation's own: the error its write
// would give, before the first write.
TEST(JoinAndUnjoin, ReadOnlyTargetsStopTheRunBeforeItsFirstWrite) {
    using Operation = bool (*)(const std::string&, StringList&, JoinHost&, FileAccess&);
    const struct {
        const char* what;
        Operation run;
        const char* map;
        const char* file;
    } cases[] = {
        {"join, main map.ini", JoinSourceMaps, "Main", "map.ini"},
        {"join, main export.cfg", JoinSourceMaps, "Main", "export.cfg"},
        {"unjoin, main map.ini", UnjoinSourceMaps, "Main", "map.ini"},
        {"unjoin, map 0's basemap.ini", UnjoinSourceMaps, "Coast", "basemap.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        WriteMaps(ws);
        const std::string target = std::string(c.map) + "/" + c.file;
        // The fixture has no basemap.ini for Coast, and a file must exist before it can be made
        // read-only.
        if (!std::filesystem::exists(ws.Path(target))) ws.Write(target, {"old"});
        ws.MakeReadOnly(target);
        const auto before = ws.Files();
        StringList list = SourceList(ws);
        RecordingHost host;
        LocalDisk disk;
        try {
            c.run(ws.Dir("Main"), list, host, disk);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write \"" + PathUtf8(ws.Path(c.map) / c.file) +
                                                 "\": the file is read-only");
        }
        // This failure goes up as an exception alone; the host must not be told of it a second
        // time.
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(ws.Files(), before);
    }
}

// The maps dropped for want of a map.ini are told, whether or not the run then succeeds.
TEST(JoinAndUnjoin, MapsLeftOutAreTold) {
    for (const auto run : {JoinSourceMaps, UnjoinSourceMaps}) {
        Workspace ws;
        WriteMaps(ws);
        // An export.cfg alone doesn't make a map: the directory has no map.ini and is dropped.
        ws.Write("Cfg only/export.cfg", kLakesCfg);
        StringList list(Lines{ws.Dir("Coast"), ws.Dir("Cfg only"), ws.Dir("Hills"), ""});
        RecordingHost host;
        LocalDisk disk;
        EXPECT_TRUE(run(ws.Dir("Main"), list, host, disk));
        EXPECT_EQ(host.leftOut, (std::vector<std::string>{ws.Dir("Cfg only"), ""}));

        // With one map left the run fails, yet the dropped directory must have been told before
        // that.
        StringList one(Lines{ws.Dir("Coast"), ws.Dir("Gone")});
        RecordingHost failing;
        EXPECT_FALSE(run(ws.Dir("Main"), one, failing, disk));
        EXPECT_EQ(failing.leftOut, std::vector<std::string>{ws.Dir("Gone")});

        // A new host, because RecordingHost adds to leftOut on every call and would still hold the
        // earlier directories.
        RecordingHost complete;
        StringList all = SourceList(ws);
        EXPECT_TRUE(run(ws.Dir("Main"), all, complete, disk));
        EXPECT_TRUE(complete.leftOut.empty());
    }
}

}  // namespace
}  // namespace quiltera
