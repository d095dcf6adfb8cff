// The join and the unjoin against the Windows file attributes: a read-only file is never
// replaced and the failure names it; hidden and system layer files are renumbered like any
// other and keep their attributes.
#include <gtest/gtest.h>

#include <functional>

#include "error/error.h"
#include "join/join.h"
#include "join/layer_ids.h"
#include "os/path_utf8.h"
#include "tests/join/map_fixture.h"
#include "tests/join/test_doubles.h"
#include "tests/support/local_disk.h"
#include "tests/windows/attributes.h"

namespace quiltera {
namespace {

using namespace testing;

using Operation = bool (*)(const std::string&, StringList&, JoinHost&, FileAccess&);

// A workspace file as Windows writes its path ("C:\...\Main\export.cfg"), UTF-8.
std::string WindowsPath(const Workspace& ws, const char* file) {
    return PathUtf8(ws.Path(file).make_preferred());
}

TEST(WindowsAttributes, ReadOnlyFilesAreNotReplaced) {
    struct Case {
        const char* what;
        Operation operation;
        const char* file;
        // The expected message; empty when the write fails unexpectedly, and then the error
        // must name the file.
        std::function<std::string(const Workspace&)> message;
    };
    const auto none = [](const Workspace&) { return std::string(); };
    const Case cases[] = {
        {"join, a source map's basemap.ini", JoinSourceMaps, "Hills/basemap.ini",
         [](const Workspace& ws) {
             return "JOIN FAIL: error copying basemap.ini name for map " + ws.Dir("Hills") +
                    ": the file is read-only";
         }},
        {"join, the main map.ini", JoinSourceMaps, "Main/map.ini", none},
        {"join, the main export.cfg", JoinSourceMaps, "Main/export.cfg", none},
        {"unjoin, a source map's basemap.ini", UnjoinSourceMaps, "Hills/basemap.ini", none},
        {"unjoin, the main export.cfg", UnjoinSourceMaps, "Main/export.cfg",
         [](const Workspace& ws) {
             return "SPLIT FAIL: error copying export.cfg from map 1 to main: " +
                    WindowsPath(ws, "Main/export.cfg") + ": the file is read-only";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        WriteMaps(ws);
        ws.Write("Hills/basemap.ini", {"old"});
        AddAttributes(ws.Path(c.file), FILE_ATTRIBUTE_READONLY);
        const auto before = ws.Files();
        StringList list = SourceList(ws);
        RecordingHost host;
        LocalDisk disk;
        const std::string expected = c.message(ws);
        if (!expected.empty()) {
            EXPECT_FALSE(c.operation(ws.Dir("Main"), list, host, disk));
            EXPECT_EQ(host.messages, std::vector<std::string>{expected});
        } else {
            try {
                c.operation(ws.Dir("Main"), list, host, disk);
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find(WindowsPath(ws, c.file)), std::string::npos)
                    << e.what();
            }
            EXPECT_TRUE(host.messages.empty());
        }
        // Found before the first write: every file as it was, this one still read-only, and
        // no temporary file left behind.
        EXPECT_EQ(ws.Files(), before);
        EXPECT_TRUE(HasAttributes(ws.Path(c.file), FILE_ATTRIBUTE_READONLY));
    }
}

TEST(WindowsAttributes, HiddenAndSystemLayerFilesAreRenumbered) {
    struct File {
        const char* name;
        DWORD attributes;
        int id, rebased;
    };
    const File files[] = {
        {"ROADS.LAY", 0, 20, 1000},
        {"hidden.lay", FILE_ATTRIBUTE_HIDDEN, 25, 1005},
        {"system.Lay", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 30, 1010},
        {"x.layer", 0, 5, 5},  // no layer file, whatever 8.3 says
        {"x.lay.bak", 0, 6, 6},
    };
    Workspace ws;
    const std::string dir = "C\xC3\xB4te";
    for (const auto& f : files) {
        ws.Layer(dir + "/" + f.name, f.id);
        if (f.attributes) AddAttributes(ws.Path(dir + "/" + f.name), f.attributes);
    }
    ws.Layer(dir + "/sub.lay/inner.lay", 1);
    LocalDisk disk;
    EXPECT_EQ(RebaseLayerIds(disk, ws.Path(dir), 1000).status, RebaseStatus::Done);
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string file = dir + "/" + f.name;
        EXPECT_EQ(ws.LayerId(file), f.rebased);
        EXPECT_EQ(ws.ReadBytes(file).size(), 16u);
        if (f.attributes) {
            EXPECT_TRUE(HasAttributes(ws.Path(file), f.attributes));
        }
    }
    EXPECT_EQ(ws.LayerId(dir + "/sub.lay/inner.lay"), 1);
}

// A layer file with the read-only attribute whose identifier would change stops the run before
// any identifier of its map is written; the message names it with a backslash.
TEST(WindowsAttributes, AReadOnlyLayerFileStopsItsMapsRenumbering) {
    const struct {
        Operation operation;
        const char* prefix;
    } operations[] = {{JoinSourceMaps, "JOIN FAIL: "}, {UnjoinSourceMaps, "SPLIT FAIL: "}};
    for (const auto& op : operations) {
        SCOPED_TRACE(op.prefix);
        Workspace ws;
        WriteMaps(ws);
        AddAttributes(ws.Path("Hills/h2.LAY"), FILE_ATTRIBUTE_READONLY);
        StringList list = SourceList(ws);
        RecordingHost host;
        LocalDisk disk;
        EXPECT_FALSE(op.operation(ws.Dir("Main"), list, host, disk));
        EXPECT_EQ(host.messages, std::vector<std::string>{std::string(op.prefix) +
                                                          "layer file can't be written: " +
                                                          ws.Dir("Hills") + "\\h2.LAY"});
        EXPECT_EQ(ws.LayerId("Hills/h1.lay"), 5);
        EXPECT_EQ(ws.LayerId("Hills/h2.LAY"), 6);
    }
}

}  // namespace
}  // namespace quiltera
