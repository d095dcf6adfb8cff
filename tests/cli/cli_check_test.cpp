// check and info from the command line: the table of faults through --json against the schema
// of quiltera-cli(1), the text form, the exit statuses, and the check after a join.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/check/joined_workspace.h"
#include "tests/cli/cli_runner.h"

namespace quiltera {
namespace {

using testing::JoinedWorkspace;

// The workspace root takes the two stream files, which RunCli deletes once read. The backup folder
// is the workspace's own `backups`, the one UnfinishedSet writes its cut summary.json into, so the
// check meets that set.
testing::CliResult Cli(const JoinedWorkspace& w, std::vector<std::string> args) {
    return testing::RunCli(args, w.ws.Path(""), w.ws.Path("backups"));
}

std::vector<std::string> CheckArgs(const JoinedWorkspace& w, bool json) {
    std::vector<std::string> args{"check"};
    if (json) args.push_back("--json");
    args.push_back(w.Main());
    for (const auto& source : w.Sources()) args.push_back(source);
    return args;
}

// Every field of the schema, of its type; the findings' list.
nlohmann::json Findings(const std::string& out, const JoinedWorkspace& w) {
    // `parse` throws on output that isn't JSON and `at` on a missing key, so either fails the test
    // without an EXPECT of its own.
    const auto doc = nlohmann::json::parse(out);
    EXPECT_EQ(doc.at("main"), w.Main());
    EXPECT_EQ(doc.at("maps"), nlohmann::json(w.Sources()));
    EXPECT_TRUE(doc.at("joined").is_boolean());
    EXPECT_EQ(doc.at("identifiers").at("capacity"), 65536);
    EXPECT_TRUE(doc.at("identifiers").at("used").is_number_integer());
    const std::set<std::string> severities{"error", "warning", "note"};
    for (const auto& f : doc.at("findings")) {
        // The loop reads seven keys through `at`; with the size held to seven, a field added to
        // the schema fails here too.
        EXPECT_EQ(f.size(), 7u) << f;
        EXPECT_TRUE(f.at("kind").is_string());
        EXPECT_TRUE(severities.count(f.at("severity").get<std::string>())) << f;
        for (const char* key : {"map", "file", "remedy"})
            EXPECT_TRUE(f.at(key).is_string() || f.at(key).is_null()) << key;
        EXPECT_TRUE(f.at("line").is_number_integer() || f.at("line").is_null());
        EXPECT_TRUE(f.at("message").is_string());
    }
    // Findings of every severity count: a lone warning makes `sound` false as an error does.
    EXPECT_EQ(doc.at("sound"), doc.at("findings").empty());
    return doc.at("findings");
}

TEST(CliCheck, CleanJoinIsSoundInBothForms) {
    JoinedWorkspace w;
    const auto text = Cli(w, CheckArgs(w, false));
    EXPECT_EQ(text.status, 0) << text.out;
    // The used figure is one past the highest identifier, not a count of files: the six layer
    // files take 1000..1005, which gives 1006, and 1006 / 65536 is 1.5 %.
    EXPECT_EQ(text.out,
              "No problems found in 3 maps (joined); identifiers used: 1006 of 65536 (1.5 %)\n");
    const auto json = Cli(w, CheckArgs(w, true));
    EXPECT_EQ(json.status, 0);
    EXPECT_TRUE(Findings(json.out, w).empty());
}

class CliCheckFault : public ::testing::TestWithParam<testing::CheckFault> {};

TEST_P(CliCheckFault, GivesItsFindingThroughJsonAndAsOneLine) {
    JoinedWorkspace w;
    GetParam().put(w);
    const auto json = Cli(w, CheckArgs(w, true));
    EXPECT_EQ(json.status, 1) << json.err;
    const auto findings = Findings(json.out, w);
    // An ASSERT, because indexing the const array at 0 below is undefined when it is empty.
    ASSERT_EQ(findings.size(), 1u) << json.out;
    EXPECT_EQ(findings[0].at("kind"), GetParam().kind);
    EXPECT_NE(findings[0].at("message").get<std::string>().find(GetParam().says),
              std::string::npos);

    const auto text = Cli(w, CheckArgs(w, false));
    EXPECT_EQ(text.status, 1);
    // `rfind` with position 0 tests for a prefix. This is where the fault's severity is compared;
    // the JSON half only requires one of the three known words.
    EXPECT_EQ(text.out.rfind(std::string(GetParam().severity) + ": " + GetParam().kind + ": ", 0),
              0u)
        << text.out;
    EXPECT_NE(text.out.find("\n1 problem found in 3 maps (joined)"), std::string::npos);
}

// The fault's name becomes part of the test's name, so gtest needs it unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, CliCheckFault, ::testing::ValuesIn(testing::CheckFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliCheck, UsageAndInfo) {
    JoinedWorkspace w;
    EXPECT_EQ(Cli(w, {"check"}).status, 2);
    EXPECT_EQ(Cli(w, {"info"}).status, 2);
    EXPECT_EQ(Cli(w, {"check", "--fast", w.Main()}).status, 2);
    const auto info = Cli(w, {"info", w.ws.Dir("maps/a")});
    EXPECT_EQ(info.status, 0) << info.err;
    // Map a is joined, but its main map isn't among the arguments, so the last line can name none.
    // The JSON run below passes both and gets the main map's path.
    EXPECT_EQ(info.out, "map " + w.ws.Dir("maps/a") +
                            "\n  main map: no\n  sections: 2 layers, 1 groups, 1 POI categories\n"
                            "  layer files: 2, identifiers 1000..1001, 0 gaps\n"
                            "  colour line: 1 entries\n  joined into: none of the maps given\n");
    const auto json = Cli(w, {"info", "--json", w.Main(), w.ws.Dir("maps/a")});
    // The array follows the order of the arguments: element 0 is the main map, element 1 maps/a.
    EXPECT_EQ(nlohmann::json::parse(json.out).at(1).at("joinedInto"), w.Main());
}

TEST(CliCheck, AJoinTellsWhatTheCheckFindsInItsResultOnStderr) {
    JoinedWorkspace w;
    w.ws.WriteBytes("maps/b/cut.lay", "12345");
    std::vector<std::string> join{"join", w.Main()};
    for (const auto& source : w.Sources()) join.push_back(source);
    const auto run = Cli(w, join);
    // What the check finds is told but doesn't alter the join's own exit status.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // The findings, then the run's own line.
    EXPECT_EQ(run.err.rfind("error: identifier: " + w.ws.Dir("maps/b/cut.lay") + " [map " +
                                w.ws.Dir("maps/b") +
                                "]: the layer file can't be read or is shorter than 10 bytes; "
                                "put the file back from a copy, or remove it from the map\n"
                                "1 problem found in 3 maps (joined); identifiers used: 1006 of "
                                "65536 (1.5 %)\nJoined 3 maps into ",
                            0),
              0u)
        << run.err;
    std::filesystem::remove(w.ws.Path("maps/b/cut.lay"));
    // With the cut file gone the check adds nothing to stderr, so the join's own line comes first.
    const auto clean = Cli(w, join);
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.err.rfind("Joined 3 maps into ", 0), 0u) << clean.err;
}

}  // namespace
}  // namespace quiltera
