/*
 * Runs JoinSourceMaps on files in a Workspace and compares what it leaves on disk, in the map list
 * and in the host with fixed expectations. A test writes the fixture maps, alters what it needs
 * and then calls Join, which supplies the Main directory and a disk. The RecordingHost keeps
 * messages, progress and the joined texts, so a reported failure (false and a message) can be told
 * from a thrown ConversionError. Tests that expect no change take their snapshot after the set-up
 * and before the join, so their own edits don't count as changes.
 */
#include "join/join.h"
#include "tests/support/local_disk.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "error/error.h"
#include "tests/join/map_fixture.h"
#include "tests/join/test_doubles.h"

namespace quiltera {
namespace {

using namespace testing;

// The list goes in by reference because the join edits it: maps without a map.ini are gone from it
// afterwards. A ConversionError isn't caught here and reaches the test.
bool Join(const Workspace& ws, StringList& list, RecordingHost& host) {
    LocalDisk disk;
    return JoinSourceMaps(ws.Dir("Main"), list, host, disk);
}

// The end state after joining the whole fixture. Source maps receive the joined map.ini as their
// basemap.ini, so one expected text serves four files.
void ExpectJoined(const Workspace& ws) {
    EXPECT_EQ(ws.Read("Main/map.ini"), kJoinedMapIni);
    for (const char* map : {"Coast", "Hills", "Lakes"})
        EXPECT_EQ(ws.Read(std::string(map) + "/basemap.ini"), kJoinedMapIni) << map;
    EXPECT_EQ(ws.Read("Main/export.cfg"), kJoinedCfg);
    // Identifiers are stored inside the layer files, so they are read back from disk rather than
    // from a configuration text.
    for (const auto& layer : kJoinedIds) EXPECT_EQ(ws.LayerId(layer.file), layer.id) << layer.file;
}

TEST(Join, ThreeMaps) {
    Workspace ws;
    WriteMaps(ws);
    StringList list = SourceList(ws);
    RecordingHost host;
    EXPECT_TRUE(Join(ws, list, host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.settingsRoundTrips, 1);
    ExpectJoined(ws);
    // ASSERT rather than EXPECT, because both are dereferenced below and the test has to stop here
    // if the host was given nothing.
    ASSERT_TRUE(host.mapIni && host.exportCfg);
    EXPECT_EQ(host.mapIni->Lines(), kJoinedMapIni);
    EXPECT_EQ(host.exportCfg->Lines(), kJoinedCfg);
    // One report per map, counted from 1, so the last one equals the total.
    EXPECT_EQ(host.progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    // The source maps' own export.cfg and map.ini are never written.
    EXPECT_EQ(ws.Read("Hills/export.cfg"), kHillsCfg);
    EXPECT_EQ(ws.Read("Hills/map.ini"), Lines{"[VERSION]"});

    // Again: the same files.
    const auto once = ws.Files();
    // A fresh list, as the first join may have edited the other. The files stay equal only if old
    // references are replaced instead of added to, export.cfg isn't merged on top of its earlier
    // result, and identifiers already in place keep their values.
    StringList again = SourceList(ws);
    EXPECT_TRUE(Join(ws, again, host));
    EXPECT_EQ(ws.Files(), once);
}

TEST(Join, MapsWithoutMapIniAreDropped) {
    Workspace ws;
    WriteMaps(ws);
    ws.Write("Empty/export.cfg", kHillsCfg);
    // Empty has an export.cfg but no map.ini, and Missing has no files at all; both are dropped
    // without failing the join, since two maps remain.
    StringList list(Lines{ws.Dir("Empty"), ws.Dir("Coast"), ws.Dir("Missing"), ws.Dir("Hills")});
    RecordingHost host;
    EXPECT_TRUE(Join(ws, list, host));
    EXPECT_EQ(list.Lines(), (Lines{ws.Dir("Coast"), ws.Dir("Hills")}));
    // References are numbered after the drop: Coast moves from index 1 of the given list to 0, and
    // Hills from 3 to 1.
    EXPECT_EQ(ws.Read("Main/map.ini"),
              (Lines{"[VERSION]", "V=5", "", "[ADD_MAPS_REF]", "0=\\Coast\\map.ini",
                     "1=\\Hills\\map.ini", "", "[OTHER]", "K=1"}));
    EXPECT_FALSE(std::filesystem::exists(ws.Path("Empty/basemap.ini")));
}

// Covers where the reference section is put when map.ini lacks one, and how far old entries are
// removed when it has one.
TEST(Join, MapIniWithoutReferenceSection) {
    struct Case {
        const char* what;
        Lines before, after;
    };
    // Without [VERSION] the section goes to the top, after an added blank line. With it, the
    // section follows the header's key lines: after "V=1" come a new blank line, the header and
    // two entries, and the blank line that was already there ends up below them. In the last case
    // removal starts under the header and ends at "[X]", so "1=\B\map.ini" further down survives.
    const Case cases[] = {
        {"no [ADD_MAPS_REF], no [VERSION]",
         {"A=1"},
         {"", "[ADD_MAPS_REF]", "0=\\Coast\\map.ini", "1=\\Hills\\map.ini", "A=1"}},
        {"[VERSION], a key line and a blank line",
         {"[VERSION]", "V=1", "", "[X]"},
         {"[VERSION]", "V=1", "", "[ADD_MAPS_REF]", "0=\\Coast\\map.ini", "1=\\Hills\\map.ini", "",
          "[X]"}},
        {"[VERSION] with two key lines keeps both",
         {"[VERSION]", "V=1", "W=2", "[MAP]", "K=1"},
         {"[VERSION]", "V=1", "W=2", "", "[ADD_MAPS_REF]", "0=\\Coast\\map.ini",
          "1=\\Hills\\map.ini", "[MAP]", "K=1"}},
        {"[VERSION] as the last line",
         {"A=1", "[VERSION]"},
         {"A=1", "[VERSION]", "", "[ADD_MAPS_REF]", "0=\\Coast\\map.ini", "1=\\Hills\\map.ini"}},
        {"a line that is no entry stops the removal",
         {"[ADD_MAPS_REF]", "0=\\A\\map.ini", "[X]", "1=\\B\\map.ini"},
         {"[ADD_MAPS_REF]", "0=\\Coast\\map.ini", "1=\\Hills\\map.ini", "[X]", "1=\\B\\map.ini"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        WriteMaps(ws);
        // Replaces the fixture's map.ini, so it has to come after WriteMaps.
        ws.Write("Main/map.ini", c.before);
        StringList list(Lines{ws.Dir("Coast"), ws.Dir("Hills")});
        RecordingHost host;
        EXPECT_TRUE(Join(ws, list, host));
        EXPECT_EQ(ws.Read("Main/map.ini"), c.after);
        // The basemap.ini holds the text with the new references, not the one the join started
        // from.
        EXPECT_EQ(ws.Read("Hills/basemap.ini"), c.after);
    }
}

// The path of a map's export.cfg as a message names it.
std::string Cfg(const Workspace& ws, const char* map) {
    return PathUtf8(ws.Path(map) / "export.cfg");
}

// Each expected failure: its message, found before the first write, so that it changes nothing.
TEST(Join, FailuresChangeNothing) {
    // One way to break the fixture. The message is a function because it contains workspace paths,
    // which aren't known until the workspace exists.
    struct Case {
        const char* what;
        std::function<void(const Workspace&, StringList&)> setUp;
        std::function<std::string(const Workspace&)> message;
        int settingsRoundTrips = 1;  // right after the maps without map.ini are dropped
    };
    const Case cases[] = {
        {"no main map.ini",
         [](const Workspace& ws, StringList&) { std::filesystem::remove(ws.Path("Main/map.ini")); },
         [](const Workspace& ws) {
             return "JOIN FAIL: map.ini doesn't exist in mmo map directory: " + ws.Dir("Main");
         },
         0},
        {"one map left",
         [](const Workspace& ws, StringList& list) {
             // Two maps are listed and one is then dropped for its missing map.ini, so the minimum
             // of two is checked against what remains, not against the list as given.
             std::filesystem::remove(ws.Path("Hills/map.ini"));
             list = StringList(Lines{ws.Dir("Coast"), ws.Dir("Hills")});
         },
         [](const Workspace&) { return "JOIN FAIL: less than 2 valid maps selected"; }},
        {"a map that can't be referenced",
         [](const Workspace& ws, StringList& list) {
             // The map gets an empty map.ini so that it isn't dropped; the join then fails on its
             // name, which lies outside ASCII.
             ws.Write("\xE6\x97\xA5/map.ini", {});
             list.Add(ws.Dir("\xE6\x97\xA5"));
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: error creating ini name for map 1: " + ws.Dir("\xE6\x97\xA5");
         }},
        {"a read-only basemap.ini",
         [](const Workspace& ws, StringList&) {
             ws.Write("Hills/basemap.ini", {"old"});
             ws.MakeReadOnly("Hills/basemap.ini");
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: error copying basemap.ini name for map " + ws.Dir("Hills") +
                    ": the file is read-only";
         }},
        {"a map without export.cfg",
         [](const Workspace& ws, StringList&) {
             std::filesystem::remove(ws.Path("Lakes/export.cfg"));
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: export.cfg doesn't exist for map " + ws.Dir("Lakes");
         }},
        {"layers of map 2",
         [](const Workspace& ws, StringList&) {
             // There is no [LAYERS] section, while the other sections are present with counts of
             // 0, so the layers step is the one that fails.
             ws.Write("Lakes/export.cfg",
                      {"[GROUPS]", "NUMBER=0", "[POI]", "", "", "CAT_NUMBER=0"});
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: error combining layers: " + Cfg(ws, "Lakes");
         }},
        {"groups of map 2",
         [](const Workspace& ws, StringList&) {
             // Here [LAYERS] is present and [GROUPS] is missing, which lets the layers step pass
             // and the groups step fail.
             ws.Write("Lakes/export.cfg",
                      {"[LAYERS]", "NUMBER=0", "[POI]", "", "", "CAT_NUMBER=0"});
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: error combining groups: " + Cfg(ws, "Lakes");
         }},
        {"poi of map 1",
         [](const Workspace& ws, StringList&) {
             // The count promises one category, but the file ends right after it.
             ws.Write("Hills/export.cfg", {"[LAYERS]", "NUMBER=0", "[GROUPS]", "NUMBER=0", "[POI]",
                                           "", "", "CAT_NUMBER=1"});
         },
         [](const Workspace& ws) { return "JOIN FAIL: error combining poi: " + Cfg(ws, "Hills"); }},
        {"poi of map 0, header last",
         [](const Workspace& ws, StringList&) {
             // Keeps indexes 0 to 12, which end with the [POI] header. The count line belongs
             // three lines below it, at index 15, and is cut off.
             Lines cfg(kCoastCfg.begin(), kCoastCfg.begin() + 13);
             ws.Write("Coast/export.cfg", cfg);
         },
         [](const Workspace& ws) { return "JOIN FAIL: error combining poi: " + Cfg(ws, "Coast"); }},
        {"identifiers of map 2 out of range",
         [](const Workspace& ws, StringList&) {
             // The smallest identifier of a map moves to its base and the others keep their
             // distance. With a smallest of 0 the shift is the whole base, 1005, so 64600 would
             // become 65605, above the limit of 65535.
             ws.Layer("Lakes/l0.lay", 0);
             ws.Layer("Lakes/l3.lay", 64600);  // 1005 + 64600 doesn't fit 16 bits
         },
         [](const Workspace& ws) {
             return "JOIN FAIL: layer identifiers out of range for map " + ws.Dir("Lakes");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        WriteMaps(ws);
        StringList list = SourceList(ws);
        c.setUp(ws, list);
        // Taken after setUp, so the deliberate damage isn't reported as a change made by the join.
        const auto before = ws.Files();
        RecordingHost host;
        EXPECT_FALSE(Join(ws, list, host));
        // Comparing the whole vector also proves that the join stops at its first failure and
        // reports nothing else.
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message(ws)});
        EXPECT_EQ(host.settingsRoundTrips, c.settingsRoundTrips);
        EXPECT_FALSE(host.mapIni);
        EXPECT_FALSE(host.exportCfg);
        // Comparing sets of changed files makes a failed check print their names.
        EXPECT_EQ(ChangedFiles(before, ws.Files()), std::set<std::string>{});
    }
}

// A malformed count isn't one of the reported failures: it leaves the join as an exception, with
// no message to the host, and still before anything is written.
TEST(Join, ACountThatIsNoNumberStopsTheJoin) {
    Workspace ws;
    WriteMaps(ws);
    Lines cfg = kHillsCfg;
    cfg[10] = "CAT_NUMBER=one";
    ws.Write("Hills/export.cfg", cfg);
    const auto fixture = ws.Files();
    StringList list = SourceList(ws);
    RecordingHost host;
    EXPECT_THROW(Join(ws, list, host), ConversionError);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ws.Files(), fixture);
}

// The message names the file and its line: map 0's count lines by their place in its file,
// though entries merged above them stand in the merged configuration by then.
TEST(Join, ACountThatIsNoNumberIsToldWithItsFileAndLine) {
    struct Case {
        const char* map;
        int line;  // index in the map's export.cfg
        const char* text;
        const char* shown;
    };
    // The values fail in different ways: no digits, digits too large for an int, a control
    // character after the digit, and a blank between two digits. The quoted text drops the leading
    // tab and shows the control character as an escape.
    const Case cases[] = {
        {"Hills", 10, "CAT_NUMBER=one", "\"one\""},
        {"Lakes", 1, "NUMBER=99999999999", "\"99999999999\""},
        {"Coast", 3, "NUMBER=x", "\"x\""},
        {"Coast", 9, "NUMBER=\t1\x01", "\"1\\x01\""},
        {"Coast", 15, "CAT_NUMBER=1 1", "\"1 1\""},
    };
    const std::map<std::string, Lines> cfgs{
        {"Coast", kCoastCfg}, {"Hills", kHillsCfg}, {"Lakes", kLakesCfg}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + c.text);
        Workspace ws;
        WriteMaps(ws);
        Lines cfg = cfgs.at(c.map);
        cfg[static_cast<std::size_t>(c.line)] = c.text;
        ws.Write(std::string(c.map) + "/export.cfg", cfg);
        StringList list = SourceList(ws);
        RecordingHost host;
        try {
            Join(ws, list, host);
            // Without this a join that throws nothing would pass the test unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.shown) +
                                                 " is not a valid integer value in \"" +
                                                 PathUtf8(ws.Path(c.map) / "export.cfg") +
                                                 "\", line " + std::to_string(c.line + 1));
        }
    }
}

}  // namespace
}  // namespace quiltera
