#include "join/disk_file_access.h"
#include "join/join.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/join/map_fixture.h"
#include "tests/join/test_doubles.h"

namespace quiltera {
namespace {

using namespace testing;

bool Unjoin(const Workspace& ws, StringList& list, RecordingHost& host) {
    DiskFileAccess disk;
    return UnjoinSourceMaps(ws.Dir("Main"), list, host, disk);
}

void ExpectUnjoined(const Workspace& ws) {
    EXPECT_EQ(ws.Read("Main/map.ini"), UnjoinedMapIni("Coast"));
    for (const char* map : {"Coast", "Hills", "Lakes"})
        EXPECT_EQ(ws.Read(std::string(map) + "/basemap.ini"), UnjoinedMapIni(map)) << map;
    EXPECT_EQ(ws.Read("Main/export.cfg"), kCoastCfg);
    for (const auto& layer : kUnjoinedIds)
        EXPECT_EQ(ws.LayerId(layer.file), layer.id) << layer.file;
}

TEST(Unjoin, ThreeMapsAfterAJoin) {
    Workspace ws;
    WriteMaps(ws);
    StringList joinList = SourceList(ws);
    RecordingHost joinHost;
    DiskFileAccess disk;
    ASSERT_TRUE(JoinSourceMaps(ws.Dir("Main"), joinList, joinHost, disk));

    StringList list = SourceList(ws);
    RecordingHost host;
    EXPECT_TRUE(Unjoin(ws, list, host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.settingsRoundTrips, 1);
    ExpectUnjoined(ws);
    ASSERT_TRUE(host.mapIni);
    EXPECT_EQ(host.mapIni->Lines(), UnjoinedMapIni("Coast"));
    EXPECT_FALSE(host.exportCfg);

    const auto once = ws.Files();
    StringList again = SourceList(ws);
    EXPECT_TRUE(Unjoin(ws, again, host));
    EXPECT_EQ(ws.Files(), once);
}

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
    EXPECT_EQ(ws.Read("Main/export.cfg"), kCoastCfg);
}

// A map listed twice, under two spellings, is one folder to the checks before the first write:
// its layer files aren't one file under two names, and the unjoin ends as with the map once.
TEST(Unjoin, AMapListedTwiceIsUnjoinedAsOnce) {
    Workspace once, twice;
    WriteMaps(once);
    WriteMaps(twice);
    StringList single = SourceList(once), repeated = SourceList(twice);
    repeated.Add(twice.Dir("Coast") + "/");
    RecordingHost host;
    EXPECT_TRUE(Unjoin(once, single, host));
    EXPECT_TRUE(Unjoin(twice, repeated, host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(twice.Files(), once.Files());
}

TEST(Unjoin, FailuresAndWhatTheyLeave) {
    struct Case {
        const char* what;
        std::function<void(const Workspace&, StringList&)> setUp;
        std::function<std::string(const Workspace&)> message;
        std::set<std::string> changed;
    };
    const Case cases[] = {
        {"no main map.ini",
         [](const Workspace& ws, StringList&) { std::filesystem::remove(ws.Path("Main/map.ini")); },
         [](const Workspace&) { return "SPLIT FAIL: map.ini doesn't exist in mmo map directory"; },
         {"Main/map.ini"}},
        {"one map left",
         [](const Workspace& ws, StringList& list) {
             list = StringList(Lines{ws.Dir("Coast"), ws.Dir("Missing")});
         },
         [](const Workspace&) { return "SPLIT FAIL: less than 2 valid maps selected"; },
         {}},
        {"map 1 can't be referenced",
         [](const Workspace& ws, StringList& list) {
             ws.Write("\xE6\x97\xA5/map.ini", {});
             ws.Layer("\xE6\x97\xA5/x.lay", 7);
             list = StringList(Lines{ws.Dir("Coast"), ws.Dir("\xE6\x97\xA5"), ws.Dir("Lakes")});
         },
         [](const Workspace& ws) {
             return "SPLIT FAIL: error creating ini entry for map " + ws.Dir("\xE6\x97\xA5");
         },
         {"\xE6\x97\xA5/map.ini", "\xE6\x97\xA5/x.lay", "Lakes/basemap.ini", "Lakes/l1.lay",
          "Lakes/l2.lay"}},
        {"identifiers of map 1 out of range",
         [](const Workspace& ws, StringList&) {
             ws.Layer("Hills/h0.lay", 0);
             ws.Layer("Hills/h9.lay", 64600);
         },
         [](const Workspace& ws) {
             return "SPLIT FAIL: layer identifiers out of range for map " + ws.Dir("Hills");
         },
         {"Hills/h0.lay", "Hills/h9.lay", "Lakes/basemap.ini", "Lakes/l1.lay", "Lakes/l2.lay"}},
        {"map 0 without export.cfg",
         [](const Workspace& ws, StringList&) {
             std::filesystem::remove(ws.Path("Coast/export.cfg"));
         },
         [](const Workspace&) { return "SPLIT FAIL: export.cfg doesn't exist for map 1"; },
         {"Coast/export.cfg", "Main/map.ini", "Coast/basemap.ini", "Hills/basemap.ini",
          "Lakes/basemap.ini", "Coast/c1.lay", "Coast/c2.lay", "Hills/h1.lay", "Hills/h2.LAY",
          "Lakes/l1.lay", "Lakes/l2.lay"}},
        {"a read-only main export.cfg",
         [](const Workspace& ws, StringList&) { ws.MakeReadOnly("Main/export.cfg"); },
         [](const Workspace&) {
             return "SPLIT FAIL: error copying export.cfg from map 1 to main: the file is read-only";
         },
         {"Main/map.ini", "Coast/basemap.ini", "Hills/basemap.ini", "Lakes/basemap.ini",
          "Coast/c1.lay", "Coast/c2.lay", "Hills/h1.lay", "Hills/h2.LAY", "Lakes/l1.lay",
          "Lakes/l2.lay"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        WriteMaps(ws);
        const auto fixture = ws.Files();
        StringList list = SourceList(ws);
        c.setUp(ws, list);
        RecordingHost host;
        EXPECT_FALSE(Unjoin(ws, list, host));
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message(ws)});
        EXPECT_EQ(ChangedFiles(fixture, ws.Files()), c.changed);
    }
}

}  // namespace
}  // namespace quiltera
