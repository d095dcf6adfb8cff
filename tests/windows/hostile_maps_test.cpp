// Map folders made to lead the join astray, as far as Wine can make them: a layer file with a
// second name (a hard link to another map's file, or to one outside the maps), with or without
// the read-only attribute, stops the join and the unjoin before their first write, naming it;
// every file inside and outside the maps stays byte for byte as it was. Wine makes neither
// symbolic links nor junctions, so those are tested on Linux alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "join/join.h"
#include "tests/join/map_fixture.h"
#include "tests/join/test_doubles.h"
#include "tests/support/local_disk.h"
#include "tests/temp_dir.h"
#include "tests/windows/attributes.h"

namespace quiltera {
namespace {

using namespace testing;
namespace fs = std::filesystem;

using Operation = bool (*)(const std::string&, StringList&, JoinHost&, FileAccess&);

TEST(WindowsHostileMaps, ALayerFileWithASecondNameStopsTheRun) {
    struct Case {
        const char* what;
        std::function<void(const Workspace&, const fs::path& outside)> fault;
        std::function<std::string(const Workspace&)> message;  // after the prefix
    };
    const Case cases[] = {
        {"a hard link to another map's layer file",
         [](const Workspace& ws, const fs::path&) {
             fs::create_hard_link(ws.Path("Coast/c1.lay"), ws.Path("Hills/zz.lay"));
         },
         [](const Workspace& ws) {
             return "layer file under two names: " + ws.Dir("Coast") + "\\c1.lay and " +
                    ws.Dir("Hills") + "\\zz.lay";
         }},
        {"a hard link outside the maps",
         [](const Workspace& ws, const fs::path& outside) {
             fs::create_hard_link(ws.Path("Lakes/l1.lay"), outside / "victim.lay");
         },
         [](const Workspace& ws) {
             return "layer file has more than one name: " + ws.Dir("Lakes") + "\\l1.lay";
         }},
        {"a read-only hard link outside the maps",
         [](const Workspace& ws, const fs::path& outside) {
             fs::create_hard_link(ws.Path("Hills/h2.LAY"), outside / "victim.lay");
             AddAttributes(ws.Path("Hills/h2.LAY"), FILE_ATTRIBUTE_READONLY);
         },
         [](const Workspace& ws) {
             return "layer file has more than one name: " + ws.Dir("Hills") + "\\h2.LAY";
         }},
    };
    const std::pair<Operation, const char*> operations[] = {{JoinSourceMaps, "JOIN FAIL: "},
                                                            {UnjoinSourceMaps, "SPLIT FAIL: "}};
    for (const auto& c : cases) {
        for (const auto& [operation, prefix] : operations) {
            SCOPED_TRACE(std::string(c.what) + ", " + prefix);
            Workspace ws;
            TempDir outside;
            WriteMaps(ws);
            c.fault(ws, outside.path());
            const Tree maps = ws.Files(), around = TreeOf(outside.path());
            StringList list = SourceList(ws);
            RecordingHost host;
            LocalDisk disk;
            EXPECT_FALSE(operation(ws.Dir("Main"), list, host, disk));
            EXPECT_EQ(host.messages, std::vector<std::string>{prefix + c.message(ws)});
            EXPECT_EQ(ws.Files(), maps);
            EXPECT_EQ(TreeOf(outside.path()), around);
        }
    }
}

}  // namespace
}  // namespace quiltera
