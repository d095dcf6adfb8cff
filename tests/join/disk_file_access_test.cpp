#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "join/map_files.h"
#include "os/file_handle.h"
#include "tests/join/workspace.h"
#include "tests/support/local_disk.h"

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
        LocalDisk disk;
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
    LocalDisk disk;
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
    LocalDisk disk;
    EXPECT_TRUE(disk.FileExists(MapFilePath(ws.Dir("m"), "map.ini")));
    EXPECT_TRUE(disk.FileExists(MapFilePath(ws.Dir("m") + "/", "map.ini")));
    EXPECT_FALSE(disk.FileExists(MapFilePath(ws.Dir("d"), "map.ini")));
    EXPECT_FALSE(disk.FileExists(MapFilePath(ws.Dir("x"), "map.ini")));
}

#ifndef _WIN32
// Map folders come from anyone: only regular files are layer files. Links (to a file inside or
// outside, dangling, to a folder) and FIFOs are left out and named; a folder is neither. A link
// is never read or written through, even named directly, and a file's other names are told.
TEST(DiskFileAccess, LayerFilesAreRegularFilesNeverLinks) {
    namespace fs = std::filesystem;
    Workspace ws;
    ws.Layer("m/a.lay", 1000);
    ws.Layer("outside/secret.bin", 7);
    fs::create_symlink(ws.Path("outside/secret.bin"), ws.Path("m/b.lay"));
    fs::create_symlink("a.lay", ws.Path("m/c.LAY"));
    fs::create_symlink("none.lay", ws.Path("m/d.lay"));
    fs::create_directory_symlink(ws.Path("outside"), ws.Path("m/e.lay"));
    fs::create_directories(ws.Path("m/f.lay"));
    ASSERT_EQ(::mkfifo(ws.Path("m/g.lay").c_str(), 0644), 0);
    fs::create_hard_link(ws.Path("m/a.lay"), ws.Path("outside/second.lay"));

    LocalDisk disk;
    const LayerListing listing = disk.ListLayerEntries(ws.Path("m"));
    EXPECT_EQ(listing.files, std::vector<fs::path>{ws.Path("m/a.lay")});
    EXPECT_EQ(listing.leftOut,
              (std::vector<fs::path>{ws.Path("m/b.lay"), ws.Path("m/c.LAY"), ws.Path("m/d.lay"),
                                     ws.Path("m/e.lay"), ws.Path("m/g.lay")}));
    EXPECT_EQ(disk.ListLayerFiles(ws.Path("m")), listing.files);

    EXPECT_EQ(disk.ReadLayerState(ws.Path("m/b.lay")).id, -1);
    EXPECT_FALSE(disk.WriteLayerId(ws.Path("m/b.lay"), 9));
    EXPECT_FALSE(disk.StoreLayerId({ws.Path("m/c.LAY"), 9, true}));
    EXPECT_EQ(ws.LayerId("outside/secret.bin"), 7);
    EXPECT_EQ(ws.LayerId("m/a.lay"), 1000);

    const LayerState state = disk.ReadLayerState(ws.Path("m/a.lay"));
    const LayerState second = disk.ReadLayerState(ws.Path("outside/second.lay"));
    EXPECT_EQ(state.links, 2u);
    EXPECT_NE(state.index, 0u);
    EXPECT_EQ(std::pair(state.volume, state.index), std::pair(second.volume, second.index));
    EXPECT_EQ(disk.ReadLayerStates(listing.files).at(0).links, 2u);
}

// Examine tells what a name is without following it.
TEST(DiskFileAccess, ExamineDoesNotFollowTheLastName) {
    namespace fs = std::filesystem;
    using Kind = FileFacts::Kind;
    Workspace ws;
    ws.WriteBytes("m/map.ini", "x");
    fs::create_hard_link(ws.Path("m/map.ini"), ws.Path("m/second.ini"));
    fs::create_symlink(ws.Path("m/map.ini"), ws.Path("m/link.ini"));
    fs::create_directory_symlink(ws.Path("m"), ws.Path("folder"));
    ASSERT_EQ(::mkfifo(ws.Path("m/fifo.ini").c_str(), 0644), 0);
    const std::pair<const char*, Kind> cases[] = {
        {"m/map.ini", Kind::Regular},  {"folder/map.ini", Kind::Regular},
        {"m/link.ini", Kind::Link},    {"folder", Kind::Link},
        {"m/fifo.ini", Kind::Other},   {"m", Kind::Directory},
        {"m/none.ini", Kind::Missing},
    };
    LocalDisk disk;
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(disk.Examine(ws.Path(name)).kind, kind);
    }
    const FileFacts facts = disk.Examine(ws.Path("m/map.ini"));
    EXPECT_EQ(facts.links, 2u);
    EXPECT_EQ(facts.index, disk.Examine(ws.Path("m/second.ini")).index);
}
#endif

// Layer files are found by name in the folder met last: a folder replaced between two runs
// (any other call comes between) must be the new one, and a relative path, a path with a
// doubled separator or a folder of another name must each find their own file.
TEST(DiskFileAccess, LayerFilesAreThoseTheirPathsNameNow) {
    Workspace ws;
    ws.Layer("m/a.lay", 1000);
    ws.Layer("n/a.lay", 2000);
    LocalDisk disk;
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

// A layer write stores two bytes in place and refuses a value out of range or a file it can't
// open for update; only without the state read first does it refuse a read-only file that the
// platform opens for update all the same (as root), as a state read has refused those.
TEST(DiskFileAccess, LayerWritesChangeOnlyTheIdentifier) {
    struct Case {
        const char* what;
        std::string file;
        int value;
        bool checked, spared;  // written without, with the state read first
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
            LocalDisk disk;
            const bool written = disk.StoreLayerId({path, c.value, spare});
            EXPECT_EQ(written, spare ? c.spared && opens : c.checked);
            auto expected = before;
            if (written)
                expected["m/" + c.file].replace(
                    8, 2, {static_cast<char>(c.value & 0xFF), static_cast<char>(c.value >> 8)});
            EXPECT_EQ(ws.Files(), expected);
        }
    }
}

// Enough files for several threads, in two folders, a few odd ones among them: the batch
// gives each file's state as the single call does.
TEST(DiskFileAccess, ABatchOfStatesIsEachFilesOwn) {
    Workspace ws;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 1200; ++i) {
        const std::string name = std::string(i % 2 ? "m/" : "n/") + std::to_string(i) + ".lay";
        ws.Layer(name, 1000 + i);
        files.push_back(ws.Path(name));
    }
    ws.MakeReadOnly("n/600.lay");
    ws.WriteBytes("m/short.lay", "LAYER");
    files[700] = ws.Path("m/short.lay");
    files[900] = ws.Path("m/none.lay");
    LocalDisk disk;
    const std::vector<LayerState> states = disk.ReadLayerStates(files);
    ASSERT_EQ(states.size(), files.size());
    EXPECT_EQ(states[0].id, 1000);
    EXPECT_EQ(states[1199].id, 2199);
    EXPECT_EQ(states[600].id, 1600);
    EXPECT_FALSE(states[600].updatable);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const LayerState one = LocalDisk().ReadLayerState(files[i]);
        EXPECT_EQ(states[i].id, one.id) << i;
        EXPECT_EQ(states[i].updatable, one.updatable) << i;
    }
}

// A batch of writes stores every value; one that fails stops it and is named, and `written`
// says which of the others were stored: the rest keep every byte.
TEST(DiskFileAccess, ABatchOfWritesSaysWhichWereStored) {
    for (const bool spare : {false, true}) {
        SCOPED_TRACE(spare ? "spared" : "checked");
        Workspace ws;
        std::vector<std::string> names;
        std::vector<LayerIdWrite> writes;
        for (int i = 0; i < 1200; ++i) {
            names.push_back(std::string(i % 2 ? "m/" : "n/") + std::to_string(i) + ".lay");
            ws.Layer(names.back(), 1000 + i, 20);
            writes.push_back({ws.Path(names.back()), 5000 + i});
        }
        LocalDisk disk;
        const auto write = [&] {
            for (LayerIdWrite& w : writes) w.stateRead = spare;
            return disk.WriteLayerIds(writes);
        };
        ASSERT_EQ(write(), writes.size());
        for (std::size_t i = 0; i < writes.size(); ++i) {
            EXPECT_TRUE(writes[i].written) << i;
            EXPECT_EQ(ws.LayerId(names[i]), 5000 + static_cast<int>(i)) << i;
        }

        for (std::size_t i = 0; i < writes.size(); ++i)
            writes[i] = {writes[i].file, 7000 + static_cast<int>(i)};
        std::filesystem::remove(writes[700].file);
        auto expected = ws.Files();
        EXPECT_EQ(write(), 700u);
        EXPECT_FALSE(writes[700].written);
        for (std::size_t i = 0; i < writes.size(); ++i) {
            if (!writes[i].written) continue;
            const int value = writes[i].value;
            expected[names[i]].replace(
                8, 2, {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)});
        }
        EXPECT_EQ(ws.Files(), expected);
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
    LocalDisk disk;
    EXPECT_EQ(disk.ReadLayerState(ws.Path("m/a.lay")).id, 1000);
    EXPECT_EQ(disk.ReadLayerId(ws.Path("m/a.lay")), 1000);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
}
#endif

}  // namespace
}  // namespace quiltera
