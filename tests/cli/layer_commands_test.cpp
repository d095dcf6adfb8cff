// quiltera-cli layers and layer, run as the user runs them: the built program on map
// directories in a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/files.h"
#include "tests/temp_dir.h"

namespace quiltera {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

using Result = testing::CliResult;

// Runs quiltera-cli with `args`, its backup sets kept in `work`.
Result RunCli(const TempDir& work, const std::vector<std::string>& args) {
    return testing::RunCli(args, work.path(), work / "backups");
}

// Made to show what a save changes: entries count from 1, one has spaces around "=", and lines end
// in LF. A detail setting is six numbers, so "Roads" has one, "Caf\xE9" with twelve has two, and
// "Short" with five has none.
const std::string kExportCfg =
    "[LAYERS]\nNUMBER = 3\n1 = Roads R1 2 5 0 0 2 9 BLACK US_STREET_LINE\n"
    "2=Caf\xE9 T 0 1 2 3 4 5 6 7 8 9 10 11 RED SMALL_CITIES\n3=Short S 1 2 3 4 5 RED X\n"
    "[GROUPS]\nNUMBER=0\n";

class LayerCommandsTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so each starts with its own folder and
    // an unedited export.cfg.
    void SetUp() override {
        std::filesystem::create_directory(map);
        WriteBytes(map / "export.cfg", kExportCfg);
    }
    TempDir work;
    // Declared after `work`, whose path it needs when it is initialised.
    std::filesystem::path map = work / "Map";
};

TEST_F(LayerCommandsTest, LayersPrintsTheWindowsList) {
    const Result r = RunCli(work, {"layers", map.string()});
    EXPECT_EQ(r.status, 0);
    // Numbers are given anew from 0, so the file's "2=" is listed as "1=", and the Windows-1252
    // byte E9 comes out as UTF-8.
    EXPECT_EQ(r.out,
              "0=Roads R1 2 5 0 0 2 9 BLACK US_STREET_LINE\n"
              "1=Caf\u00E9 T 0 1 2 3 4 5 6 7 8 9 10 11 RED SMALL_CITIES\n"
              "2=Short S 1 2 3 4 5 RED X\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(map / "export.cfg"), kExportCfg);
}

TEST_F(LayerCommandsTest, LayerRebuildsTheLineAndSaves) {
    // SETTING counts from 1 and FIELD from 0. "2 5 4" therefore sets number (2 - 1) * 6 + 5 = 11,
    // the last of the twelve, to 4, and "1 0 17" sets the first to 17.
    const Result r = RunCli(work, {"layer", map.string(), "1", "--name1", "Th\u00E9", "--colour",
                                   "BLUE", "--level", "2", "5", "4", "--level", "1", "0", "17"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the start is compared, as the rest names the backup set of this run.
    EXPECT_EQ(r.err.rfind("Saved layers of " + map.string() + " (backup set ", 0), 0U) << r.err;
    // The save also renumbers the other entries from 0, drops the spaces around their "=" and ends
    // lines in CR LF. Only the edited line is rebuilt with double spaces; "NUMBER = 3" stays as it
    // was.
    EXPECT_EQ(ReadBytes(map / "export.cfg"),
              "[LAYERS]\r\nNUMBER = 3\r\n0=Roads R1 2 5 0 0 2 9 BLACK US_STREET_LINE\r\n"
              "1=Th\xE9  T  17 1 2 3 4 5 6 7 8 9 10 4  BLUE  SMALL_CITIES\r\n"
              "2=Short S 1 2 3 4 5 RED X\r\n[GROUPS]\r\nNUMBER=0\r\n");
}

TEST_F(LayerCommandsTest, RefusalsWriteNothing) {
    struct Case {
        std::vector<std::string> args;  // after "layer DIR"
        int status;
        std::string err;  // the start of stderr
    };
    const std::string usage = "quiltera-cli: ";
    // Most values lie just outside their range, such as INDEX 3 with layers 0 to 2, or LEVEL 18
    // with a limit of 17. The omega has no character in Windows-1252 and so can't be stored in the
    // file. The last case has valid arguments and fails only on the layer itself, whose five
    // numbers make no full setting, hence status 1.
    const Case cases[] = {
        {{"3", "--name2", "X"}, 2, usage + "INDEX 3 is not in the list of 3 layers"},
        {{"-1", "--name2", "X"}, 2, usage + "INDEX must be"},
        {{"0"}, 2, usage + "nothing to change"},
        {{"0", "--name1", "two words"}, 2, usage + "--name1 needs one word"},
        {{"0", "--colour", ""}, 2, usage + "--colour needs one word"},
        {{"0", "--style", "\u03A9"}, 2, usage + "--style needs one word"},
        {{"0", "--name1", "A", "--name1", "B"}, 2, usage + "--name1 is given twice"},
        {{"0", "--level", "2", "0", "0"}, 2, usage + "SETTING 2 is beyond the 1 detail settings"},
        {{"0", "--level", "0", "0", "0"}, 2, usage + "SETTING must be"},
        {{"0", "--level", "1", "6", "0"}, 2, usage + "FIELD must be a number from 0 to 5"},
        {{"0", "--level", "1", "0", "18"}, 2, usage + "LEVEL must be a number from 0 to 17"},
        {{"0", "--level", "1", "0"}, 2, usage + "--level needs SETTING FIELD LEVEL"},
        {{"0", "--size", "1"}, 2, usage + "unknown option --size"},
        {{"2", "--name1", "Long"}, 1, "no detail info found\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"layer", map.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Names the case by its option, or by INDEX when that is the only argument.
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        const Result r = RunCli(work, args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
        if (c.status == 1) {
            EXPECT_EQ(r.err, c.err);  // the message alone
        }
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadBytes(map / "export.cfg"), kExportCfg);
        // The folder must not even exist, so a refusal has to come before the backup is begun.
        // This works because the folder belongs to this test alone.
        EXPECT_FALSE(std::filesystem::exists(work / "backups")) << "a refusal made a backup";
    }
}

TEST_F(LayerCommandsTest, FileFailuresGiveTheirStatus) {
    const std::filesystem::path none = work / "None";
    std::filesystem::create_directory(none);
    const std::string missing = "Edit Map Layer Properties: export.cfg doesn't exist for map " +
                                (none / "export.cfg").string() + "\n";
    // The vector type is spelled out because a range-for can't deduce a type from nested braces
    // alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"layers", none.string()},
          std::vector<std::string>{"layer", none.string(), "0", "--name1", "X"}}) {
        SCOPED_TRACE(args[0]);
        const Result r = RunCli(work, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, missing);
        EXPECT_FALSE(std::filesystem::exists(none / "export.cfg"));
    }
    // The file exists now but its count can't be read, which gives status 3 instead of the 1 for a
    // missing file. Both commands must name the bad value and leave the file alone.
    const std::string bad = "[LAYERS]\nNUMBER=three\n0=Roads R1 2 5 0 0 2 9 BLACK X\n";
    WriteBytes(map / "export.cfg", bad);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"layers", map.string()},
          std::vector<std::string>{"layer", map.string(), "0", "--name1", "X"}}) {
        SCOPED_TRACE(args[0]);
        const Result r = RunCli(work, args);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("three"), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(map / "export.cfg"), bad);
    }
}

}  // namespace
}  // namespace quiltera
