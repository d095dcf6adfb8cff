#include "join/layer_ids.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/join/test_doubles.h"
#include "tests/join/workspace.h"

namespace quiltera {
namespace {

using testing::Workspace;

TEST(DiskLayerIds, ReadAndWriteOnlyBytes8And9) {
    Workspace ws;
    std::string bytes(32, '\x55');
    bytes[8] = '\xE8';
    bytes[9] = '\x03';
    ws.WriteBytes("a.lay", bytes);
    DiskFileAccess disk;
    EXPECT_EQ(disk.ReadLayerId(ws.Path("a.lay")), 1000);
    EXPECT_TRUE(disk.WriteLayerId(ws.Path("a.lay"), 1000 + 5));
    bytes[8] = '\xED';
    EXPECT_EQ(ws.ReadBytes("a.lay"), bytes);
    EXPECT_TRUE(disk.WriteLayerId(ws.Path("a.lay"), 65535));
    EXPECT_EQ(disk.ReadLayerId(ws.Path("a.lay")), 65535);
}

TEST(DiskLayerIds, FilesWithoutAWritableIdentifier) {
    Workspace ws;
    ws.Layer("short.lay", 0, 9);
    ws.Layer("ten.lay", 7, 10);
    ws.Layer("readonly.lay", 7);
    ws.MakeReadOnly("readonly.lay");
    DiskFileAccess disk;
    struct Case {
        const char* file;
        int read;
        bool writable;
    };
    const Case cases[] = {
        {"short.lay", -1, false},
        {"ten.lay", 7, true},
        {"readonly.lay", 7, false},
        {"missing.lay", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto before = ws.Files();
        EXPECT_EQ(disk.ReadLayerId(ws.Path(c.file)), c.read);
        EXPECT_EQ(disk.WriteLayerId(ws.Path(c.file), 9), c.writable);
        if (!c.writable) {
            EXPECT_EQ(ws.Files(), before);
        }
    }
    EXPECT_FALSE(disk.WriteLayerId(ws.Path("ten.lay"), 65536));
    EXPECT_FALSE(disk.WriteLayerId(ws.Path("ten.lay"), -1));
}

TEST(DiskLayerIds, ListsLayerFilesOnly) {
    Workspace ws;
    for (const char* name : {"a.lay", "ROADS.LAY", "b.Lay", ".hidden.lay", "a.lay.bak", "lay", "x.la"})
        ws.Layer(name, 1);
    std::filesystem::create_directories(ws.Path("sub.lay"));
    ws.Layer("sub.lay/inner.lay", 1);
    DiskFileAccess disk;
    std::vector<std::string> names;
    for (const auto& file : disk.ListLayerFiles(ws.Path(""))) names.push_back(file.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden.lay", "ROADS.LAY", "a.lay", "b.Lay"}));
    EXPECT_TRUE(disk.ListLayerFiles(ws.Path("missing")).empty());
}

TEST(RebaseLayerIds, Cases) {
    struct File {
        const char* name;
        int id;
        std::size_t size = 16;
        bool readOnly = false;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        int base;
        bool inRange;
        std::map<std::string, int> after;  // the files whose id is read back
        int writes;
        // A second call changes nothing, except where a read-only file kept an id the others
        // moved away from: it is then the minimum again and the others move once more.
        bool repeatable = true;
    };
    const Case cases[] = {
        {"moved to the base, differences kept", {{"a.lay", 5}, {"b.lay", 7}, {"c.lay", 10}}, 1000,
         true, {{"a.lay", 1000}, {"b.lay", 1002}, {"c.lay", 1005}}, 3},
        {"a base after three layers", {{"a.lay", 5}, {"b.lay", 7}, {"c.lay", 10}}, 1003, true,
         {{"a.lay", 1003}, {"b.lay", 1005}, {"c.lay", 1008}}, 3},
        {"moved down", {{"a.lay", 3000}, {"b.lay", 3001}}, 1000, true, {{"a.lay", 1000}, {"b.lay", 1001}}, 2},
        {"already at the base: nothing written", {{"a.lay", 1000}, {"b.lay", 1001}}, 1000, true,
         {{"a.lay", 1000}, {"b.lay", 1001}}, 0},
        {"every name ending in .lay, hidden too", {{"A.LAY", 9}, {".h.lay", 8}, {"x.lay.old", 1}},
         100, true, {{"A.LAY", 101}, {".h.lay", 100}, {"x.lay.old", 1}}, 2},
        {"a file shorter than 10 bytes is left out", {{"short.lay", 1, 9}, {"a.lay", 50}, {"b.lay", 60}},
         1000, true, {{"a.lay", 1000}, {"b.lay", 1010}}, 2},
        {"a read-only file counts for the minimum and keeps its id",
         {{"ro.lay", 5, 16, true}, {"b.lay", 7}}, 1000, true, {{"ro.lay", 5}, {"b.lay", 1002}}, 2, false},
        {"the largest new id may be 65535", {{"a.lay", 0}, {"b.lay", 535}}, 65000, true,
         {{"a.lay", 65000}, {"b.lay", 65535}}, 2},
        {"an id beyond 65535: nothing written", {{"a.lay", 1000}, {"b.lay", 1536}}, 65000, false,
         {{"a.lay", 1000}, {"b.lay", 1536}}, 0},
        {"no layer files", {{"a.txt", 5}}, 1000, true, {{"a.txt", 5}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        for (const auto& f : c.files) {
            ws.Layer(std::string("m/") + f.name, f.id, f.size);
            if (f.readOnly) ws.MakeReadOnly(std::string("m/") + f.name);
        }
        ws.Layer("m/sub.lay/inner.lay", 1);  // a directory named *.lay is not touched
        const auto before = ws.Files();
        testing::FaultyDisk disk;
        EXPECT_EQ(RebaseLayerIds(disk, ws.Path("m"), c.base), c.inRange);
        EXPECT_EQ(static_cast<int>(disk.writes.size()), c.writes);
        for (const auto& [name, id] : c.after) EXPECT_EQ(ws.LayerId("m/" + name), id) << name;
        // Only bytes 8 and 9 change, lengths stay.
        for (const auto& [file, bytes] : ws.Files()) {
            std::string old = before.at(file);
            ASSERT_EQ(bytes.size(), old.size()) << file;
            if (old.size() >= 10) old.replace(8, 2, bytes.substr(8, 2));
            EXPECT_EQ(bytes, old) << file;
        }
        if (!c.repeatable) continue;
        const auto once = ws.Files();
        testing::FaultyDisk again;
        EXPECT_EQ(RebaseLayerIds(again, ws.Path("m"), c.base), c.inRange);
        EXPECT_EQ(ws.Files(), once);
    }
}

TEST(RebaseLayerIds, MissingDirectoryIsLeftAlone) {
    Workspace ws;
    testing::FaultyDisk disk;
    EXPECT_TRUE(RebaseLayerIds(disk, ws.Path("missing"), 1000));
    EXPECT_TRUE(disk.writes.empty());
}

}  // namespace
}  // namespace quiltera
