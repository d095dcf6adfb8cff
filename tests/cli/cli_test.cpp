/*
 * Runs the command-line program on small map directories written for the test, then checks the
 * exit status, the text on both output streams and the files left on disk. A test builds a Maps,
 * may replace some of its files, calls Cli with the arguments a user would type and reads the
 * results back through the same workspace. Commands within a test build on each other's files, so
 * their order matters. Status 0 means done, 1 a refusal with its message, 2 wrong arguments, and 3
 * a failure such as a count that isn't a number or a map.ini that can't be written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiltera_version.h"
#include "tests/cli/cli_runner.h"
#include "tests/join/map_fixture.h"

namespace quiltera {
namespace {

using namespace testing;

// The backup sets of every run go to a folder of the test's own, never the user's.
CliResult Cli(const Workspace& ws, const std::vector<std::string>& args) {
    // Being static, the folder is made at the first call and shared by the later runs in this
    // process. Tests here therefore can't expect it to be empty, unlike the map files, which
    // belong to a workspace.
    static const TempDir backups;
    return RunCli(args, ws.Path(""), backups.path());
}

// A workspace with the fixture maps, and the command-line texts of its directories.
struct Maps {
    Maps() { WriteMaps(ws); }
    // Must stay above the strings: members are initialised in the order they are declared, and the
    // strings call ws.Dir. The constructor's body, with WriteMaps, runs after them all.
    Workspace ws;
    std::string main = ws.Dir("Main"), coast = ws.Dir("Coast"), hills = ws.Dir("Hills"),
                lakes = ws.Dir("Lakes");
};

TEST(Cli, JoinAndUnjoin) {
    Maps m;
    const auto join = Cli(m.ws, {"join", m.main, m.coast, m.main, m.hills, m.lakes});
    EXPECT_EQ(join.status, 0);
    EXPECT_EQ(join.out, "");
    EXPECT_EQ(join.err, "");
    EXPECT_EQ(m.ws.Read("Main/map.ini"), kJoinedMapIni);  // MAIN among the sources is left out
    EXPECT_EQ(m.ws.Read("Lakes/basemap.ini"), kJoinedMapIni);
    EXPECT_EQ(m.ws.Read("Main/export.cfg"), kJoinedCfg);
    for (const auto& layer : kJoinedIds)
        EXPECT_EQ(m.ws.LayerId(layer.file), layer.id) << layer.file;

    // The unjoin takes every source, MAIN too.
    const auto unjoin = Cli(m.ws, {"unjoin", m.main, m.coast, m.main});
    // This run starts from what the join above left behind. Main/export.cfg held kJoinedCfg a
    // moment ago and must now hold kCoastCfg, which shows that the unjoin rewrote it.
    EXPECT_EQ(unjoin.status, 0);
    EXPECT_EQ(unjoin.out + unjoin.err, "");
    EXPECT_EQ(m.ws.Read("Main/map.ini"), UnjoinedMapIni("Coast"));
    EXPECT_EQ(m.ws.Read("Main/basemap.ini"), UnjoinedMapIni("Main"));
    EXPECT_EQ(m.ws.Read("Main/export.cfg"), kCoastCfg);
}

TEST(Cli, ShowPrintsTheNewTextsAsTheTabsShowThem) {
    Maps m;
    Lines ini = kMainMapIni;
    ini[1] = "V=caf\xE9";  // Windows-1252 in the file, UTF-8 on the console
    m.ws.Write("Main/map.ini", ini);
    const auto join = Cli(m.ws, {"join", "--show", m.main, m.coast, m.hills});
    EXPECT_EQ(join.status, 0);
    EXPECT_EQ(join.err, "");
    // The sources are numbered from 0 in the order of the command line, and the new section lands
    // between [VERSION] and [OTHER]. Only the text up to the second heading is fixed here; what
    // follows is compared with the file itself.
    const std::string expected =
        "== New Main Ini ==\n[VERSION]\nV=caf\xC3\xA9\n\n[ADD_MAPS_REF]\n0=\\Coast\\map.ini\n"
        "1=\\Hills\\map.ini\n\n[OTHER]\nK=1\n"
        "== Main ex cfg ==\n";
    EXPECT_EQ(join.out.substr(0, expected.size()), expected);
    std::string cfg;
    // Read gives lines without their ends, so "\n" is put back to match the console text.
    for (const auto& line : m.ws.Read("Main/export.cfg")) cfg += line + "\n";
    // Compares all that is left of the output, so nothing may follow the cfg. If the output were
    // shorter than `expected`, substr would throw and the test would fail with that exception.
    EXPECT_EQ(join.out.substr(expected.size()), cfg);

    const auto unjoin = Cli(m.ws, {"unjoin", "--show", m.main, m.coast, m.hills});
    EXPECT_EQ(unjoin.status, 0);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check. An
    // unjoin shows the ini text alone, without the cfg heading that the join prints.
    EXPECT_EQ(unjoin.out.rfind("== New Main Ini ==\n", 0), 0u);
    EXPECT_EQ(unjoin.out.find("== Main ex cfg =="), std::string::npos);
}

TEST(Cli, NonAsciiDirectoryNamesAreReferencedInWindows1252) {
    Maps m;
    for (const char* name : {"Caf\xC3\xA9", "Hills"}) {
        m.ws.Write(std::string(name) + "/map.ini", {});
        m.ws.Write(std::string(name) + "/export.cfg", kHillsCfg);
    }
    const auto join = Cli(m.ws, {"join", m.main, m.ws.Dir("Caf\xC3\xA9"), m.hills});
    EXPECT_EQ(join.status, 0) << join.err;
    EXPECT_EQ(m.ws.Read("Main/map.ini")[4], "0=\\Caf\xE9\\map.ini");
}

TEST(Cli, ExitStatuses) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // "MAIN", "COAST", "HILLS", "RO" stand for directories
        int status;
        std::string err;  // the whole of stderr, or for status 2 and 3 a part of it
    };
    // The tokens are replaced by real paths in the loop below, since the workspace differs from
    // case to case. A BASE of 65536 is one past the largest layer identifier and is turned down as
    // a wrong argument, before the map is looked at for a range failure as in the Rebase test.
    const Case cases[] = {
        {"one source",
         {"join", "MAIN", "COAST"},
         1,
         "JOIN FAIL: less than 2 valid maps selected\n"},
        {"no source", {"unjoin", "MAIN"}, 1, "SPLIT FAIL: less than 2 valid maps selected\n"},
        {"no main map.ini",
         {"unjoin", "COAST/x", "COAST", "HILLS"},
         1,
         "SPLIT FAIL: map.ini doesn't exist in mmo map directory\n"},
        {"a map without export.cfg",
         {"join", "MAIN", "COAST", "RO"},
         1,
         "JOIN FAIL: export.cfg doesn't exist for map RO\n"},
        {"nothing", {}, 2, "Usage:"},
        {"an unknown command", {"merge", "MAIN"}, 2, "Usage:"},
        {"join without MAIN", {"join"}, 2, "Usage: quiltera-cli join"},
        {"an unknown option",
         {"join", "--fast", "MAIN", "COAST", "HILLS"},
         2,
         "unknown option --fast"},
        {"rebase without BASE",
         {"rebase", "COAST"},
         2,
         "Usage: quiltera-cli rebase [--dry-run] [--force] DIR BASE"},
        {"rebase with BASE too large", {"rebase", "COAST", "65536"}, 2, "BASE"},
        {"rebase with BASE no number", {"rebase", "COAST", "12a"}, 2, "BASE"},
        {"a count that isn't a number", {"join", "MAIN", "COAST", "BAD"}, 3, "\"one\""},
        {"a map.ini that can't be written", {"join", "RO", "COAST", "HILLS"}, 3, "map.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh workspace for each case, so that files changed by one command can't alter the
        // outcome of the next.
        Maps m;
        m.ws.Write("Bad/map.ini", {});
        Lines bad = kHillsCfg;
        bad[1] = "NUMBER=one";
        m.ws.Write("Bad/export.cfg", bad);
        // Ro serves two cases. As a source it fails with status 1 because it has no export.cfg; as
        // MAIN it fails with status 3 because its map.ini is read-only.
        m.ws.Write("Ro/map.ini", kMainMapIni);
        m.ws.MakeReadOnly("Ro/map.ini");
        std::vector<std::string> args;
        std::string err = c.err;
        for (auto arg : c.args) {
            for (const auto& [token, dir] : {std::pair{"MAIN", m.main},
                                             {"COAST", m.coast},
                                             {"HILLS", m.hills},
                                             {"BAD", m.ws.Dir("Bad")},
                                             {"RO", m.ws.Dir("Ro")}}) {
                // Only the start of an argument is replaced and the rest is kept: "COAST/x"
                // becomes the Coast directory followed by "/x", a path without a map.ini. Commands
                // and options are in lower case and so match no token.
                if (arg.rfind(token, 0) == 0) arg = dir + arg.substr(std::string(token).size());
                // In the expected message a token counts only between a space and a line end, as
                // in "for map RO\n". The space stays, hence at + 1. This is tried again for later
                // arguments, but finds nothing once the token has been replaced.
                if (const auto at = err.find(std::string(" ") + token + "\n");
                    at != std::string::npos)
                    err.replace(at + 1, std::string(token).size(), dir);
            }
            args.push_back(arg);
        }
        const auto result = Cli(m.ws, args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        // Messages of status 1 are compared whole. Usage texts and file errors hold more than the
        // table gives, so a part is enough there.
        if (c.status == 1) {
            EXPECT_EQ(result.err, err);
        } else {
            EXPECT_NE(result.err.find(err), std::string::npos) << result.err;
        }
        // The first line end must also be the last character, so the failure is told in exactly
        // one line.
        if (c.status == 3) {
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
        }
    }
}

TEST(Cli, Rebase) {
    Maps m;
    const auto moved = Cli(m.ws, {"rebase", m.lakes, "7"});
    EXPECT_EQ(moved.status, 0);
    EXPECT_EQ(moved.out + moved.err, "");
    // The spacing of the identifiers is kept: Lakes starts with 2000 and 2003, the lowest becomes
    // BASE, and 3 above it gives 10.
    EXPECT_EQ(m.ws.LayerId("Lakes/l1.lay"), 7);
    EXPECT_EQ(m.ws.LayerId("Lakes/l2.lay"), 10);

    // BASE itself is in range, but the second layer would get 65533 + 3 = 65536, one past the
    // limit. The whole rebase is refused, so the first layer keeps its 7 too.
    const auto wide = Cli(m.ws, {"rebase", m.lakes, "65533"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_EQ(wide.err, "REBASE FAIL: layer identifiers out of range for map " + m.lakes + "\n");
    EXPECT_EQ(m.ws.LayerId("Lakes/l1.lay"), 7);
}

// A join keeps every merged name unique, renames no entry without a name, and puts a missing
// [ADD_MAPS_REF] after all of [VERSION].
TEST(Cli, JoinKeepsNamesUniqueAndVersionWhole) {
    Maps m;
    m.ws.Write("Main/map.ini", {"[VERSION]", "V=1", "W=2", "[MAP]", "K=1"});
    m.ws.Write("Coast/export.cfg",
               {"[LAYERS]", "NUMBER=2", "0=l1 Roads 0", "1=4", "[GROUPS]", "NUMBER=1", "0=Roads",
                "[POI]", "x", "y", "CAT_NUMBER=1", "0=,1"});
    m.ws.Write("Hills/export.cfg",
               {"[LAYERS]", "NUMBER=3", "0=l2 Roads_0 0", "1=l3 Roads 0", "2=4", "[GROUPS]",
                "NUMBER=2", "0=Roads_0", "1=Roads", "[POI]", "x", "y", "CAT_NUMBER=1", "0=,2"});
    m.ws.Layer("Coast/c2.lay", 1501);  // two layers in Coast, so that Hills' identifiers follow
    const auto join = Cli(m.ws, {"join", m.main, m.coast, m.hills});
    EXPECT_EQ(join.status, 0) << join.err;
    EXPECT_EQ(m.ws.Read("Main/map.ini"),
              (Lines{"[VERSION]", "V=1", "W=2", "", "[ADD_MAPS_REF]", "0=\\Coast\\map.ini",
                     "1=\\Hills\\map.ini", "[MAP]", "K=1"}));
    // Coast's entries come first and keep their names. Hills' "Roads" then clashes, and "Roads_0"
    // is taken by a group of Hills itself, so it becomes "Roads_1" in both the layer and the
    // group. The entries "4" have no name and stay alike. The counts add up: 2 + 3 layers, 1 + 1
    // categories.
    EXPECT_EQ(m.ws.Read("Main/export.cfg"),
              (Lines{"[LAYERS]", "NUMBER=5", "0=l1 Roads 0", "1=4", "2=l2 Roads_0 0",
                     "3=l3 Roads_1 0", "4=4", "[GROUPS]", "NUMBER=3", "0=Roads", "1=Roads_0",
                     "2=Roads_1", "[POI]", "x", "y", "CAT_NUMBER=2", "0=,1", "1=,2"}));

    // A count that isn't a number is told with its file and line.
    m.ws.Write("Hills/export.cfg", {"[LAYERS]", "NUMBER=1", "0=a b", "[GROUPS]", "NUMBER=x"});
    const auto bad = Cli(m.ws, {"join", m.main, m.coast, m.hills});
    EXPECT_EQ(bad.status, 3);
    // Lines are counted from 1, and "NUMBER=x" is the fifth line written above. Bad content gives
    // status 3, not the 1 of a refused join.
    EXPECT_EQ(bad.err, "quiltera-cli: \"x\" is not a valid integer value in \"" +
                           PathUtf8(m.ws.Path("Hills") / "export.cfg") + "\", line 5\n");
}

// Entries below a line without "=" are numbered among the entry lines, in what `layers` prints,
// what `layer` takes and what it writes back.
TEST(Cli, LayerNumbersCountTheEntryLines) {
    Maps m;
    // NUMBER=3 covers the three lines below it, the blank one included. The block thus holds two
    // entries, and the line "2=E F" lies outside it.
    const Lines cfg{"[LAYERS]",
                    "NUMBER=3",
                    "0=A B 0 1 2 3 4 5 RED MSOLID_LINE",
                    "",
                    "1=C D 0 1 2 3 4 5 BLUE DOT_LINE",
                    "2=E F 0 1 2 3 4 5 RED DOT_LINE",
                    "[GROUPS]"};
    m.ws.Write("Coast/export.cfg", cfg);
    const auto layers = Cli(m.ws, {"layers", m.coast});
    EXPECT_EQ(layers.status, 0);
    EXPECT_EQ(layers.out, "0=A B 0 1 2 3 4 5 RED MSOLID_LINE\n1=C D 0 1 2 3 4 5 BLUE DOT_LINE\n");
    const auto layer = Cli(m.ws, {"layer", m.coast, "1", "--name2", "Q"});
    EXPECT_EQ(layer.status, 0) << layer.err;
    Lines edited = cfg;
    // Index 4 of the file's lines is entry 1, because the blank line takes up a place but no
    // number. The rebuilt line has two spaces between its parts, which tells it from an untouched
    // one.
    edited[4] = "1=C  Q  0 1 2 3 4 5  BLUE  DOT_LINE";
    EXPECT_EQ(m.ws.Read("Coast/export.cfg"), edited);
    // The file does have a line "2=", but it is beyond the block, so 2 is not a valid number here.
    const auto beyond = Cli(m.ws, {"layer", m.coast, "2", "--name2", "Q"});
    EXPECT_EQ(beyond.status, 2);
    EXPECT_EQ(m.ws.Read("Coast/export.cfg"), edited);

    // A line with a level field that isn't a number is not rebuilt.
    Lines badLevel = cfg;
    badLevel[2] = "0=A B 0 x 2 3 4 5 RED MSOLID_LINE";
    m.ws.Write("Coast/export.cfg", badLevel);
    // Only the colour is to change, yet the rebuild needs all the level fields as numbers, so the
    // "x" in field 1 stops it.
    const auto refused = Cli(m.ws, {"layer", m.coast, "0", "--colour", "BLUE"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "\"x\" is not a valid integer value in layer 0 \"A\", detail setting 1, "
              "\"Layer visible\" to\n");
    EXPECT_EQ(m.ws.Read("Coast/export.cfg"), badLevel);

    const auto help = Cli(m.ws, {"--help"});
    EXPECT_NE(help.out.find("INDEX: the number before \"=\" that `layers` prints"),
              std::string::npos)
        << help.out;
}

#ifdef _WIN32
// The separator that the program's messages put between a map directory and a layer file's name.
const std::string kSep = "\\";
#else
const std::string kSep = "/";
#endif

// The checks before a map's first write, with --dry-run predicting the same status and message.
TEST(Cli, LayerChecksAndDuplicatesStopBeforeWritingAndTheDryRunSaysSo) {
    Maps m;
    // Lakes is the last source in the cases that name it, so a check made map by map during the
    // work would come after Coast and Hills were already changed.
    m.ws.MakeReadOnly("Lakes/l1.lay");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"rebase", m.lakes, "7"},
         "REBASE FAIL: layer file can't be written: " + m.lakes + kSep + "l1.lay\n"},
        {{"join", m.main, m.coast, m.hills, m.lakes},
         "JOIN FAIL: layer file can't be written: " + m.lakes + kSep + "l1.lay\n"},
        {{"unjoin", m.main, m.coast, m.hills, m.lakes},
         "SPLIT FAIL: layer file can't be written: " + m.lakes + kSep + "l1.lay\n"},
        {{"join", m.main, m.coast, m.hills, m.coast + "/"},
         "JOIN FAIL: duplicate entry for map " + m.coast + "/\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const auto before = m.ws.Files();
        std::vector<std::string> dry = c.args;
        // Goes in behind the command word, giving for instance "join --dry-run MAIN ...".
        dry.insert(dry.begin() + 1, "--dry-run");
        const auto preview = Cli(m.ws, dry);
        EXPECT_EQ(preview.status, 1);
        EXPECT_EQ(preview.err, c.err);
        EXPECT_EQ(m.ws.Files(), before);
        const auto real = Cli(m.ws, c.args);
        EXPECT_EQ(real.status, 1);
        EXPECT_EQ(real.err, c.err);
        EXPECT_EQ(m.ws.Read("Lakes/map.ini"), Lines{"[VERSION]"});
        EXPECT_EQ(m.ws.LayerId("Lakes/l1.lay"), 2000);
        // l2.lay can be written, so its unchanged 2003 shows that the check of l1.lay stopped the
        // run before any layer of Lakes was touched. One workspace can serve all the cases because
        // none of them may change it.
        EXPECT_EQ(m.ws.LayerId("Lakes/l2.lay"), 2003);
    }
}

TEST(Cli, TheMainDirectoryUnderAnotherSpellingIsLeftOutOfTheJoin) {
    for (const std::string relative : {"/./Main", "/Main/", "/Lakes/../Main"}) {
        Maps m;
        // Joined as plain text, since building it from path parts might tidy away the "." or ".."
        // that the test is about.
        const std::string spelling = PathUtf8(m.ws.Path("")) + relative;
        SCOPED_TRACE(spelling);
        const auto join = Cli(m.ws, {"join", m.main, m.coast, spelling, m.hills, m.lakes});
        EXPECT_EQ(join.status, 0);
        EXPECT_EQ(join.err, "");
        EXPECT_EQ(m.ws.Read("Main/map.ini"), kJoinedMapIni);
        // JoinAndUnjoin finds a basemap.ini in the source Lakes after a join. One in Main would
        // mean that it had been taken for a source.
        EXPECT_FALSE(std::filesystem::exists(m.ws.Path("Main/basemap.ini")));
    }
}

TEST(Cli, HelpAndVersion) {
    Workspace ws;
    const auto help = Cli(ws, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* usage : {"join [--show] [--dry-run] [--force] MAIN SOURCE...",
                              "unjoin [--show] [--dry-run] [--force] MAIN SOURCE...",
                              "rebase [--dry-run] [--force] DIR BASE", "--help | /? | --version"})
        EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
    const auto windowsHelp = Cli(ws, {"/?"});
    EXPECT_EQ(windowsHelp.status, 0);
    EXPECT_EQ(windowsHelp.out, help.out);
    EXPECT_EQ(windowsHelp.err, "");
    const auto version = Cli(ws, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The literals are joined by the compiler, so QUILTERA_VERSION has to be a string literal
    // itself.
    EXPECT_EQ(version.out, "quiltera-cli " QUILTERA_VERSION "\n");
}

}  // namespace
}  // namespace quiltera
