// quiltera-cli end to end: --dry-run writes nothing and exits as the real run then does; every
// writing command leaves a backup set that `backups` lists and `restore` puts back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli_runner.h"
#include "tests/safety/map_fixture.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;
using testing::MapFixture;
using testing::TempDir;
using testing::Tree;

using Result = testing::CliResult;

// GoogleTest builds a new object of this class for each test, so no test sees maps or backup sets
// that another left behind.
class CliTest : public ::testing::Test {
protected:
    Result Cli(const std::vector<std::string>& args) {
        return testing::RunCli(args, io.path(), backups.path());
    }
    std::vector<std::string> JoinArgs(const char* command) {
        std::vector<std::string> args = {command, maps.main};
        for (const auto& source : maps.Sources()) args.push_back(source);
        return args;
    }
    std::vector<std::string> With(std::vector<std::string> args, const std::string& option) {
        // The option goes right after the command: {join, main, ...} becomes {join, --dry-run,
        // main, ...}. The list is passed by value, so the caller's stays as it was for the real
        // run, and it must hold at least the command.
        args.insert(args.begin() + 1, option);
        return args;
    }
    std::string Path(const char* relative) { return (maps.Root() / relative).string(); }

    MapFixture maps;
    TempDir backups, io;
};

TEST_F(CliTest, DryRunWritesNothingAndExitsAsTheRealRun) {
    const std::string layerCfg =
        "[LAYERS]\r\nNUMBER=1\r\n0=Roads Roads 0 17 0 17 0 17 red solid\r\n";
    testing::WriteBytes(maps.Root() / "d" / "export.cfg", layerCfg);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> printed;  // lines the preview must hold
    };
    const std::vector<Case> cases = {
        {"join", JoinArgs("join"), 0,
         {"--- " + Path("main/map.ini"), "+1=\\b\\map.ini", "--- /dev/null", "+++ " + Path("c/basemap.ini"),
          Path("b/roads.lay") + ": layer identifier 140 -> 1002",
          Path("c/rivers.lay") + ": layer identifier 247 -> 1011"}},
        {"unjoin", JoinArgs("unjoin"), 0,
         {"+0=\\b\\map.ini", "\\ line ends: CR LF -> LF",
          Path("a/roads.lay") + ": layer identifier 40 -> 1000"}},
        {"rebase", {"rebase", maps.Dir("b"), "7"}, 0,
         {Path("b/rivers.lay") + ": layer identifier 147 -> 14"}},
        {"rebase out of range", {"rebase", maps.Dir("b"), "65530"}, 1, {}},
        {"layer", {"layer", maps.Dir("d"), "0", "--colour", "blue"}, 0,
         {"-0=Roads Roads 0 17 0 17 0 17 red solid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tree before = testing::TreeOf(maps.Root());
        const Result dry = Cli(With(c.args, "--dry-run"));
        EXPECT_EQ(testing::TreeOf(maps.Root()), before);
        EXPECT_TRUE(fs::is_empty(backups.path())) << "a dry run made a backup";
        EXPECT_EQ(dry.status, c.status) << dry.err;
        for (const std::string& line : c.printed) {
            // A newline is put round both texts so that only a whole line matches: `+1=\b\map.ini`
            // isn't found inside a longer line, and the first line of the output can match too.
            EXPECT_NE(("\n" + dry.out).find("\n" + line + "\n"), std::string::npos)
                << "missing: " << line << "\nin:\n" << dry.out;
        }

        const Result real = Cli(c.args);
        EXPECT_EQ(real.status, dry.status);
        // A failing case must give the same message both times, and the real run leaves `out`
        // empty, as only the preview goes there.
        EXPECT_EQ(real.err, dry.err);
        EXPECT_EQ(real.out, "");
        if (c.args[0] == "layer") {  // the line the edit wrote is the one the preview showed
            const std::string saved = testing::ReadBytes(maps.Root() / "d" / "export.cfg");
            // Cuts the last CR LF, so that the search for the last newline finds the start of the
            // final line: from `NUMBER=1\r\n0=X\r\n` it leaves `0=X`, and the preview must hold
            // `+0=X`. The edited layer has to be the last line of the file for this.
            const std::string line = saved.substr(0, saved.rfind("\r\n"));
            EXPECT_NE(dry.out.find("\n+" + line.substr(line.rfind('\n') + 1) + "\n"),
                      std::string::npos) << dry.out;
        }
        // Each case starts from the same maps, so unjoin doesn't run on what join left. The backup
        // folder has to be empty again too, or the check after the next dry run would find this
        // run's set.
        testing::ResetTree(maps.Root(), before);
        fs::remove_all(backups.path());
        fs::create_directory(backups.path());
    }
}

TEST_F(CliTest, DryRunOfAFailingJoinShowsWhatItWritesBeforeTheStop) {
    testing::WriteBytes(maps.Root() / "b" / "export.cfg", "[LAYERS]\r\nNUMBER=0\r\n");  // no [GROUPS]
    const Result dry = Cli(With(JoinArgs("join"), "--dry-run"));
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.err, "JOIN FAIL: error combining groups\n");
    EXPECT_NE(dry.out.find("+++ " + Path("c/basemap.ini") + "\n"), std::string::npos) << dry.out;
    EXPECT_EQ(dry.out.find("export.cfg"), std::string::npos) << "the main export.cfg isn't reached";
}

TEST_F(CliTest, BackupsListsTheSetsAndRestorePutsThemBack) {
    const Tree before = testing::TreeOf(maps.Root());
    ASSERT_EQ(Cli(JoinArgs("join")).status, 0);
    const Tree joined = testing::TreeOf(maps.Root());

    const Result list = Cli({"backups"});
    // 5 texts: the main map.ini and export.cfg, three basemap.ini; 6 layer files of maps a, b, c.
    ASSERT_EQ(list.status, 0);
    // The name is the first field, ended by a tab. Only one set exists here, so the first line is
    // the join's.
    const std::string name = list.out.substr(0, list.out.find('\t'));
    EXPECT_NE(list.out.find("\tjoin\tsuccess\t11 files\t" + maps.main + "\n"), std::string::npos)
        << list.out;
    const Result files = Cli({"backups", name});
    EXPECT_NE(files.out.find(Path("c/basemap.ini") + "\ttext, made by the run\n"), std::string::npos)
        << files.out;

    // One file no longer holds what the join wrote, so a plain restore must refuse, name that file
    // and leave it alone.
    testing::WriteBytes(maps.Root() / "a" / "basemap.ini", "changed by hand\r\n");
    const Result refused = Cli({"restore", name});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "RESTORE FAIL: files changed since the run; --force overwrites them:\n" +
                               Path("a/basemap.ini") + "\n");
    EXPECT_EQ(testing::ReadBytes(maps.Root() / "a" / "basemap.ini"), "changed by hand\r\n");

    const Result forced = Cli({"restore", name, "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // Equality of the whole tree also shows that c/basemap.ini, which the join made, is gone
    // again.
    EXPECT_EQ(testing::TreeOf(maps.Root()), before);

    // The restore made its own set: restoring it gives the joined files back, the hand edit too.
    const Result again = Cli({"backups"});
    // Two sets exist now, and the newest must be listed first; the next check fails if the join's
    // set comes up instead.
    const std::string undo = again.out.substr(0, again.out.find('\t'));
    EXPECT_NE(undo, name);
    // Needs no --force, because nothing touched the maps since the forced restore.
    EXPECT_EQ(Cli({"restore", undo}).status, 0);
    Tree expected = joined;
    expected["a/basemap.ini"] = "changed by hand\r\n";
    EXPECT_EQ(testing::TreeOf(maps.Root()), expected);

    EXPECT_EQ(Cli({"restore", "no-such-set"}).status, 1);
}

}  // namespace
}  // namespace quiltera
