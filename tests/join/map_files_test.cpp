/*
 * Checks the steps that turn a list of map directories into the reference lines of a map.ini:
 * making one line from a directory, clearing the old lines, dropping directories without a map.ini
 * and leaving the main directory out. The text steps run from tables of input and expected output
 * and need no files. The dropping runs on a temporary workspace, and folder identity is fed in
 * through a file access held in memory. No test depends on another.
 */
#include "join/map_files.h"
#include "tests/support/local_disk.h"

#include <gtest/gtest.h>

#include "tests/join/workspace.h"
#include "tests/support/memory_file_access.h"

namespace quiltera {
namespace {

using testing::Lines;

// The line is made from the last folder name once "." and ".." are resolved and trailing
// separators are gone. Example: with number 1, "D:\Maps\.\Coast\old\..\" loses "old" to the ".."
// and ends in Coast, giving "1=\Coast\map.ini". Slash and backslash both separate folders here,
// whatever the platform.
TEST(MapReference, Cases) {
    struct Case {
        std::string dir;
        int number;
        // Empty when no reference can be made: no folder name is left, nothing stands ahead of the
        // name but a separator, or the name can't be written in the one-line Windows-1252 form.
        // "D:\Coast" passes because the drive stands ahead of the name; "/Coast" doesn't.
        std::optional<std::string> reference;
    };
    const Case cases[] = {
        {"D:\\Maps\\Coast", 2, "2=\\Coast\\map.ini"},
        {"D:\\Maps\\Coast", 0, "0=\\Coast\\map.ini"},
        {"/home/u/Maps/Coast", 2, "2=\\Coast\\map.ini"},
        {"D:\\Maps\\Coast\\", 1, "1=\\Coast\\map.ini"},
        {"/home/u/Maps/Coast//", 1, "1=\\Coast\\map.ini"},
        {"D:/Maps\\Coast", 12, "12=\\Coast\\map.ini"},
        {"Maps/Coast", 0, "0=\\Coast\\map.ini"},
        {"D:\\Coast", 0, "0=\\Coast\\map.ini"},
        {"/home/u/Caf\xC3\xA9 \xE2\x82\xAC", 3, "3=\\Caf\xE9 \x80\\map.ini"},  // UTF-8 in, 1252 out
        {std::string(600, 'a') + "/" + std::string(600, 'b'), 0,
         "0=\\" + std::string(600, 'b') + "\\map.ini"},
        {"Maps/M0/sub/..", 0, "0=\\M0\\map.ini"},
        {"Maps/M1/.", 1, "1=\\M1\\map.ini"},
        {"D:\\Maps\\.\\Coast\\old\\..\\", 1, "1=\\Coast\\map.ini"},
        {"../Coast", 0, "0=\\Coast\\map.ini"},
        {"Maps/..", 0, std::nullopt},
        {"../..", 0, std::nullopt},
        {"Coast", 0, std::nullopt},
        {"\\Coast", 0, std::nullopt},
        {"/Coast", 0, std::nullopt},
        {"/Coast/", 0, std::nullopt},
        {"C:\\", 0, std::nullopt},
        {"/", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"/home/u/\xE6\x97\xA5", 0, std::nullopt},  // no Windows-1252 form
        {"/home/u/\xE9t\xE9", 0, std::nullopt},     // not UTF-8
        // A control character would break the reference line; above the name it never gets in.
        {"/home/u/a\nb", 0, std::nullopt},
        {"/home/u/a\tb", 0, std::nullopt},
        {std::string("/home/u/a\0b", 10), 0, std::nullopt},
        {"/home/u/a\x7F", 0, std::nullopt},
        {"/home/u\n/Coast", 1, "1=\\Coast\\map.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(MapReference(c.dir, c.number), c.reference);
    }
}

// The text is changed in place. Below an existing header, entries go as long as they follow one
// another and have a number as key, blanks around it allowed. Without a header, an empty line and
// the header are inserted after the key lines of [VERSION], or at the top when there is no
// [VERSION]. Header names match in any letter case.
TEST(ClearMapReferences, Cases) {
    struct Case {
        const char* what;
        Lines before, after;
        // Zero-based index, in the text after the call, of the position directly below the header.
        // Example: with [VERSION] and V=1 at 0 and 1, the empty line lands at 2 and the header at
        // 3, so the result is 4. It may equal the number of lines when the header comes last.
        int at;
    };
    const Case cases[] = {
        {"old references removed, the rest kept",
         {"[VERSION]", "V=1", "[ADD_MAPS_REF]", "0=\\A\\map.ini", " 1 = x", "7=y", "", "[END]"},
         {"[VERSION]", "V=1", "[ADD_MAPS_REF]", "", "[END]"},
         3},
        {"a line that is no entry stops the removal",
         {"[add_maps_ref]", "0=a", "x=1", "1=b"},
         {"[add_maps_ref]", "x=1", "1=b"},
         1},
        {"references to the end of the text",
         {"[ADD_MAPS_REF]", "0=a", "1=b"},
         {"[ADD_MAPS_REF]"},
         1},
        {"the first header counts",
         {"[ADD_MAPS_REF]", "[ADD_MAPS_REF]", "0=a"},
         {"[ADD_MAPS_REF]", "[ADD_MAPS_REF]", "0=a"},
         1},
        {"no header: two lines below [VERSION] with its one key line",
         {"[VERSION]", "V=1", "", "[X]"},
         {"[VERSION]", "V=1", "", "[ADD_MAPS_REF]", "", "[X]"},
         4},
        {"the same, the next header directly below",
         {"[VERSION]", "V=1", "[X]"},
         {"[VERSION]", "V=1", "", "[ADD_MAPS_REF]", "[X]"},
         4},
        // The header goes after every key/value line of [VERSION], not into its middle.
        {"no header: [VERSION] with two key lines",
         {"[VERSION]", "V=1", "W=2", "[MAP]", "K=1"},
         {"[VERSION]", "V=1", "W=2", "", "[ADD_MAPS_REF]", "[MAP]", "K=1"},
         5},
        {"a header holding = ends [VERSION]",
         {"[VERSION]", "V=1", "W=2", "[X=Y]"},
         {"[VERSION]", "V=1", "W=2", "", "[ADD_MAPS_REF]", "[X=Y]"},
         5},
        {"[VERSION] followed by a line without =",
         {"[VERSION]", "", "V=1"},
         {"[VERSION]", "", "[ADD_MAPS_REF]", "", "V=1"},
         3},
        {"[VERSION]'s key lines to the end",
         {"[VERSION]", "V=1", "W=2"},
         {"[VERSION]", "V=1", "W=2", "", "[ADD_MAPS_REF]"},
         5},
        {"no header, [VERSION] next to last",
         {"[VERSION]", "V=1"},
         {"[VERSION]", "V=1", "", "[ADD_MAPS_REF]"},
         4},
        {"no header, [VERSION] last",
         {"A=1", "[Version]"},
         {"A=1", "[Version]", "", "[ADD_MAPS_REF]"},
         4},
        {"no header, no [VERSION]: at the top",
         {"A=1", "0=x"},
         {"", "[ADD_MAPS_REF]", "A=1", "0=x"},
         2},
        {"an empty text", {}, {"", "[ADD_MAPS_REF]"}, 2},
        {"a header with a blank is not the header",
         {"[ADD_MAPS_REF] ", "0=a"},
         {"", "[ADD_MAPS_REF]", "[ADD_MAPS_REF] ", "0=a"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the call edits its argument and the table is const.
        StringList ini(c.before);
        EXPECT_EQ(ClearMapReferences(ini), c.at);
        // The index alone would not show a line removed too many or a header put in the wrong
        // place, so the whole text is compared too.
        EXPECT_EQ(ini.Lines(), c.after);
    }
}

// A map stays if its directory holds a file named map.ini; a basemap.ini doesn't stand in for it.
// The order of the list is kept.
TEST(DropMapsWithoutIni, KeepsTheMapsWithMapIniInOrder) {
    testing::Workspace ws;
    ws.Write("a/map.ini", {});
    ws.Write("b/basemap.ini", {});
    ws.Write("c/map.ini", {});
    std::filesystem::create_directories(ws.Path("d/map.ini"));  // a directory is no file
    // "c" is listed twice and both entries stay: this step filters and doesn't remove duplicates.
    StringList list(
        Lines{ws.Dir("c"), ws.Dir("b"), ws.Dir("a"), ws.Dir("d"), ws.Dir("c"), ws.Dir("missing")});
    LocalDisk disk;
    DropMapsWithoutIni(list, disk);
    EXPECT_EQ(list.Lines(), (Lines{ws.Dir("c"), ws.Dir("a"), ws.Dir("c")}));
}

// Files in memory whose folders "/m/Coast" and "/m/Link" are one folder, as a link on a disk
// makes them: only the file access can tell.
class LinkedFolders : public testing::MemoryFileAccess {
public:
    std::optional<FileId> FolderIdentity(const std::filesystem::path& dir) override {
        // The numbers matter only in being equal for both paths. Other folders have no identity,
        // and the test below expects such a folder to count as a different one.
        if (dir == "/m/Coast" || dir == "/m/Link") return FileId{1, 7};
        return std::nullopt;
    }
};

TEST(JoinWorkingList, FolderIdentityComesFromTheFileAccess) {
    LinkedFolders files;
    // "/m/Link" shares no spelling with the main directory, so nothing but the equal identity can
    // leave it out.
    EXPECT_EQ(JoinWorkingList(files, "/m/Coast", {"/m/Link", "/m/Hills"}).Lines(),
              Lines{"/m/Hills"});
    // 2 is the zero-based position of "/m/Coast", the second entry for the folder that "/m/Link"
    // already named.
    EXPECT_EQ(FirstRepeatedMap(files, StringList(Lines{"/m/Hills", "/m/Link", "/m/Coast"})), 2);
}

// The test creates none of these directories, so the cases are about spelling. Sources that remain
// keep their order and their duplicates, as "D:\Maps\A" shows.
TEST(JoinWorkingList, LeavesOutTheMainDirectoryLetterCaseIgnored) {
    struct Case {
        std::string mainDir;
        Lines sources, working;
    };
    // What counts as another spelling depends on the platform's separators, unlike in
    // MapReference, so the expected lists differ between Windows and the rest.
    const Case cases[] = {
#ifdef _WIN32
        // A trailing separator is another spelling of the directory.
        {"D:\\Maps\\Main",
         {"D:\\Maps\\A", "d:\\maps\\MAIN", "D:\\Maps\\A", "D:\\Maps\\Main\\"},
         {"D:\\Maps\\A", "D:\\Maps\\A"}},
#else
        // Backslashes are no separators here.
        {"D:\\Maps\\Main",
         {"D:\\Maps\\A", "d:\\maps\\MAIN", "D:\\Maps\\A", "D:\\Maps\\Main\\"},
         {"D:\\Maps\\A", "D:\\Maps\\A", "D:\\Maps\\Main\\"}},
        {"/m/Main", {"/m/Main/", "/m/./Main", "/m/x/../Main", "/m/MainX"}, {"/m/MainX"}},
#endif
        {"/m/\xC3\x89t\xC3\xA9", {"/m/\xC3\xA9T\xC3\x89", "/m/ete"}, {"/m/ete"}},  // Été, éTÉ
        {"/m/\xE6\x97\xA5", {"/m/\xE6\x97\xA5", "/m/x"}, {"/m/x"}},  // no 1252 form: bytes
        {"/m", {}, {}},
    };
    LocalDisk disk;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainDir);
        EXPECT_EQ(JoinWorkingList(disk, c.mainDir, c.sources).Lines(), c.working);
    }
}

}  // namespace
}  // namespace quiltera
