// A write that fails at any point of a join or an unjoin leaves every earlier write done and
// every later one undone, and a rerun then gives the files of an undisturbed run.
#include <gtest/gtest.h>

#include <set>

#include "error/error.h"
#include "join/join.h"
#include "os/path_utf8.h"
#include "tests/join/map_fixture.h"
#include "tests/join/test_doubles.h"
#include "tests/support/local_disk.h"

namespace quiltera {
namespace {

using namespace testing;
using Kind = FaultyDisk::Kind;

struct Operation {
    const char* name;
    bool (*run)(const std::string&, StringList&, JoinHost&, FileAccess&);
    // The message of a copy that fails by its result.
    std::string (*copyMessage)(const Workspace&, const std::filesystem::path&);
    std::vector<std::string> writes;  // in their order
};

const Operation kOperations[] = {
    {"join",
     JoinSourceMaps,
     [](const Workspace& ws, const std::filesystem::path& to) {
         return "JOIN FAIL: error copying basemap.ini name for map " +
                ws.Dir(to.parent_path().filename().string()) + ": write failed";
     },
     {"Main/map.ini", "Coast/basemap.ini", "Hills/basemap.ini", "Lakes/basemap.ini", "Coast/c1.lay",
      "Coast/c2.lay", "Hills/h1.lay", "Hills/h2.LAY", "Lakes/l1.lay", "Lakes/l2.lay",
      "Main/export.cfg"}},
    {"unjoin",
     UnjoinSourceMaps,
     [](const Workspace&, const std::filesystem::path& to) {
         return "SPLIT FAIL: error copying export.cfg from map 1 to main: " + PathUtf8(to) +
                ": write failed";
     },
     {"Lakes/l1.lay", "Lakes/l2.lay", "Lakes/basemap.ini", "Hills/h1.lay", "Hills/h2.LAY",
      "Hills/basemap.ini", "Coast/c1.lay", "Coast/c2.lay", "Coast/basemap.ini", "Main/map.ini",
      "Main/export.cfg"}},
};

std::string Relative(const Workspace& ws, const std::filesystem::path& file) {
    return std::filesystem::relative(file, ws.Path("")).generic_string();
}

TEST(WriteFailure, EveryWriteOfJoinAndUnjoin) {
    for (const auto& op : kOperations) {
        SCOPED_TRACE(op.name);
        Workspace ws;
        WriteMaps(ws);
        const auto fixture = ws.Files();
        FaultyDisk recorder;
        RecordingHost host;
        StringList list = SourceList(ws);
        ASSERT_TRUE(op.run(ws.Dir("Main"), list, host, recorder));
        const auto done = ws.Files();
        const auto writes = recorder.writes;
        std::vector<std::string> order;
        for (const auto& write : writes) order.push_back(Relative(ws, write.file));
        ASSERT_EQ(order, op.writes);

        std::set<std::filesystem::path> renumbered;  // directories with a layer write before k
        for (std::size_t k = 1; k <= writes.size(); ++k) {
            const Kind kind = writes[k - 1].kind;
            const auto failed = Relative(ws, writes[k - 1].file);
            const bool midRenumbering =
                kind == Kind::LayerId && renumbered.count(writes[k - 1].file.parent_path());
            if (kind == Kind::LayerId) renumbered.insert(writes[k - 1].file.parent_path());
            for (const bool byResult : {false, true}) {
                if (byResult && kind == Kind::Text)
                    continue;  // a text write fails by throwing only
                SCOPED_TRACE(failed + (byResult ? " fails by its result" : " throws"));
                ws.Restore(fixture);
                FaultyDisk faulty(static_cast<int>(k), byResult);
                RecordingHost failedHost;
                StringList failedList = SourceList(ws);
                // A copy that fails says so; a layer write that fails although the file
                // could be opened for update is unexpected, like a text write that fails.
                if (byResult && kind == Kind::Copy) {
                    EXPECT_FALSE(op.run(ws.Dir("Main"), failedList, failedHost, faulty));
                } else {
                    EXPECT_THROW(op.run(ws.Dir("Main"), failedList, failedHost, faulty), Error);
                }

                // Any failure stops the run at that write.
                Tree expected = done;
                for (std::size_t later = k; later <= writes.size(); ++later) {
                    const auto file = Relative(ws, writes[later - 1].file);
                    if (fixture.count(file)) expected[file] = fixture.at(file);
                    else expected.erase(file);
                }
                EXPECT_EQ(ws.Files(), expected);
                if (byResult && kind == Kind::Copy)
                    EXPECT_EQ(failedHost.messages,
                              std::vector<std::string>{op.copyMessage(ws, writes[k - 1].file)});
                else EXPECT_TRUE(failedHost.messages.empty());

                // Old and new identifiers mixed in one directory can't be told apart, so a
                // rerun can mend every failure but one inside a directory's renumbering.
                if (midRenumbering) continue;
                StringList rerunList = SourceList(ws);
                LocalDisk disk;
                EXPECT_TRUE(op.run(ws.Dir("Main"), rerunList, failedHost, disk));
                EXPECT_EQ(ws.Files(), done);
            }
        }
    }
}

}  // namespace
}  // namespace quiltera
