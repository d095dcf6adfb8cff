#include <gtest/gtest.h>

#include <system_error>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "initext/file_handle.h"
#include "join/disk_file_access.h"
#include "join/map_files.h"
#include "tests/join/workspace.h"

namespace quiltera {
namespace {

using testing::Lines;
using testing::Workspace;

TEST(DiskFileAccess, TextFilesAreReadAtEveryLineEndAndWrittenWithCrLf) {
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF, lone CR, no end after the last line", "a\r\nb\rc", {"a", "b", "c"}},
        {"empty", "", {}},
        {"every byte kept",
         std::string("x\0\x80\xFF y ", 7) + "\r\n",
         {std::string("x\0\x80\xFF y ", 7)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        ws.WriteBytes("in.txt", c.bytes);
        DiskFileAccess disk;
        const StringList lines = disk.ReadText(ws.Path("in.txt"));
        EXPECT_EQ(lines.Lines(), c.lines);
        disk.WriteText(ws.Path("out.txt"), lines);
        EXPECT_EQ(ws.ReadBytes("out.txt"), testing::LinesText(c.lines));
    }
}

TEST(DiskFileAccess, CopyOverIsByteExactAndFailsWithoutChange) {
    Workspace ws;
    const std::string bytes("a\nb\r\0\xE9", 6);
    ws.WriteBytes("from", bytes);
    ws.WriteBytes("old", "old");
    ws.WriteBytes("readonly", "kept");
    ws.MakeReadOnly("readonly");
    DiskFileAccess disk;
    EXPECT_TRUE(disk.CopyOver(ws.Path("from"), ws.Path("new")));
    EXPECT_TRUE(disk.CopyOver(ws.Path("from"), ws.Path("old")));
    EXPECT_EQ(ws.ReadBytes("new"), bytes);
    EXPECT_EQ(ws.ReadBytes("old"), bytes);
    std::filesystem::create_directories(ws.Path("dir"));
    // A failed copy says why.
    const struct {
        const char* from;
        const char* to;
        std::string reason;
    } failures[] = {
        {"from", "readonly", "the file is read-only"},
        {"missing", "old", std::make_error_code(std::errc::no_such_file_or_directory).message()},
        {"from", "dir", std::make_error_code(std::errc::is_a_directory).message()},
        {"from", "nofolder/x",
         std::make_error_code(std::errc::no_such_file_or_directory).message()},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.to);
        const auto before = ws.Files();
        const CopyResult copy = disk.CopyOver(ws.Path(f.from), ws.Path(f.to));
        EXPECT_FALSE(copy);
        EXPECT_EQ(copy.reason, f.reason);
        EXPECT_EQ(ws.Files(), before);
    }
}

TEST(DiskFileAccess, FileExistsForFilesOnly) {
    Workspace ws;
    ws.WriteBytes("m/map.ini", "");
    std::filesystem::create_directories(ws.Path("d/map.ini"));
    DiskFileAccess disk;
    EXPECT_TRUE(disk.FileExists(MapFilePath(ws.Dir("m"), "map.ini")));
    EXPECT_TRUE(disk.FileExists(MapFilePath(ws.Dir("m") + "/", "map.ini")));
    EXPECT_FALSE(disk.FileExists(MapFilePath(ws.Dir("d"), "map.ini")));
    EXPECT_FALSE(disk.FileExists(MapFilePath(ws.Dir("x"), "map.ini")));
}

// Layer files are found by name in the folder met last: a folder replaced between two runs
// (any other call comes between) must be the new one, and a relative path, a path with a
// doubled separator or a folder of another name must each find their own file.
TEST(DiskFileAccess, LayerFilesAreThoseTheirPathsNameNow) {
    Workspace ws;
    ws.Layer("m/a.lay", 1000);
    ws.Layer("n/a.lay", 2000);
    DiskFileAccess disk;
    EXPECT_EQ(disk.ReadLayerId(ws.Path("m/a.lay")), 1000);
    EXPECT_EQ(disk.ReadLayerId(ws.Path("n/a.lay")), 2000);
    EXPECT_EQ(disk.ReadLayerId(ws.Path("m") / "" / "a.lay"), 1000);
    EXPECT_TRUE(disk.WriteLayerId(ws.Path("m/a.lay"), 1001));

    std::filesystem::rename(ws.Path("m"), ws.Path("old"));
    ws.Layer("m/a.lay", 3000);
    EXPECT_FALSE(disk.FileExists(ws.Path("m/map.ini")));
    EXPECT_EQ(disk.ReadLayerState(ws.Path("m/a.lay")).id, 3000);
    EXPECT_TRUE(disk.WriteLayerId(ws.Path("m/a.lay"), 3001));
    EXPECT_EQ(ws.LayerId("m/a.lay"), 3001);
    EXPECT_EQ(ws.LayerId("old/a.lay"), 1001);

    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(ws.Path("n"));
    const int relative = disk.ReadLayerId("a.lay");
    std::filesystem::current_path(here);
    EXPECT_EQ(relative, 2000);
}

// Both layer writes store two bytes in place and refuse a value out of range or a file they
// can't open for update; only the checked one refuses a read-only file that the platform opens
// for update all the same (as root), as the other is for files the run has found updatable.
TEST(DiskFileAccess, LayerWritesChangeOnlyTheIdentifier) {
    struct Case {
        const char* what;
        std::string file;
        int value;
        bool checked, spared;  // written by WriteLayerId, by WriteUpdatableLayerId
    };
    const Case cases[] = {
        {"plain", "a.lay", 0x1234, true, true},       {"largest", "a.lay", 65535, true, true},
        {"too large", "a.lay", 65536, false, false},  {"negative", "a.lay", -1, false, false},
        {"read-only", "ro.lay", 0x1234, false, true}, {"missing", "none.lay", 0x1234, false, false},
    };
    for (const auto& c : cases) {
        for (const bool spare : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (spare ? ", spared" : ", checked"));
            Workspace ws;
            ws.Layer("m/a.lay", 1000, 20);
            ws.Layer("m/ro.lay", 1000, 20);
            ws.MakeReadOnly("m/ro.lay");
            const auto before = ws.Files();
            const auto path = ws.Path("m/" + c.file);
            const bool opens = static_cast<bool>(FileHandle(path, FileHandle::Mode::kUpdate));
            DiskFileAccess disk;
            const bool written = spare ? disk.WriteUpdatableLayerId(path, c.value)
                                       : disk.WriteLayerId(path, c.value);
            EXPECT_EQ(written, spare ? c.spared && opens : c.checked);
            auto expected = before;
            if (written)
                expected["m/" + c.file].replace(
                    8, 2, {static_cast<char>(c.value & 0xFF), static_cast<char>(c.value >> 8)});
            EXPECT_EQ(ws.Files(), expected);
        }
    }
}

#ifdef __linux__
// Reading thousands of identifiers mustn't rewrite thousands of inodes for their access time.
TEST(DiskFileAccess, ReadingAnIdentifierKeepsTheAccessTime) {
    Workspace ws;
    ws.Layer("m/a.lay", 1000);
    const std::string file = ws.Path("m/a.lay").string();
    // An access time before the change time: a relatime file system would renew it on a read.
    const timespec times[2] = {{1000000000, 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    DiskFileAccess disk;
    EXPECT_EQ(disk.ReadLayerState(ws.Path("m/a.lay")).id, 1000);
    EXPECT_EQ(disk.ReadLayerId(ws.Path("m/a.lay")), 1000);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
}
#endif

}  // namespace
}  // namespace quiltera
