/*
 * Checks the 16-bit identifier kept in bytes 8 and 9 of a layer file, first through LocalDisk and
 * then through RebaseLayerIds, which moves a directory's identifiers to a given base. A rebase
 * lists the layer files, reads their states, checks the new values and then writes, so a failure
 * status comes with unchanged files. Maps rebased one after another share a LayerIdSet, in which
 * later maps find the identifiers already used. FaultyDisk records the writes and can make one
 * fail after the checks have passed.
 */
#include "join/layer_ids.h"
#include "tests/support/local_disk.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "error/error.h"

#include "tests/join/test_doubles.h"
#include "tests/join/workspace.h"

namespace quiltera {
namespace {

using testing::Workspace;

// The low byte comes first: E8 03 is 0x03E8, or 1000. Writing 1005, 0x03ED, changes byte 8 alone,
// and the filler in the other bytes would reveal a write in the wrong place. Reading back 65535
// shows that the value is unsigned.
TEST(DiskLayerIds, ReadAndWriteOnlyBytes8And9) {
    Workspace ws;
    std::string bytes(32, '\x55');
    bytes[8] = '\xE8';
    bytes[9] = '\x03';
    ws.WriteBytes("a.lay", bytes);
    LocalDisk disk;
    EXPECT_EQ(disk.ReadLayerId(ws.Path("a.lay")), 1000);
    EXPECT_TRUE(disk.WriteLayerId(ws.Path("a.lay"), 1000 + 5));
    bytes[8] = '\xED';
    EXPECT_EQ(ws.ReadBytes("a.lay"), bytes);
    EXPECT_TRUE(disk.WriteLayerId(ws.Path("a.lay"), 65535));
    EXPECT_EQ(disk.ReadLayerId(ws.Path("a.lay")), 65535);
}

// An identifier needs a file of at least 10 bytes: with 9 the high byte is missing and the read
// gives -1. A read-only file can still be read, so the identifier and the permission to write are
// separate answers.
TEST(DiskLayerIds, FilesWithoutAWritableIdentifier) {
    Workspace ws;
    ws.Layer("short.lay", 0, 9);
    ws.Layer("ten.lay", 7, 10);
    ws.Layer("readonly.lay", 7);
    ws.MakeReadOnly("readonly.lay");
    LocalDisk disk;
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
        const LayerState state = disk.ReadLayerState(ws.Path(c.file));
        EXPECT_EQ(state.id, c.read);
        EXPECT_EQ(state.updatable, c.writable);
        // Finding out whether a file can be updated must not alter it or create a missing one.
        EXPECT_EQ(ws.Files(), before);
        EXPECT_EQ(disk.ReadLayerId(ws.Path(c.file)), c.read);
        // The write has to succeed exactly where ReadLayerState said it would, since a rebase
        // relies on that answer before it writes.
        EXPECT_EQ(disk.WriteLayerId(ws.Path(c.file), 9), c.writable);
        if (!c.writable) {
            EXPECT_EQ(ws.Files(), before);
        }
    }
    // This file accepted a write above, so the refusal is due to the values: 65536 and -1 are
    // rejected, not cut to 16 bits.
    EXPECT_FALSE(disk.WriteLayerId(ws.Path("ten.lay"), 65536));
    EXPECT_FALSE(disk.WriteLayerId(ws.Path("ten.lay"), -1));
}

TEST(DiskLayerIds, ListsLayerFilesOnly) {
    Workspace ws;
    for (const char* name :
         {"a.lay", "ROADS.LAY", "b.Lay", ".hidden.lay", "a.lay.bak", "lay", "x.la"})
        ws.Layer(name, 1);
    // A directory whose name ends in .lay is neither listed nor searched.
    std::filesystem::create_directories(ws.Path("sub.lay"));
    ws.Layer("sub.lay/inner.lay", 1);
    LocalDisk disk;
    std::vector<std::string> names;
    for (const auto& file : disk.ListLayerFiles(ws.Path("")))
        names.push_back(file.filename().string());
    // The order is by character code, with "." before capitals and capitals before small letters,
    // and doesn't depend on how the directory is stored.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden.lay", "ROADS.LAY", "a.lay", "b.Lay"}));
    // A missing directory gives an empty list, not an error.
    EXPECT_TRUE(disk.ListLayerFiles(ws.Path("missing")).empty());
}

// The smallest identifier becomes the base and the others keep their distance from it. For 5, 7
// and 10 with base 1000 the shift is 995, which gives 1000, 1002 and 1005.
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
        RebaseStatus status;
        std::map<std::string, int> after;  // the files whose id is read back
        int writes;
    };
    constexpr auto kDone = RebaseStatus::Done;
    // The limit is tested from both sides: with base 65000 a distance of 535 gives 65535 and fits,
    // while 1536 - 1000 = 536 gives 65536 and doesn't. A read-only file matters only if its
    // identifier has to change; with a smallest identifier equal to the base the shift is 0 and
    // nothing is written.
    const Case cases[] = {
        {"moved to the base, differences kept",
         {{"a.lay", 5}, {"b.lay", 7}, {"c.lay", 10}},
         1000,
         kDone,
         {{"a.lay", 1000}, {"b.lay", 1002}, {"c.lay", 1005}},
         3},
        {"a base after three layers",
         {{"a.lay", 5}, {"b.lay", 7}, {"c.lay", 10}},
         1003,
         kDone,
         {{"a.lay", 1003}, {"b.lay", 1005}, {"c.lay", 1008}},
         3},
        {"moved down",
         {{"a.lay", 3000}, {"b.lay", 3001}},
         1000,
         kDone,
         {{"a.lay", 1000}, {"b.lay", 1001}},
         2},
        {"already at the base: nothing written",
         {{"a.lay", 1000}, {"b.lay", 1001}},
         1000,
         kDone,
         {{"a.lay", 1000}, {"b.lay", 1001}},
         0},
        {"every name ending in .lay, hidden too",
         {{"A.LAY", 9}, {".h.lay", 8}, {"x.lay.old", 1}},
         100,
         kDone,
         {{"A.LAY", 101}, {".h.lay", 100}, {"x.lay.old", 1}},
         2},
        {"a file shorter than 10 bytes is left out",
         {{"short.lay", 1, 9}, {"a.lay", 50}, {"b.lay", 60}},
         1000,
         kDone,
         {{"a.lay", 1000}, {"b.lay", 1010}},
         2},
        {"a read-only file that must change: nothing written",
         {{"ro.lay", 5, 16, true}, {"b.lay", 7}},
         1000,
         RebaseStatus::CantWrite,
         {{"ro.lay", 5}, {"b.lay", 7}},
         0},
        {"a read-only file that keeps its id is no hindrance",
         {{"ro.lay", 1000, 16, true}, {"b.lay", 1007}, {"c.lay", 1001}},
         1000,
         kDone,
         {{"ro.lay", 1000}, {"b.lay", 1007}},
         0},
        {"the largest new id may be 65535",
         {{"a.lay", 0}, {"b.lay", 535}},
         65000,
         kDone,
         {{"a.lay", 65000}, {"b.lay", 65535}},
         2},
        {"an id beyond 65535: nothing written",
         {{"a.lay", 1000}, {"b.lay", 1536}},
         65000,
         RebaseStatus::OutOfRange,
         {{"a.lay", 1000}, {"b.lay", 1536}},
         0},
        {"out of range comes before can't be written",
         {{"a.lay", 1000, 16, true}, {"b.lay", 1536}},
         65000,
         RebaseStatus::OutOfRange,
         {{"a.lay", 1000}, {"b.lay", 1536}},
         0},
        {"no layer files", {{"a.txt", 5}}, 1000, kDone, {{"a.txt", 5}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        for (const auto& f : c.files) {
            ws.Layer(std::string("m/") + f.name, f.id, f.size);
            if (f.readOnly) ws.MakeReadOnly(std::string("m/") + f.name);
        }
        ws.Layer("m/sub.lay/inner.lay", 1);  // a directory named *.lay is not touched
        // Taken once the files and their permissions are in place, as the reference for the byte
        // comparison below.
        const auto before = ws.Files();
        testing::FaultyDisk disk;
        EXPECT_EQ(RebaseLayerIds(disk, ws.Path("m"), c.base).status, c.status);
        EXPECT_EQ(static_cast<int>(disk.writes.size()), c.writes);
        for (const auto& [name, id] : c.after) EXPECT_EQ(ws.LayerId("m/" + name), id) << name;
        // Only bytes 8 and 9 change, lengths stay.
        for (const auto& [file, bytes] : ws.Files()) {
            std::string old = before.at(file);
            ASSERT_EQ(bytes.size(), old.size()) << file;
            // Puts the new identifier into the old contents, so that the comparison covers the
            // remaining bytes. A file under 10 bytes has no identifier and must be wholly
            // unchanged.
            if (old.size() >= 10) old.replace(8, 2, bytes.substr(8, 2));
            EXPECT_EQ(bytes, old) << file;
        }
        const auto once = ws.Files();
        testing::FaultyDisk again;
        // A second run gives the same status: after success the shift is 0, and after a failure
        // the same obstacle is still there.
        EXPECT_EQ(RebaseLayerIds(again, ws.Path("m"), c.base).status, c.status);
        EXPECT_EQ(ws.Files(), once);
    }
}

TEST(RebaseLayerIds, ClashWithEarlierMaps) {
    // Map 0 spread wider than its layers: 1000, 1002, 1005.
    Workspace ws;
    for (const auto& [file, id] : {std::pair{"m0/a.lay", 5}, {"m0/b.lay", 7}, {"m0/c.lay", 10}})
        ws.Layer(file, id);
    ws.Layer("m1/a.lay", 20);
    ws.Layer("m1/b.lay", 22);
    testing::FaultyDisk disk;
    LayerIdSet taken;
    // The cases below compare against the identifiers recorded here, so the test can't go on if
    // this step fails.
    ASSERT_EQ(RebaseLayerIds(disk, ws.Path("m0"), 1000, &taken).status, RebaseStatus::Done);
    for (const int id : {1000, 1002, 1005}) EXPECT_TRUE(taken.Contains(id)) << id;
    // The set holds single identifiers, not the range from 1000 to 1005, so gaps stay free for
    // later maps.
    EXPECT_FALSE(taken.Contains(1001));

    struct Case {
        int base;
        RebaseStatus status;
    };
    // 1003 1005 meets 1005; 1001 1003 and 1003 ... interleave without an equal id.
    const Case cases[] = {
        {1003, RebaseStatus::Clash}, {1001, RebaseStatus::Done}, {1000, RebaseStatus::Clash}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const auto before = ws.Files();
        // Each case works on a copy, because a successful rebase adds its identifiers to the set
        // it is given.
        LayerIdSet earlier = taken;
        const auto result = RebaseLayerIds(disk, ws.Path("m1"), c.base, &earlier);
        EXPECT_EQ(result.status, c.status);
        if (c.status == RebaseStatus::Clash) {
            EXPECT_EQ(ws.Files(), before);
            EXPECT_FALSE(earlier.Contains(c.base + 2) && !taken.Contains(c.base + 2));
        } else {
            EXPECT_EQ(ws.LayerId("m1/a.lay"), c.base);
            EXPECT_TRUE(earlier.Contains(c.base) && earlier.Contains(c.base + 2));
        }
        // Puts back the identifiers that a successful case has moved, so that the next one starts
        // from 20 and 22.
        ws.Layer("m1/a.lay", 20);
        ws.Layer("m1/b.lay", 22);
    }
}

// Both read-only files would have to change, b.lay from 7 to 1002 and d.lay from 9 to 1004. The
// first by name is reported with its full path. C.lay sorts before them but is writable.
TEST(RebaseLayerIds, TheFirstUnwritableFileByNameIsNamed) {
    Workspace ws;
    ws.Layer("m/b.lay", 7);
    ws.Layer("m/C.lay", 8);
    ws.Layer("m/a.lay", 5);
    ws.Layer("m/d.lay", 9);
    ws.MakeReadOnly("m/b.lay");
    ws.MakeReadOnly("m/d.lay");
    const auto before = ws.Files();
    testing::FaultyDisk disk;
    LayerIdSet taken;
    const auto result = RebaseLayerIds(disk, ws.Path("m"), 1000, &taken);
    EXPECT_EQ(result.status, RebaseStatus::CantWrite);
    EXPECT_EQ(result.file, ws.Path("m/b.lay"));
    EXPECT_TRUE(disk.writes.empty());
    EXPECT_EQ(ws.Files(), before);
    // 1000 would have been the new identifier of a.lay; a failed rebase records nothing in the
    // set.
    EXPECT_FALSE(taken.Contains(1000));
}

// Both identifiers must change, to 1000 and 1001. Once writing has begun an earlier file may
// already be altered, so the failure is thrown instead of returned as a status, which stands for
// unchanged files.
TEST(RebaseLayerIds, AWriteThatFailsAfterTheChecksThrows) {
    Workspace ws;
    ws.Layer("m/a.lay", 5);
    ws.Layer("m/b.lay", 6);
    testing::FaultyDisk disk(2, true);
    EXPECT_THROW(RebaseLayerIds(disk, ws.Path("m"), 1000), Error);
}

TEST(RebaseFailureText, NamesTheMapOrTheFile) {
#ifdef _WIN32
    const std::string sep = "\\";
#else
    const std::string sep = "/";
#endif
    // The directory "x" must not show up in the text: just the file name is taken and placed after
    // the directory passed in.
    const std::filesystem::path file = std::filesystem::path("x") / "roads.lay";
    struct Case {
        RebaseResult result;
        std::string dir;
        std::string text;
    };
    // A range or clash failure concerns the map as a whole and names no file. The last case ends
    // the directory with a separator, which must not be doubled.
    const Case cases[] = {
        {{RebaseStatus::OutOfRange, {}}, "Maps/A", "layer identifiers out of range for map Maps/A"},
        {{RebaseStatus::Clash, {}},
         "Maps/A",
         "layer identifiers would clash with an earlier map for map Maps/A"},
        {{RebaseStatus::CantWrite, file},
         "Maps/A",
         "layer file can't be written: Maps/A" + sep + "roads.lay"},
        {{RebaseStatus::CantWrite, file},
         "Maps/A" + sep,
         "layer file can't be written: Maps/A" + sep + "roads.lay"},
    };
    for (const auto& c : cases) EXPECT_EQ(RebaseFailureText(c.result, c.dir), c.text);
}

// With no files to move there is nothing to fail, so the result is the same as for a directory
// without layers.
TEST(RebaseLayerIds, MissingDirectoryIsLeftAlone) {
    Workspace ws;
    testing::FaultyDisk disk;
    EXPECT_EQ(RebaseLayerIds(disk, ws.Path("missing"), 1000).status, RebaseStatus::Done);
    EXPECT_TRUE(disk.writes.empty());
}

}  // namespace
}  // namespace quiltera
