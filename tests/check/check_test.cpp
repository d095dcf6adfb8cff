/*
 * Runs the workspace check on real files in a temporary joined workspace and compares its
 * findings, their severities and the report's text and JSON. Most tests take a sound workspace,
 * spoil one thing and expect exactly the findings this causes, so any extra finding fails them
 * too. The Check helper builds the request from the workspace and the given sources; an empty
 * source list makes the check look for the maps beside the main map. The last tests cover the
 * report writer on hand-made findings and the separate map information reader.
 */
#include "check/check.h"

#include <gtest/gtest.h>

#include "check/check_report.h"
#include "check/map_info.h"
#include "join/join.h"
#include "join/same_directory.h"
#include "tests/check/joined_workspace.h"
#include "tests/join/test_doubles.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

using testing::JoinedWorkspace;

// Each call uses a fresh disk object and keeps nothing between calls, so a test can change the
// workspace and check again.
CheckReport Check(const JoinedWorkspace& w, std::vector<std::string> sources) {
    LocalDisk disk;
    return CheckWorkspace({w.Main(), std::move(sources), w.ws.Path("backups"), {}}, disk);
}

std::string Text(const CheckReport& report) { return ReportText(report); }

// The maps the check found, as directories: found beside the main map, their texts are
// spelt with the platform's separator.
void ExpectMaps(const CheckReport& report, const std::vector<std::string>& dirs) {
    // Guards the indexing below. In a helper it returns only to the caller, which then carries on.
    ASSERT_EQ(report.maps.size(), dirs.size());
    LocalDisk disk;
    for (std::size_t i = 0; i < dirs.size(); ++i)
        EXPECT_TRUE(SameDirectory(disk, report.maps[i], dirs[i])) << report.maps[i];
}

TEST(CheckTest, CleanJoinAndCleanUnjoinAreSoundWithOrWithoutSources) {
    JoinedWorkspace w;
    // With sources given and without, the result must be the same: no findings, and the same three
    // maps.
    for (const bool given : {true, false}) {
        const CheckReport report = Check(w, given ? w.Sources() : std::vector<std::string>{});
        EXPECT_TRUE(report.findings.empty()) << Text(report);
        EXPECT_TRUE(report.joined);
        ExpectMaps(report, w.Sources());
        EXPECT_EQ(report.identifiersUsed, 1006);
    }
    // The unjoin gets a list of its own, while the checks go on using w.Sources().
    StringList working(w.Sources());
    testing::RecordingHost host;
    LocalDisk disk;
    ASSERT_TRUE(UnjoinSourceMaps(w.Main(), working, host, disk));
    const CheckReport unjoined = Check(w, w.Sources());
    EXPECT_TRUE(unjoined.findings.empty()) << Text(unjoined);
    EXPECT_FALSE(unjoined.joined);
    // 1002 of 65536 is 1.53 percent, shown with one decimal. The joined state above used 1006, so
    // unjoining lowers the figure.
    EXPECT_EQ(SummaryLine(unjoined),
              "No problems found in 3 maps (unjoined); identifiers used: 1002 of 65536 (1.5 %)");

    // Layer identifiers are expected to start at 1000, so 999 is just below the limit. The finding
    // must name map c, where the file was added.
    w.ws.Layer("maps/c/later.lay", 999);
    const CheckReport moved = Check(w, w.Sources());
    ASSERT_EQ(moved.findings.size(), 1u) << Text(moved);
    EXPECT_EQ(moved.findings[0].message, "the identifiers start at 999, not 1000");
    EXPECT_EQ(moved.findings[0].map, w.ws.Dir("maps/c"));
}

// Each parameter describes one fault: a function that puts it into the workspace, and the kind,
// severity and part of the message it must give.
class CheckFaultTest : public ::testing::TestWithParam<testing::CheckFault> {};

TEST_P(CheckFaultTest, GivesExactlyItsFinding) {
    JoinedWorkspace w;
    // Every fault goes into a new, sound workspace, so faults can't add up and one finding is the
    // right number.
    GetParam().put(w);
    const CheckReport report = Check(w, w.Sources());
    ASSERT_EQ(report.findings.size(), 1u) << Text(report);
    const Finding& finding = report.findings[0];
    EXPECT_EQ(finding.kind, GetParam().kind);
    EXPECT_EQ(finding.severity, GetParam().severity);
    EXPECT_NE(finding.message.find(GetParam().says), std::string::npos) << finding.message;
    EXPECT_FALSE(finding.remedy.empty());
    EXPECT_FALSE(report.Sound());
    // rfind with position 0 matches only at the start, so this is a prefix test and the identifier
    // figures after it are left open.
    EXPECT_EQ(SummaryLine(report).rfind("1 problem found in 3 maps (joined)", 0), 0u);
}

// The fault's name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, CheckFaultTest, ::testing::ValuesIn(testing::CheckFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

// The main map itself and a directory without map.ini each give one finding, and neither appears
// in the list of checked maps.
TEST(CheckTest, SourcesTheJoinWouldLeaveOutAreFindingsAndNotChecked) {
    JoinedWorkspace w;
    auto sources = w.Sources();
    sources.push_back(w.Main());
    sources.push_back(w.ws.Dir("maps/none"));
    const CheckReport report = Check(w, sources);
    ASSERT_EQ(report.findings.size(), 2u) << Text(report);
    EXPECT_EQ(report.findings[0].message, "the main map is among its own sources");
    EXPECT_NE(report.findings[1].message.find("has no map.ini"), std::string::npos);
    EXPECT_EQ(report.maps, w.Sources());
}

TEST(CheckTest, WithoutSourcesAReferenceNotFoundBesideTheMainMapIsANote) {
    JoinedWorkspace w;
    // Moves c out of the maps directory while the main map still refers to it. With no sources
    // given this is only a note, so the report stays sound and lists a and b.
    std::filesystem::rename(w.ws.Path("maps/c"), w.ws.Path("elsewhere-c"));
    const CheckReport report = Check(w, {});
    ASSERT_EQ(report.findings.size(), 1u) << Text(report);
    EXPECT_EQ(report.findings[0].severity, "note");
    EXPECT_TRUE(report.Sound());
    ExpectMaps(report, {w.ws.Dir("maps/a"), w.ws.Dir("maps/b")});
}

TEST(CheckTest, LayerFileTheNextRunMustRenumberButCantWriteIsAWarning) {
    JoinedWorkspace w;
    w.ws.MakeReadOnly("maps/b/roads.lay");
    const CheckReport report = Check(w, w.Sources());
    // Root can write to a read-only file, so no finding arises there and the test is skipped
    // instead of failing.
    if (report.findings.empty()) GTEST_SKIP() << "read-only files are writable here (root)";
    ASSERT_EQ(report.findings.size(), 1u) << Text(report);
    EXPECT_EQ(report.findings[0].kind, "safety");
    LocalDisk disk;
    EXPECT_TRUE(SameDirectory(disk, report.findings[0].map, w.ws.Dir("maps/b")));
    EXPECT_EQ(std::filesystem::path(report.findings[0].file).filename(), "roads.lay");
}

TEST(CheckTest, MissingMainMapIniIsTheOneFinding) {
    JoinedWorkspace w;
    std::filesystem::remove(w.ws.Path("maps/main/map.ini"));
    const CheckReport report = Check(w, w.Sources());
    // Without the main map.ini the check reports that alone, with no follow-up findings about the
    // sources.
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].message, "the main map has no map.ini");
}

TEST(CheckReportTest, LinesAndJsonHoldEveryPart) {
    CheckReport report;
    report.mainDir = "/m/main";
    report.maps = {"/m/a"};
    report.findings = {{"copy", "error", "/m/a", "/m/a/basemap.ini", 0, "stale", "join again"},
                       {"config", "error", "", "/m/main/export.cfg", 7, "a \"q\"\t", "fix"},
                       {"note", "note", "", "", 0, "guess", ""}};
    EXPECT_EQ(ReportText(report),
              "error: copy: /m/a/basemap.ini [map /m/a]: stale; join again\n"
              "error: config: /m/main/export.cfg:7: a \"q\"\t; fix\n"
              "note: note: guess\n"
              "2 problems found in 1 map (unjoined), 1 note; identifiers used: 0 of 65536 "
              "(0.0 %)\n");
    const std::string json = ReportJson(report);
    EXPECT_NE(json.find("\"line\": 7, \"message\": \"a \\\"q\\\"\\u0009\""), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"map\": null, \"file\": null, \"line\": null"), std::string::npos);
    EXPECT_NE(json.find("\"sound\": false"), std::string::npos);
}

TEST(MapInfoTest, TellsMainMapsSectionsIdentifiersAndWhoJoinsWhom) {
    JoinedWorkspace w;
    // Gives b a third layer file. Three files across the four numbers 1002 to 1005 leave one
    // unused, which is the single gap expected below.
    w.ws.Layer("maps/b/gap.lay", 1005);
    LocalDisk disk;
    const auto infos = ReadMapInfos({w.Main(), w.ws.Dir("maps/b")}, disk);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_TRUE(infos[0].mainMap);
    // The references come from the main map itself, so a and c are listed although only b is
    // passed along with it.
    EXPECT_EQ(infos[0].references, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(infos[0].layers, 6);
    EXPECT_EQ(infos[0].colourEntries, 3);
    EXPECT_EQ(infos[0].layerFiles, 0);
    EXPECT_TRUE(infos[0].joinedInto.empty());
    EXPECT_FALSE(infos[1].mainMap);
    EXPECT_EQ(infos[1].groups, 1);
    EXPECT_EQ(infos[1].poiCategories, 1);
    EXPECT_EQ(infos[1].lowestId, 1002);
    EXPECT_EQ(infos[1].highestId, 1005);
    EXPECT_EQ(infos[1].idGaps, 1);
    // Tells which main map refers to b; the main map's own entry stays empty.
    EXPECT_EQ(infos[1].joinedInto, w.Main());
    EXPECT_NE(MapInfoText(infos).find("  layer files: 3, identifiers 1002..1005, 1 gaps\n"),
              std::string::npos)
        << MapInfoText(infos);
    EXPECT_NE(MapInfoJson(infos).find("\"idGaps\": 1"), std::string::npos);
}

}  // namespace
}  // namespace quiltera
