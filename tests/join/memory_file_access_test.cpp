// The file access held in memory, which the fuzz targets and tests run the join on, answers as
// the disk does: one scenario on both, each answer written down and compared.
#include "tests/support/memory_file_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "os/atomic_file.h"
#include "tests/files.h"
#include "tests/support/local_disk.h"
#include "tests/temp_dir.h"

namespace quiltera {
namespace {

namespace fs = std::filesystem;

// What each step of the scenario answered, as "step: answer" lines.
std::vector<std::string> Answers(FileAccess& files, const fs::path& root) {
    std::vector<std::string> answers;
    // Runs one step and turns a FileError into an ordinary answer, so that the scenario goes on
    // and the refusal itself is compared. Any other exception leaves Answers and fails the test.
    const auto note = [&](const std::string& step, const std::function<std::string()>& call) {
        try {
            answers.push_back(step + ": " + call());
        } catch (const FileError&) {
            answers.push_back(step + ": FileError");
        }
    };
    const auto yes = [](bool b) { return std::string(b ? "yes" : "no"); };
    const fs::path a = root / "a";
    // The answer tells whether the folder was made by this call, so the second call for the same
    // folder gives "no" without an error.
    note("make a", [&] { return yes(files.CreateFolder(a)); });
    note("make a again", [&] { return yes(files.CreateFolder(a)); });
    // The names are joined in the order the file access lists them, so the order is part of the
    // compared answer.
    const auto folders = [&] {
        std::string names;
        for (const fs::path& folder : files.ListFolders(root))
            names += folder.filename().string() + " ";
        return names;
    };
    files.CreateFolder(root / "b");
    note("folders", folders);
    note("read missing", [&] { return files.ReadBytes(a / "none.ini"); });
    // The line end is written as two bytes and must come back as two: neither side may translate
    // it.
    files.WriteBytes(a / "map.ini", "x\r\n");
    note("read map.ini", [&] { return files.ReadBytes(a / "map.ini"); });
    note("map.ini exists", [&] { return yes(files.FileExists(a / "map.ini")); });
    // WriteNewFile must refuse a file that exists. The comma expression gives the lambda a string
    // to return after the call.
    note("new over map.ini", [&] { return (files.WriteNewFile(a / "map.ini", "y"), "done"); });
    // The first append creates the file and the second adds to its end, hence "ab".
    files.AppendBytes(a / "journal", "a");
    files.AppendBytes(a / "journal", "b");
    note("appended", [&] { return files.ReadBytes(a / "journal"); });
    files.Rename(a / "journal", a / "kept");
    note("renamed away", [&] { return yes(files.FileExists(a / "journal")); });
    note("renamed to", [&] { return files.ReadBytes(a / "kept"); });
    files.RemoveFile(a / "kept");
    // Removing a file that was never there must not throw: this call stands outside note, so an
    // exception would end the scenario.
    files.RemoveFile(a / "never.txt");
    note("removed", [&] { return yes(files.FileExists(a / "kept")); });
    // A copy that can't be made is told by its result and not by an exception.
    note("copy missing", [&] { return yes(files.CopyOver(a / "none", a / "copy").done); });

    // Mixed letter case and a file too short to hold an identifier: the layer listing goes by the
    // extension in any case, so B.LAY and short.lay are both in it and notes.txt is not.
    files.WriteBytes(a / "B.LAY", testing::LayerBytes(1000));
    files.WriteBytes(a / "a.lay", testing::LayerBytes(2000));
    files.WriteBytes(a / "short.lay", "LAYER");
    files.WriteBytes(a / "notes.txt", "n");
    note("layers", [&] {
        std::string names;
        for (const fs::path& file : files.ListLayerFiles(a))
            names += file.filename().string() + " ";
        return names;
    });
    // B.LAY comes before a.lay, and map.ini, written first of all, comes third: the order is by
    // name with capitals first, not by creation.
    note("files", [&] {
        std::string names;
        for (const fs::path& file : files.ListFiles(a)) names += file.filename().string() + " ";
        return names;
    });
    note("id of short", [&] { return std::to_string(files.ReadLayerId(a / "short.lay")); });
    note("state of a.lay", [&] {
        const LayerState state = files.ReadLayerState(a / "a.lay");
        return std::to_string(state.id) + " " + yes(state.updatable);
    });
    // Identifiers have to fit 16 bits. 65536 is one too many and -1 is below the range, so both
    // are refused; 0x1234, which is 4660, is stored. The accepted value comes last, so that the
    // later steps read it.
    for (const int value : {65536, -1, 0x1234}) {
        note("store " + std::to_string(value),
             [&] { return yes(files.WriteLayerId(a / "a.lay", value)); });
    }
    note("store in short", [&] { return yes(files.WriteLayerId(a / "short.lay", 5)); });
    note("a.lay now", [&] { return std::to_string(files.ReadLayerId(a / "a.lay")); });
    note("a.lay intact", [&] {
        // The file must equal one built with this identifier from the start, which shows that the
        // store left the other bytes alone.
        std::string expected = testing::LayerBytes(0x1234);
        return yes(files.ReadBytes(a / "a.lay") == expected);
    });
    files.RemoveAll(a);
    note("removed all", [&] { return yes(files.FileExists(a / "B.LAY")); });
    // RemoveAll takes the folder itself along with its files, so "b" alone is left.
    note("folders left", folders);
    return answers;
}

TEST(MemoryFileAccess, AnswersAsTheDiskDoes) {
    const std::vector<std::string> expected = {
        "make a: yes",
        "make a again: no",
        "folders: a b ",
        "read missing: FileError",
        "read map.ini: x\r\n",
        "map.ini exists: yes",
        "new over map.ini: FileError",
        "appended: ab",
        "renamed away: no",
        "renamed to: ab",
        "removed: no",
        "copy missing: no",
        "layers: B.LAY a.lay short.lay ",
        "files: B.LAY a.lay map.ini notes.txt short.lay ",
        "id of short: -1",
        "state of a.lay: 2000 yes",
        "store 65536: no",
        "store -1: no",
        "store 4660: yes",
        "store in short: no",
        "a.lay now: 4660",
        "a.lay intact: yes",
        "removed all: no",
        "folders left: b ",
    };
    testing::TempDir root;
    LocalDisk disk;
    // Both runs are compared with the written list and not with each other, so a change that hits
    // both alike is still noticed.
    EXPECT_EQ(Answers(disk, root.path()), expected);
    testing::MemoryFileAccess memory;
    EXPECT_EQ(Answers(memory, root.path()), expected);
}

}  // namespace
}  // namespace quiltera
